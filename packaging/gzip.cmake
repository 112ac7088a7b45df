# cmake -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: compresses as Debian wants, without a name or a
# time stamp in the header, so the same page gives the same bytes.
execute_process(COMMAND gzip -9 -n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip ${IN}: ${status}")
endif()
