# What `cmake --install` puts where, relative to the prefix (docs/installing.md).
include(GNUInstallDirs)
set(TORVANE_INSTALL_SHARE ${CMAKE_INSTALL_DATADIR}/torvane)  # DOS programs, diskettes, try-install, filer
set(TORVANE_INSTALL_INCLUDE ${CMAKE_INSTALL_INCLUDEDIR}/torvane)
# Real-mode code is no host library: a fixed lib/, not the multiarch directory of the host.
set(TORVANE_INSTALL_DOS_LIB lib/torvane/dos)
set(TORVANE_INSTALL_CMAKE lib/cmake/Torvane)

# install_dos_program(<target> [FILES <file>...]): ships the DOS program of an add_dos_program
# target, and the files it reads beside it (a text library), in the shared directory.
function(install_dos_program target)
  cmake_parse_arguments(P "" "" "FILES" ${ARGN})
  get_target_property(file ${target} DOS_FILE)
  install(FILES ${file} ${P_FILES} DESTINATION ${TORVANE_INSTALL_SHARE})
  foreach(shipped IN LISTS file P_FILES)
    get_filename_component(name ${shipped} NAME)
    set_property(GLOBAL APPEND PROPERTY TORVANE_SHIPPED_DOS_FILES ${name})
  endforeach()
endfunction()

# install_header_closure(<root> <destination> <headers...>): installs the headers (absolute) and
# every header they include with quotes, found beside the including file or under <root>, at
# their places relative to <root> under <destination>. An include found nowhere stops the
# configuration, so the installed headers are never short of one.
function(install_header_closure root destination)
  set(todo ${ARGN})
  set(done)
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST done)
      continue()
    endif()
    list(APPEND done ${header})
    get_filename_component(dir ${header} DIRECTORY)
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(EXISTS ${dir}/${name})
        get_filename_component(found ${dir}/${name} ABSOLUTE)
      elseif(EXISTS ${root}/${name})
        get_filename_component(found ${root}/${name} ABSOLUTE)
      else()
        message(FATAL_ERROR "${header} includes \"${name}\", found neither beside it nor in ${root}")
      endif()
      list(APPEND todo ${found})
    endforeach()
  endwhile()
  # A new include in any of them changes the set.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${done})
  foreach(header IN LISTS done)
    file(RELATIVE_PATH relative ${root} ${header})
    if(relative MATCHES "^\\.\\./")
      message(FATAL_ERROR "${header} lies outside ${root}")
    endif()
    get_filename_component(subdirectory ${relative} DIRECTORY)
    install(FILES ${header} DESTINATION ${destination}/${subdirectory})
  endforeach()
endfunction()
