# Lists the writable data objects of the library's archives and refuses any but the modules'
# state records and the two variables documented as kept out of them.
#
#   cmake -DARCHIVES=<archive|...> -P one_record.cmake

cmake_minimum_required(VERSION 3.25)

set(kept_out "ScreenSaveArea" "(anonymous namespace)::TxtLibrary")
string(REPLACE "|" ";" archives "${ARCHIVES}")
set(failures)
foreach(archive IN LISTS archives)
  execute_process(COMMAND objdump -t -C ${archive} OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND failures "objdump could not read ${archive}")
    continue()
  endif()
  string(REPLACE ";" "," symbols "${symbols}")
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    # A data object: "<value> <flags> O <section> <size> <name>".
    if(NOT line MATCHES " O (\\.(data|bss)[^ \t]*)[ \t]+[0-9a-f]+ (.+)$")
      continue()
    endif()
    set(section ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_3})
    # Constant tables that hold addresses, and what the compiler or a sanitizer adds.
    if(section MATCHES "^\\.data\\.rel\\.ro" OR name MATCHES "^[._]")
      continue()
    endif()
    if(name MATCHES "::state$" OR name IN_LIST kept_out)
      continue()
    endif()
    get_filename_component(file ${archive} NAME)
    list(APPEND failures "${file}: ${name} (${section}) is outside its module's state record")
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
