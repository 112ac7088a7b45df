# Targets of the test directories.
#
#   torvane_gtest(<target> PREFIX <prefix> LABEL <label> SOURCES <sources...>
#                 [LIBRARIES <libraries...>] [DISCOVERY_TIMEOUT <seconds>])
#       A GoogleTest program on the host flags, linked with gtest_main; each of its tests becomes
#       the ctest test <prefix><suite>.<name> with the label.
#   torvane_text_library(<target> SOURCE <file.txt> LIBRARY <NAME.LIB> HEADER <name.h>
#                        NAMESPACE <namespace>)
#       The text library and its header of names, built by txtlib into the folder ${<target>_DIR}
#       (set in the caller); <target> makes them.
#   torvane_program_runner(<target> SOURCES <sources...> [DEFINITIONS <definitions...>]
#                          [LIBRARIES <libraries...>] [DEPENDS <targets...>])
#       The static library that runs a DOS program of the project in the virtual PC for its tests:
#       its folder on the include path, TORVANE_DOS_DIR defined, test_files linked; DEPENDS are
#       built first (the DOS program, dospc).
#   torvane_load_benchmark(<name> PROGRAM <NAME.COM> LOAD <source> BENCH <source>
#                          [DEFINITIONS <definitions...>] [DEPENDS <targets...>])
#       The load program on the library for the DOS build (target <name>_com, from PROGRAM in
#       lower case without its extension), the host program <name>_bench that measures it with
#       bench_support, and the test bench.<name>, which prints and never fails.

function(torvane_gtest target)
  cmake_parse_arguments(T "" "PREFIX;LABEL;DISCOVERY_TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${target} ${T_SOURCES})
  torvane_host_target(${target})
  target_link_libraries(${target} PRIVATE ${T_LIBRARIES} GTest::gtest_main)
  set(timeout)
  if(T_DISCOVERY_TIMEOUT)
    set(timeout DISCOVERY_TIMEOUT ${T_DISCOVERY_TIMEOUT})
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${T_PREFIX}" PROPERTIES LABELS ${T_LABEL} ${timeout})
endfunction()

function(torvane_text_library target)
  cmake_parse_arguments(L "" "SOURCE;LIBRARY;HEADER;NAMESPACE" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/texts)
  get_filename_component(source ${L_SOURCE} ABSOLUTE)
  add_custom_command(
    OUTPUT ${dir}/${L_LIBRARY} ${dir}/${L_HEADER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND txtlib ${source} ${dir}/${L_LIBRARY} ${dir}/${L_HEADER} --namespace ${L_NAMESPACE}
    DEPENDS txtlib ${source}
    COMMENT "Building ${L_LIBRARY}")
  add_custom_target(${target} DEPENDS ${dir}/${L_LIBRARY} ${dir}/${L_HEADER})
  set(${target}_DIR ${dir} PARENT_SCOPE)
endfunction()

function(torvane_program_runner target)
  cmake_parse_arguments(R "" "" "SOURCES;DEFINITIONS;LIBRARIES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${R_SOURCES})
  torvane_host_target(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE TORVANE_DOS_DIR="${TORVANE_DOS_DIR}"
                                               ${R_DEFINITIONS})
  target_link_libraries(${target} PUBLIC test_files ${R_LIBRARIES})
  if(R_DEPENDS)
    add_dependencies(${target} ${R_DEPENDS})
  endif()
endfunction()

function(torvane_load_benchmark name)
  cmake_parse_arguments(B "" "PROGRAM;LOAD;BENCH" "DEFINITIONS;DEPENDS" ${ARGN})
  get_filename_component(stem ${B_PROGRAM} NAME_WE)
  string(TOLOWER ${stem} stem)
  add_dos_program(${stem}_com OUTPUT ${B_PROGRAM} SOURCES ${B_LOAD}
                  LIBRARIES dos_tui dos_runtime dos_platform)
  add_executable(${name}_bench ${B_BENCH})
  torvane_host_target(${name}_bench)
  target_link_libraries(${name}_bench PRIVATE bench_support)
  add_dependencies(${name}_bench ${stem}_com ${B_DEPENDS})
  target_compile_definitions(${name}_bench PRIVATE TORVANE_DOS_DIR="${TORVANE_DOS_DIR}"
                                                   ${B_DEFINITIONS})
  add_test(NAME bench.${name} COMMAND ${name}_bench)
  set_tests_properties(bench.${name} PROPERTIES LABELS programs)
endfunction()
