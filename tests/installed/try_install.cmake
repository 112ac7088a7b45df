# try-install of an installed copy: the installed dospc runs the installed INSTALL.COM on the
# installed diskettes, on a C: drive in the temporary directory that is gone afterwards; its own
# --help; a bad network is refused.
#   -DPREFIX= -DWORK=
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{TMPDIR} ${WORK})
set(script ${PREFIX}/share/torvane/try-install)

run(${script} token-ring STATUS 2 ERROR usage)
expect_in("${usage}" "usage: try-install [novell|netbios]" "try-install token-ring")
foreach(option --help -h)
  run(${script} ${option} OUTPUT help)
  expect_in("${help}" "usage: try-install [novell|netbios]" "try-install ${option}")
  expect_not_in("${help}" "usage: dospc" "try-install ${option}")
  expect_not_in("${help}" "INSTALL ended" "try-install ${option}")
endforeach()

# NetBIOS: the first diskette, then Star NetBIOS, Port NetBIOS, Host and Expert, one swap each.
run(${script} netbios "C:\\NB" --keys "n<swap A><Enter><swap A><Enter><swap A><Enter><swap A><Enter><Enter>"
    OUTPUT out)
expect_in("${out}" "INSTALL ended with exit status 0" try-install)
foreach(file NBLINK.DRV NBLINK.CFG TORVANE.CFG NET-STAR STARNB.OVL NET-PORT PORTNB.CFG HOST.COM
             EXPERT.EXE)
  expect_in("${out}" "C:\\NB\\${file}\n" "the files try-install lists")
endforeach()
foreach(file IPXLINK.DRV IPX-STAR)
  expect_not_in("${out}" "C:\\NB\\${file}" "the files try-install lists (Novell's)")
endforeach()
file(GLOB left ${WORK}/torvane-try-install.*)
if(left)
  message(FATAL_ERROR "try-install left its C: drive behind: ${left}")
endif()
