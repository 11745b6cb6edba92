# A host that misbehaves: every call of every face in every lifecycle state, broken process data,
# odd sample rates, failing state streams, blocks from other threads during a new setup.
orvane_add_test(e2e_misbehaviour_test
  SOURCES misbehaviour_lifecycle_test.cpp misbehaviour_process_test.cpp host_faults.cpp
          host_stream.cpp
  LIBS orvane_host)
target_compile_definitions(e2e_misbehaviour_test PRIVATE ORVANE_BUNDLE_DIR="${ORVANE_BUNDLE_DIR}")
add_dependencies(e2e_misbehaviour_test ring_modulator_bundle)

# An hour of audio per carrier and rate, faster than real time. Sanitizer builds run a shorter
# stretch (ORVANE_SANITIZED).
orvane_add_test(e2e_long_run_test SOURCES long_run_test.cpp host_faults.cpp LIBS orvane_host)
target_compile_definitions(e2e_long_run_test PRIVATE ORVANE_BUNDLE_DIR="${ORVANE_BUNDLE_DIR}")
if(NOT ORVANE_SANITIZE STREQUAL "")
  target_compile_definitions(e2e_long_run_test PRIVATE ORVANE_SANITIZED)
endif()
add_dependencies(e2e_long_run_test ring_modulator_bundle)

# A hundred load, use and unload cycles in one process, under LeakSanitizer: in plain builds the
# test links LeakSanitizer alone, whose allocator serves the loaded module as well; sanitizer
# builds bring it with AddressSanitizer.
orvane_add_test(e2e_load_unload_test
  SOURCES load_unload_test.cpp host_faults.cpp host_stream.cpp
          ${PROJECT_SOURCE_DIR}/tests/ui/xvfb.cpp
  LIBS orvane_host PkgConfig::E2E_XCB)
target_include_directories(e2e_load_unload_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui)
target_compile_definitions(e2e_load_unload_test PRIVATE ORVANE_BUNDLE_DIR="${ORVANE_BUNDLE_DIR}")
if(ORVANE_SANITIZE STREQUAL "")
  target_link_options(e2e_load_unload_test PRIVATE -fsanitize=leak)
endif()
add_dependencies(e2e_load_unload_test ring_modulator_bundle)

# The steady-state audio thread makes no system call: it runs under a seccomp filter that traps
# every one, in a child process.
orvane_add_test(e2e_audio_syscall_test SOURCES audio_syscall_test.cpp host_faults.cpp host_stream.cpp
                LIBS orvane_host)
target_compile_definitions(e2e_audio_syscall_test PRIVATE ORVANE_BUNDLE_DIR="${ORVANE_BUNDLE_DIR}")
add_dependencies(e2e_audio_syscall_test ring_modulator_bundle)

# Three host threads on one instance at once (audio, control, editor on a private Xvfb): no lost
# update and no deadlock in every build; built with -DORVANE_SANITIZE=thread, no data race.
orvane_add_test(e2e_stress_test
  SOURCES stress_test.cpp host_misuse_test.cpp host_faults.cpp host_stream.cpp
    ${PROJECT_SOURCE_DIR}/tests/ui/xvfb.cpp
  LIBS orvane_host orvane_ui PkgConfig::E2E_XCB)
target_include_directories(e2e_stress_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui)
target_compile_definitions(e2e_stress_test PRIVATE ORVANE_BUNDLE_DIR="${ORVANE_BUNDLE_DIR}")
add_dependencies(e2e_stress_test ring_modulator_bundle)
