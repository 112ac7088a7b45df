# cmake --install into a fresh prefix, and the layout it gives: every part where docs/installing.md
# puts it, the files as they are in the tree, and nothing else.
#   -DBUILD= -DSOURCE= -DPREFIX= -DSHIPPED=<the DOS programs and files install_dos_program ships>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})
files_under(${PREFIX} installed)

set(required
    bin/dospc bin/txtlib
    share/torvane/INSTALL.COM share/torvane/FASTVIDE.COM share/torvane/INT7FSTU.EXE
    share/torvane/FILER.EXE share/torvane/FILER.TXL
    share/torvane/try-install share/torvane/filer
    lib/torvane/dos/libtui.a lib/torvane/dos/crt0_com.o lib/torvane/dos/crt0_exe.o
    lib/torvane/dos/crt0_small.o lib/torvane/dos/com.ld lib/torvane/dos/exe.ld
    lib/torvane/dos/small.ld
    include/torvane/lib/tui.h include/torvane/runtime/runtime.h
    lib/cmake/Torvane/TorvaneConfig.cmake lib/cmake/Torvane/TorvaneConfigVersion.cmake
    lib/cmake/Torvane/DosProgram.cmake
    share/man/man1/dospc.1.gz share/man/man1/txtlib.1.gz
    share/doc/torvane/README.md)
foreach(name IN LISTS SHIPPED)
  list(APPEND required share/torvane/${name})
endforeach()
# The sample diskettes and the docs whole, byte for byte.
set(copies)
files_under(${SOURCE}/samples/diskettes samples)
list(FILTER samples EXCLUDE REGEX "(^|/)\\.git")
foreach(file IN LISTS samples)
  list(APPEND copies "share/torvane/diskettes/${file}=samples/diskettes/${file}")
endforeach()
list(APPEND copies "share/doc/torvane/README.md=README.md")
files_under(${SOURCE}/docs docs)
list(FILTER docs EXCLUDE REGEX "^man/")
foreach(file IN LISTS docs)
  list(APPEND copies "share/doc/torvane/docs/${file}=docs/${file}")
endforeach()
foreach(format com exe small)
  list(APPEND copies "lib/torvane/dos/${format}.ld=platform/dos/${format}.ld")
endforeach()
foreach(file IN LISTS installed)
  if(file MATCHES "^include/torvane/(.*)$")
    list(APPEND copies "${file}=${CMAKE_MATCH_1}")
  endif()
endforeach()
foreach(pair IN LISTS copies)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 original)
  list(APPEND required ${file})
  if(EXISTS ${PREFIX}/${file})
    file(SHA256 ${PREFIX}/${file} got)
    file(SHA256 ${SOURCE}/${original} want)
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "${file} differs from ${original} of the tree")
    endif()
  endif()
endforeach()

not_in(missing "${required}" "${installed}")
if(missing)
  message(FATAL_ERROR "not installed: ${missing}\ninstalled: ${installed}")
endif()

# Nothing else: no test program, no private header, no stray file.
list(JOIN SHIPPED "|" shipped)
string(REPLACE "." "\\." shipped "${shipped}")
set(places
    "^bin/(dospc|txtlib)$" "^share/torvane/(${shipped}|try-install|filer)$" "^share/torvane/diskettes/"
    "^lib/torvane/dos/(libtui\\.a|crt0_(com|exe|small)\\.o|(com|exe|small)\\.ld)$"
    "^include/torvane/(lib|runtime)/.+\\.h$" "^lib/cmake/Torvane/[^/]+\\.cmake$"
    "^share/doc/torvane/(README\\.md|docs/.+)$" "^share/man/man1/(dospc|txtlib)\\.1\\.gz$")
foreach(file IN LISTS installed)
  set(placed FALSE)
  foreach(place IN LISTS places)
    if(file MATCHES "${place}")
      set(placed TRUE)
    endif()
  endforeach()
  if(NOT placed OR file MATCHES "/internal\\.h$|/window_table\\.h$")
    message(FATAL_ERROR "${file} should not be installed")
  endif()
endforeach()

# The tools and the script run; the installed copy never names the tree it came from.
foreach(program bin/dospc bin/txtlib share/torvane/try-install share/torvane/filer)
  execute_process(COMMAND test -x ${PREFIX}/${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} is not executable")
  endif()
endforeach()
foreach(file IN LISTS installed)
  if(file MATCHES "\\.(cmake|h|ld)$|try-install$|/filer$")
    file(READ ${PREFIX}/${file} text)
    expect_not_in("${text}" "${SOURCE}" ${file})
    expect_not_in("${text}" "${BUILD}" ${file})
  endif()
endforeach()
