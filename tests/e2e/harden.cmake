# A host that misbehaves: every call of every face in every lifecycle state, broken process data,
# odd sample rates, failing state streams, blocks from other threads during a new setup.
orvane_add_test(e2e_misbehaviour_test
  SOURCES misbehaviour_lifecycle_test.cpp misbehaviour_process_test.cpp host_faults.cpp
          host_stream.cpp
  LIBS orvane_host)
target_compile_definitions(e2e_misbehaviour_test PRIVATE ORVANE_BUNDLE_DIR="${ORVANE_BUNDLE_DIR}")
add_dependencies(e2e_misbehaviour_test ring_modulator_bundle)
