# The version, the commit it is built from, and what `cmake --install` and
# CPack put in the Debian packages zorvik (the game) and zorvik-server.

set(ZORVIK_VERSION 0.1.0)
# The commit as it was at configure time; "unknown" outside a git checkout.
execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE ZORVIK_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_status)
if(NOT git_status EQUAL 0 OR ZORVIK_COMMIT STREQUAL "")
  set(ZORVIK_COMMIT unknown)
endif()
set_property(SOURCE app/main.cpp server/main.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             ZORVIK_VERSION="${ZORVIK_VERSION}" ZORVIK_COMMIT="${ZORVIK_COMMIT}")
