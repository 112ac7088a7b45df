# try-install of an installed copy: the installed dospc runs the installed INSTALL.COM on the
# installed diskettes, into a C: drive in the temporary directory; a bad network is refused.
#   -DPREFIX= -DWORK=
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{TMPDIR} ${WORK})
set(script ${PREFIX}/share/torvane/try-install)

run(${script} token-ring STATUS 2 ERROR usage)
expect_in("${usage}" "usage: try-install [novell|netbios]" "try-install token-ring")

# NetBIOS: the first diskette, then Star NetBIOS, Port NetBIOS, Host and Expert, one swap each.
run(${script} netbios "C:\\NB" --keys "n<swap A><Enter><swap A><Enter><swap A><Enter><swap A><Enter><Enter>"
    OUTPUT out)
expect_in("${out}" "INSTALL ended with exit status 0" try-install)
if(NOT out MATCHES "the C: drive is (${WORK}/torvane-try-install\\.[^/\n]+)/c\n")
  message(FATAL_ERROR "try-install names no C: drive in the temporary directory:\n${out}")
endif()
set(drive ${CMAKE_MATCH_1}/c)
foreach(file NBLINK.DRV NBLINK.CFG TORVANE.CFG NET-STAR STARNB.OVL NET-PORT PORTNB.CFG HOST.COM
             EXPERT.EXE)
  if(NOT EXISTS ${drive}/NB/${file})
    message(FATAL_ERROR "C:\\NB\\${file} was not installed:\n${out}")
  endif()
endforeach()
foreach(file IPXLINK.DRV IPX-STAR)
  if(EXISTS ${drive}/NB/${file})
    message(FATAL_ERROR "C:\\NB\\${file} of the Novell diskettes was installed:\n${out}")
  endif()
endforeach()
