# Runs BOXES.COM with two keys and checks the screen at each key wait and the exit status.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/c)
file(COPY ${PROGRAM} DESTINATION ${WORK}/c)
execute_process(COMMAND ${DOSPC} --drive C=${WORK}/c --snapshots ${WORK}/snap --keys "<F1>x"
                        --screen ${WORK}/final.txt "C:\\BOXES.COM"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "BOXES.COM ended with ${status}")
endif()

function(expect file text)
  file(READ ${WORK}/${file} screen)
  string(FIND "${screen}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} lacks \"${text}\":\n${screen}")
  endif()
endfunction()

expect(snap/001.txt "╔═══════════════════════════════════════╗")
expect(snap/001.txt "Press a key to close the windows.")
expect(snap/001.txt "═ Boxes example ════")
# The windows gave back what they covered, and the key has its name.
expect(snap/002.txt "You pressed F1. Press a key to end.")
file(READ ${WORK}/snap/002.txt second)
string(FIND "${second}" "╔" box)
if(NOT box EQUAL -1)
  message(FATAL_ERROR "a window was left on the screen:\n${second}")
endif()
