# Prints the size of FILE in bytes and how much of a 64 KiB .COM segment it takes.
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} is missing: the build did not make it")
endif()
file(SIZE "${FILE}" bytes)
math(EXPR percent "${bytes} * 100 / 65536")
get_filename_component(name "${FILE}" NAME)
message(STATUS "${name}: ${bytes} bytes (${percent}% of the 64 KiB segment)")
