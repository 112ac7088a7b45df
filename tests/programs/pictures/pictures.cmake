# Runs scripts/pictures on the built programs into WORK and checks that it made each picture of
# docs/pictures again, as a 640 x 400 PNG.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TORVANE_BUILD=${BUILD}
                        ${SOURCE}/scripts/pictures --no-build ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE made ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/pictures ended with ${status}:\n${errors}")
endif()

file(GLOB committed RELATIVE ${SOURCE}/docs/pictures ${SOURCE}/docs/pictures/*.png)
if(NOT committed)
  message(FATAL_ERROR "docs/pictures holds no picture")
endif()
foreach(name IN LISTS committed)
  if(NOT EXISTS ${WORK}/${name})
    message(FATAL_ERROR "scripts/pictures no longer makes ${name}; it made:\n${made}")
  endif()
  # The signature, then the IHDR chunk: its width and height.
  file(READ ${WORK}/${name} head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000280" OR
     NOT head MATCHES "00000190$")
    message(FATAL_ERROR "${name} is no 640 x 400 PNG: ${head}")
  endif()
endforeach()
