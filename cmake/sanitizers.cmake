# ORVANE_SANITIZE selects a sanitizer build: "address" (ASan+UBSan), "thread" (TSan) or empty.
set(ORVANE_SANITIZE "" CACHE STRING "Sanitizer build: address (ASan+UBSan), thread (TSan) or empty")
if(ORVANE_SANITIZE STREQUAL "address")
  set(_orvane_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ORVANE_SANITIZE STREQUAL "thread")
  set(_orvane_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT ORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ORVANE_SANITIZE must be address, thread or empty, not ${ORVANE_SANITIZE}")
endif()

# ORVANE_FUZZ builds the libFuzzer targets in fuzz/ (clang only). Every library is compiled with
# the fuzzer's coverage instrumentation and with ASan+UBSan, so that the fuzzers see the code
# they drive; only the fuzz targets link the fuzzer's own main (-fsanitize=fuzzer).
option(ORVANE_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(ORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVANE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  if(ORVANE_SANITIZE STREQUAL "thread")
    message(FATAL_ERROR "ORVANE_FUZZ brings ASan+UBSan and cannot be combined with TSan")
  endif()
  set(_orvane_san -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
endif()
if(_orvane_san)
  add_compile_options(${_orvane_san})
  add_link_options(${_orvane_san})
  # Outside a Debug build, sanitized code is compiled at -O1 with line tables only: reports keep
  # their files and lines, and the tree builds about twice as fast as at -O2 with full debug info.
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1 -g1)
  endif()
endif()
