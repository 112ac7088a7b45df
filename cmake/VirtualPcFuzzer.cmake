# libFuzzer targets that drive the library on the virtual PC, or pure functions on their own.
#
#   add_virtual_pc_fuzzer(<name> SOURCES <fuzz sources...> TEST <test name> ARGS <libFuzzer args...>)
#   add_standalone_fuzzer(<name> SOURCES <sources...> [DEPENDS <headers...>] TEST <test name>
#                         ARGS <libFuzzer args...>)
#
# libFuzzer needs clang, and the host build may be g++, so the library, the runtime, the host
# seam and the virtual PC are compiled again here with clang, AddressSanitizer and UBSan, one
# custom command per object so the build runs them in parallel. The fuzz sources alone are held
# to -Werror: the rest is checked by the host build. The test runs the fuzzer briefly. A
# standalone fuzzer is its sources alone, all held to -Werror, in one clang command.
function(add_virtual_pc_fuzzer name)
  cmake_parse_arguments(F "" "TEST" "SOURCES;ARGS" ${ARGN})
  find_program(TORVANE_CLANGXX NAMES clang++ clang++-14 REQUIRED)
  find_path(X86EMU_INCLUDE_DIR x86emu.h REQUIRED)
  find_library(X86EMU_LIBRARY x86emu REQUIRED)
  find_package(PNG REQUIRED)  # the virtual PC's pictures
  find_library(TINFO_LIBRARY tinfo REQUIRED)

  file(GLOB_RECURSE library_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/lib/*.cpp
       ${PROJECT_SOURCE_DIR}/pc/*.cpp)
  file(GLOB runtime_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/runtime/*.cpp
       ${PROJECT_SOURCE_DIR}/platform/host/*.cpp)
  list(APPEND library_sources ${runtime_sources})
  # Real-mode only, and dospc's own entry.
  list(REMOVE_ITEM library_sources ${PROJECT_SOURCE_DIR}/runtime/text.cpp
       ${PROJECT_SOURCE_DIR}/runtime/entry.cpp ${PROJECT_SOURCE_DIR}/pc/dospc/main.cpp)

  set(flags -std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined
            -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR} -I${X86EMU_INCLUDE_DIR})
  foreach(dir IN LISTS PNG_INCLUDE_DIRS)
    list(APPEND flags -I${dir})
  endforeach()
  set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_objects)
  set(objects)
  foreach(source IN LISTS library_sources F_SOURCES)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" object_name ${relative})
    set(object ${object_dir}/${object_name}.o)
    set(warnings -w)
    if(source IN_LIST F_SOURCES)
      set(warnings ${TORVANE_CLANG_WARNINGS})
    endif()
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${TORVANE_CLANGXX} ${flags} ${warnings} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} for ${name}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()

  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${TORVANE_CLANGXX} -fsanitize=fuzzer,address,undefined ${objects} ${X86EMU_LIBRARY}
            ${PNG_LIBRARIES} ${TINFO_LIBRARY} -o ${fuzzer}
    DEPENDS ${objects}
    COMMENT "Linking the fuzz target ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})
  if(F_TEST)
    add_test(NAME ${F_TEST} COMMAND ${fuzzer} ${F_ARGS})
    set_tests_properties(${F_TEST} PROPERTIES LABELS fuzz)
  endif()
endfunction()

function(add_standalone_fuzzer name)
  cmake_parse_arguments(F "" "TEST" "SOURCES;DEPENDS;ARGS" ${ARGN})
  find_program(TORVANE_CLANGXX NAMES clang++ clang++-14 REQUIRED)
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${TORVANE_CLANGXX} -std=c++20 -g -O1 ${TORVANE_CLANG_WARNINGS}
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${PROJECT_SOURCE_DIR} ${F_SOURCES} -o ${fuzzer}
    DEPENDS ${F_SOURCES} ${F_DEPENDS}
    COMMENT "Building the fuzz target ${name}")
  add_custom_target(${name} ALL DEPENDS ${fuzzer})
  add_test(NAME ${F_TEST} COMMAND ${fuzzer} ${F_ARGS})
  set_tests_properties(${F_TEST} PROPERTIES LABELS fuzz)
endfunction()
