# The installed tools answer --help, and their installed manual pages read with man -l, without a
# warning from the formatter, and document every option --help lists.
#   -DPREFIX=
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
set(ENV{LC_ALL} C.UTF-8)
set(ENV{MANWIDTH} 200)
set(ENV{MANPAGER} cat)
foreach(tool dospc txtlib)
  run(${PREFIX}/bin/${tool} --help OUTPUT help)
  expect_in("${help}" "usage: ${tool}" "${tool} --help")

  run(man --warnings -l ${PREFIX}/share/man/man1/${tool}.1.gz OUTPUT page ERROR warnings)
  if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${tool}.1.gz warns:\n${warnings}")
  endif()
  string(TOUPPER ${tool} title)
  foreach(part "${title}(1)" "NAME" "${tool} - " "SYNOPSIS" "DESCRIPTION" "EXIT STATUS")
    expect_in("${page}" "${part}" "the manual page of ${tool}")
  endforeach()

  string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
  list(REMOVE_DUPLICATES options)
  if(NOT options)
    message(FATAL_ERROR "${tool} --help lists no option:\n${help}")
  endif()
  foreach(option IN LISTS options)
    expect_in("${page}" "${option}" "the manual page of ${tool}")
  endforeach()
endforeach()
