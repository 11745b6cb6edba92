// The table of live instances by handle. Every host call on an instance
// starts with a lookup here, the audio thread's `process` included, so
// lookups take no lock and allocate nothing.
#pragma once

#include <cstdint>

namespace orvane::bridge {

struct componentWrapper;

// Handles are given out from 1 upwards and never twice in the life of the
// module; 0 stands for no instance.
using InstanceHandle = uintptr_t;

// Stores `wrapper` under the next handle and writes that handle into it.
// Returns 0 when the table is full.
InstanceHandle registerComponent(componentWrapper* wrapper);

// Removes the entry of `handle` and returns it, or null when there was none.
componentWrapper* unregisterComponent(InstanceHandle handle);

// Any thread, lock-free: the live wrapper of `handle`, or null.
componentWrapper* findComponent(InstanceHandle handle);

}  // namespace orvane::bridge
