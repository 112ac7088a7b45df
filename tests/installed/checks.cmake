# Helpers of the installed-copy checks (cmake -P scripts).

# run(<command...> [STATUS <n>] [OUTPUT <var>] [ERROR <var>] [WORKING_DIRECTORY <dir>]): runs the
# command and stops the check unless it ends with status n (default 0).
function(run)
  cmake_parse_arguments(R "" "STATUS;OUTPUT;ERROR;WORKING_DIRECTORY" "" ${ARGN})
  if(NOT DEFINED R_STATUS)
    set(R_STATUS 0)
  endif()
  if(NOT R_WORKING_DIRECTORY)
    set(R_WORKING_DIRECTORY .)
  endif()
  execute_process(COMMAND ${R_UNPARSED_ARGUMENTS} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err WORKING_DIRECTORY ${R_WORKING_DIRECTORY})
  if(NOT status STREQUAL R_STATUS)
    string(JOIN " " command ${R_UNPARSED_ARGUMENTS})
    message(FATAL_ERROR "${command}\nended with ${status}, not ${R_STATUS}:\n${out}\n${err}")
  endif()
  if(R_OUTPUT)
    set(${R_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
  if(R_ERROR)
    set(${R_ERROR} "${err}" PARENT_SCOPE)
  endif()
endfunction()

# expect_in(<text> <what> <label>): stops the check unless `what` occurs in `text`.
function(expect_in text what label)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label} lacks \"${what}\":\n${text}")
  endif()
endfunction()

# expect_not_in(<text> <what> <label>)
function(expect_not_in text what label)
  string(FIND "${text}" "${what}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${label} holds \"${what}\":\n${text}")
  endif()
endfunction()

# not_in(<var> <items> <others>): the items (a list) that are not among the others (a list).
function(not_in var items others)
  set(left ${items})
  if(others)
    list(REMOVE_ITEM left ${others})
  endif()
  set(${var} ${left} PARENT_SCOPE)
endfunction()

# files_under(<dir> <var>): every file under dir, relative to it, sorted.
function(files_under dir var)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(SORT files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()
