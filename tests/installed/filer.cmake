# The filer launcher of an installed copy: FILER in the installed dospc on a host folder given,
# or the current one, as D:; C: (FILER itself) read-only; something that is not a folder refused.
#   -DPREFIX= -DWORK=
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder/SUB)
file(WRITE ${WORK}/folder/HELLO.TXT "hello")
set(script ${PREFIX}/share/torvane/filer)

run(${script} ${WORK}/folder/HELLO.TXT STATUS 2 ERROR refused)
expect_in("${refused}" "usage: filer [FOLDER]" "filer on a file")

# The folder named, and the current one; the first screen lists it, and a copy onto C: fails.
foreach(how named current)
  set(shots ${WORK}/${how})
  if(how STREQUAL named)
    set(folder ${WORK}/folder)
  else()
    set(folder)
  endif()
  run(${script} ${folder} --keys "<F5>C:\\<Enter><Enter><Enter><Alt-x>" --snapshots ${shots}
      WORKING_DIRECTORY ${WORK}/folder)
  file(READ ${shots}/001.txt screen)
  expect_in("${screen}" "HELLO.TXT" "filer ${how}")
  expect_in("${screen}" " D:\\  1 folder, 1 file " "filer ${how}")
  if(EXISTS ${PREFIX}/share/torvane/HELLO.TXT)
    message(FATAL_ERROR "filer ${how}: FILER wrote into the installed copy")
  endif()
endforeach()
