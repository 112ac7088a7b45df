# Real-mode DOS programs built with the host g++ in 16-bit mode and GNU binutils.
#
#   add_dos_library(<target> <sources...>)
#       An OBJECT library compiled for real mode (tiny model: code, data and stack in one segment).
#   add_dos_program(<target> OUTPUT <NAME.COM|NAME.EXE> SOURCES <sources...>
#                   [LIBRARIES <dos libraries...>] [ARCHIVES <static library targets...>]
#                   [STARTUP <crt0 object target>] [SCRIPT <ld script>])
#       Links the sources and libraries with the start-up code for the format the extension names
#       and flattens the result into ${TORVANE_DOS_DIR}/<NAME>. LIBRARIES are object libraries
#       (every object linked, unused sections dropped); ARCHIVES are static libraries searched last.
#
# Without -march=i386 the compiler emits CMOV, which hangs on DOSBox; the code needs a 386.

set(TORVANE_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(TORVANE_DOS_CXX_FLAGS
    -m16 -march=i386 -DTORVANE_REAL_MODE -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
    -fno-stack-protector -fno-threadsafe-statics -fno-asynchronous-unwind-tables
    -fno-unwind-tables -fomit-frame-pointer -mpreferred-stack-boundary=2
    -fno-delete-null-pointer-checks --param=min-pagesize=0 -ffunction-sections -fdata-sections
    -Wall -Wextra -Werror -Wno-missing-field-initializers)
set(TORVANE_DOS_ASM_FLAGS --32)

function(add_dos_library target)
  add_library(${target} OBJECT ${ARGN})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${TORVANE_DOS_CXX_FLAGS}>
                                           $<$<COMPILE_LANGUAGE:ASM>:-m16>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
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
  if(NOT P_STARTUP)
    set(P_STARTUP dos_crt0_${format})
  endif()
  if(NOT P_SCRIPT)
    set(P_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/${format}.ld)
  endif()

  set(objects)
  if(P_SOURCES)
    add_dos_library(${target}_objects ${P_SOURCES})
    list(APPEND objects $<TARGET_OBJECTS:${target}_objects>)
  endif()
  list(APPEND objects $<TARGET_OBJECTS:${P_STARTUP}>)
  foreach(lib IN LISTS P_LIBRARIES)
    list(APPEND objects $<TARGET_OBJECTS:${lib}>)
  endforeach()

  foreach(archive IN LISTS P_ARCHIVES)
    list(APPEND objects $<TARGET_FILE:${archive}>)
  endforeach()

  # The link reruns when any object changes, not only when a target is rebuilt.
  set(depends ${P_SCRIPT} ${P_STARTUP} ${P_LIBRARIES} ${P_ARCHIVES} ${objects})
  if(P_SOURCES)
    list(APPEND depends ${target}_objects)
  endif()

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
