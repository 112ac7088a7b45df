# Flags of every host target: warnings as errors, and the sanitizers when asked for.
set(TORVANE_HOST_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
set(TORVANE_SANITIZER_FLAGS)
if(TORVANE_SANITIZE)
  set(TORVANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                              -fno-omit-frame-pointer)
endif()

# torvane_host_target(<target>): applies the host flags to a target.
function(torvane_host_target target)
  target_compile_options(${target} PRIVATE ${TORVANE_HOST_WARNINGS} ${TORVANE_SANITIZER_FLAGS})
  target_link_options(${target} PRIVATE ${TORVANE_SANITIZER_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
