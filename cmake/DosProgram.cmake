# Real-mode DOS programs built with the host g++ in 16-bit mode and GNU binutils. The same file
# serves this tree and, installed beside TorvaneConfig.cmake, a DOS program built elsewhere.
#
#   add_dos_library(<target> <sources...>)
#       An OBJECT library compiled for real mode (tiny model: code, data and stack in one segment).
#   add_dos_program(<target> OUTPUT <NAME.COM|NAME.EXE> SOURCES <sources...> [MODEL tiny|small]
#                   [LIBRARIES <dos libraries...>] [ARCHIVES <static libraries...>]
#                   [STARTUP <crt0 object target or file>] [SCRIPT <ld script>])
#       Links the sources and libraries with the start-up code for the format the extension names
#       (MODEL small: an .EXE with code and data in segments of their own) and flattens the result
#       into ${TORVANE_DOS_DIR}/<NAME>. LIBRARIES are object libraries
#       (every object linked, unused sections dropped); ARCHIVES are static library targets,
#       imported ones included, searched last. The sources form the object library
#       <target>_objects.
#
# What the functions read, set by whoever includes this file:
#   TORVANE_DOS_INCLUDE_DIRS         include directories of every real-mode source
#   TORVANE_DOS_STARTUP_COM/_EXE/_SMALL   start-up code of each format: an object target or a file
#   TORVANE_DOS_SCRIPT_DIR           where com.ld, exe.ld and small.ld are
#   TORVANE_DOS_WARNINGS             warning options (optional)
#   TORVANE_DOS_DIR                  where the programs land (default: dos/ in the build tree)
#
# Without -march=i386 the compiler emits CMOV, which hangs on DOSBox; the code needs a 386.

if(NOT DEFINED TORVANE_DOS_DIR)
  set(TORVANE_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
endif()
set(TORVANE_DOS_CXX_FLAGS
    -m16 -march=i386 -DTORVANE_REAL_MODE -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
    -fno-stack-protector -fno-threadsafe-statics -fno-asynchronous-unwind-tables
    -fno-unwind-tables -fomit-frame-pointer -mpreferred-stack-boundary=2
    -fno-delete-null-pointer-checks --param=min-pagesize=0 -ffunction-sections -fdata-sections)
set(TORVANE_DOS_ASM_FLAGS --32)

function(add_dos_library target)
  add_library(${target} OBJECT ${ARGN})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  set(flags ${TORVANE_DOS_CXX_FLAGS} ${TORVANE_DOS_WARNINGS})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${flags}>
                                           $<$<COMPILE_LANGUAGE:ASM>:-m16>)
  target_include_directories(${target} PRIVATE ${TORVANE_DOS_INCLUDE_DIRS})
  # The library's headers are C++20, whatever standard the including project defaults to.
  target_compile_features(${target} PRIVATE cxx_std_20)
endfunction()

function(add_dos_program target)
  cmake_parse_arguments(P "" "OUTPUT;STARTUP;SCRIPT;MODEL" "SOURCES;LIBRARIES;ARCHIVES" ${ARGN})
  string(TOUPPER "${P_OUTPUT}" output)
  get_filename_component(ext "${output}" LAST_EXT)
  if(ext STREQUAL ".COM")
    set(format com)
  elseif(ext STREQUAL ".EXE")
    set(format exe)
  else()
    message(FATAL_ERROR "add_dos_program(${target}): OUTPUT must end in .COM or .EXE")
  endif()
  if(P_MODEL STREQUAL "small")
    if(NOT format STREQUAL "exe")
      message(FATAL_ERROR "add_dos_program(${target}): the small model is an .EXE")
    endif()
    set(format small)
  elseif(P_MODEL AND NOT P_MODEL STREQUAL "tiny")
    message(FATAL_ERROR "add_dos_program(${target}): MODEL is tiny or small")
  endif()
  string(TOUPPER ${format} FORMAT)
  if(NOT P_STARTUP)
    set(P_STARTUP ${TORVANE_DOS_STARTUP_${FORMAT}})
  endif()
  if(NOT P_SCRIPT)
    set(P_SCRIPT ${TORVANE_DOS_SCRIPT_DIR}/${format}.ld)
  endif()

  # `depends` names files and the targets built here; an imported archive is a file only.
  set(objects)
  set(depends ${P_SCRIPT})
  if(P_SOURCES)
    add_dos_library(${target}_objects ${P_SOURCES})
    list(APPEND objects $<TARGET_OBJECTS:${target}_objects>)
    list(APPEND depends ${target}_objects)
  endif()
  if(TARGET ${P_STARTUP})
    list(APPEND objects $<TARGET_OBJECTS:${P_STARTUP}>)
    list(APPEND depends ${P_STARTUP})
  else()
    list(APPEND objects ${P_STARTUP})
  endif()
  foreach(lib IN LISTS P_LIBRARIES)
    list(APPEND objects $<TARGET_OBJECTS:${lib}>)
    list(APPEND depends ${lib})
  endforeach()
  foreach(archive IN LISTS P_ARCHIVES)
    list(APPEND objects $<TARGET_FILE:${archive}>)
    get_target_property(imported ${archive} IMPORTED)
    if(NOT imported)
      list(APPEND depends ${archive})
    endif()
  endforeach()
  # The link reruns when any object changes, not only when a target is rebuilt.
  list(APPEND depends ${objects})

  # The small model links code and data at offset 0 of two segments, so their addresses overlap.
  set(link_options)
  if(format STREQUAL "small")
    set(link_options --no-check-sections)
  endif()

  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${target}.elf)
  set(out ${TORVANE_DOS_DIR}/${output})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVANE_DOS_DIR}
    COMMAND ld -m elf_i386 -nostdlib --gc-sections -z noexecstack --no-warn-rwx-segments ${link_options} -T ${P_SCRIPT} -Map ${elf}.map -o ${elf}
            ${objects}
    COMMAND objcopy -O binary ${elf} ${out}
    DEPENDS ${depends}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking DOS program ${output}")
  add_custom_target(${target} ALL DEPENDS ${out})
  set_target_properties(${target} PROPERTIES DOS_FILE ${out})
endfunction()
