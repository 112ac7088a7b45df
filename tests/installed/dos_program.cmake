# A DOS program built outside the tree (hello/) against an installed prefix with
# find_package(Torvane), as a .COM, an .EXE and a small model's .EXE, each run in the prefix's own
# dospc, on a 386 and on a 286.
#   -DPREFIX= -DSOURCE= -DWORK= -DGENERATOR= -DCXX= [-DOTHER_CXX=<a compiler that is not g++>]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
file(REMOVE_RECURSE ${WORK})
set(project ${SOURCE}/tests/installed/hello)
# Only the prefix given: no package registry, no system copy.
set(find -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
         -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF)

run(${CMAKE_COMMAND} -S ${project} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    ${find})
file(STRINGS ${WORK}/build/CMakeCache.txt found REGEX "^Torvane_DIR:")
if(NOT found STREQUAL "Torvane_DIR:PATH=${PREFIX}/lib/cmake/Torvane")
  message(FATAL_ERROR "the package came from elsewhere: ${found}")
endif()
run(${CMAKE_COMMAND} --build ${WORK}/build)

file(MAKE_DIRECTORY ${WORK}/c)
set(programs HELLO.COM HELLO.EXE HELLOS.EXE)
foreach(file IN LISTS programs ITEMS HELLO.TXL)
  file(COPY ${WORK}/build/dos/${file} DESTINATION ${WORK}/c)
endforeach()
foreach(program IN LISTS programs)
  # Two arguments: the exit status is 2.
  run(${PREFIX}/bin/dospc --drive C=${WORK}/c --keys "<F1>x" --snapshots ${WORK}/${program}
      --png ${WORK}/${program}.png "C:\\${program}" first second STATUS 2)
  # The picture: libpng and the console font, as the installed dospc finds them.
  file(READ ${WORK}/${program}.png signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${program}.png is no PNG file: ${signature}")
  endif()
  file(READ ${WORK}/${program}/001.txt first)
  expect_in("${first}" "║ Hello from a program built outside the Torvane tree." ${program})
  expect_in("${first}" "║ first " ${program})
  expect_in("${first}" "║ Press a key." ${program})
  file(READ ${WORK}/${program}/002.txt second)
  expect_in("${second}" "║ You pressed F1. Press a key to end." ${program})
  # The installed start-up code checks the CPU first.
  run(${PREFIX}/bin/dospc --cpu 286 --drive C=${WORK}/c --keys x "C:\\${program}" STATUS 1
      ERROR refused)
  expect_in("${refused}" "This program needs an 80386 or later." "${program} on a 286")
endforeach()

# Another compiler cannot build real-mode code with these options: the package says so at once.
if(OTHER_CXX)
  run(${CMAKE_COMMAND} -S ${project} -B ${WORK}/other -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${OTHER_CXX} ${find} STATUS 1 ERROR error)
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  expect_in("${error}" "compiled by g++ in 16-bit mode" "configuring with ${OTHER_CXX}")
endif()
