# Flags of every host target: warnings as errors, and the sanitizers when asked for.
# -Wconversion: a narrowing the value may not survive. Clang's also counts every change of sign,
# which GCC's leaves to -Wsign-conversion; code clang compiles (the fuzzers, the web form) is held
# to GCC's meaning.
set(TORVANE_GCC_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers -Wconversion
                         -Wshadow)
set(TORVANE_CLANG_WARNINGS ${TORVANE_GCC_WARNINGS} -Wno-sign-conversion)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(TORVANE_HOST_WARNINGS ${TORVANE_CLANG_WARNINGS})
else()
  set(TORVANE_HOST_WARNINGS ${TORVANE_GCC_WARNINGS})
endif()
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
