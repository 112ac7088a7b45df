# Compiles one-line probes, each including a header, with the host compile command of a source
# of a library module, and checks which includes the module's view of the tree lets through.
#
#   cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<tree> -DSCRATCH=<folder> -P module_order.cmake

cmake_minimum_required(VERSION 3.25)

# module | header | whether it compiles
set(cases
    # every step down the order
    "sheets|lib/menus/menus.h|yes"
    "sheets|lib/textlib/textlib.h|yes"
    "menus|lib/keyboard/macros.h|yes"
    "menus|lib/mouse/mouse.h|yes"
    "sheets|lib/mouse/mouse.h|yes"
    "mouse|lib/keyboard/keyboard.h|yes"
    "menus|lib/windows/windows.h|yes"
    "keyboard|lib/screen/screen.h|yes"
    "keyboard|lib/lists/lists.h|yes"
    "keyboard|lib/utils/country.h|yes"
    "windows|lib/screen/screen.h|yes"
    "screen|runtime/runtime.h|yes"
    "utils|platform/seam.h|yes"
    # up the order, and across it
    "keyboard|lib/menus/menus.h|no"
    "keyboard|lib/sheets/sheets.h|no"
    "keyboard|lib/windows/windows.h|no"
    "keyboard|lib/mouse/mouse.h|no"
    "mouse|lib/menus/menus.h|no"
    "mouse|lib/windows/windows.h|no"
    "menus|lib/sheets/sheets.h|no"
    "menus|lib/textlib/textlib.h|no"
    "windows|lib/keyboard/keyboard.h|no"
    "screen|lib/keyboard/keyboard.h|no"
    "screen|lib/lists/lists.h|no"
    "lists|lib/screen/screen.h|no"
    "utils|lib/keyboard/keyboard.h|no"
    "textlib|lib/windows/windows.h|no"
    # the common header is for programs, not for a module
    "sheets|lib/tui.h|no"
    # the rest of the tree is out of every module's view
    "screen|pc/machine.h|no")

file(READ ${COMMANDS} json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  string(JSON command GET "${json}" ${i} command)
  # The DOS build's commands compile the same sources against the whole tree.
  if(command MATCHES " -m16 ")
    continue()
  endif()
  if(file MATCHES "^${SOURCE}/lib/([a-z]+)/[^/]+\\.cpp$")
    set(module ${CMAKE_MATCH_1})
    if(NOT DEFINED command_${module})
      string(JSON directory_${module} GET "${json}" ${i} directory)
      set(command_${module} "${command}")
      set(file_${module} "${file}")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(failures)
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 module)
  list(GET fields 1 header)
  list(GET fields 2 compiles)
  if(NOT DEFINED command_${module})
    list(APPEND failures "no host compile command for a source of lib/${module}")
    continue()
  endif()
  math(EXPR n "${n} + 1")
  set(probe ${SCRATCH}/probe${n}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  string(REGEX REPLACE " -o [^ ]+" "" command "${command_${module}}")
  string(REPLACE " -c ${file_${module}}" " -fsyntax-only ${probe}" command "${command}")
  execute_process(COMMAND sh -c "${command}" WORKING_DIRECTORY ${directory_${module}}
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(compiles STREQUAL "yes" AND NOT result EQUAL 0)
    list(APPEND failures "lib/${module} cannot include ${header}:\n${errors}")
  elseif(compiles STREQUAL "no" AND result EQUAL 0)
    list(APPEND failures "lib/${module} includes ${header} against the module order")
  elseif(compiles STREQUAL "no" AND NOT errors MATCHES "${header}: No such file")
    list(APPEND failures "lib/${module} with ${header} failed for another reason:\n${errors}")
  endif()
endforeach()

# Relative includes would step around the views.
file(GLOB_RECURSE sources ${SOURCE}/lib/*.h ${SOURCE}/lib/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
  foreach(line IN LISTS lines)
    list(APPEND failures "${source}: ${line}")
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
