// Instances: made on the host's request through the factory, ended when the
// host drops the last reference to their host object.
#pragma once

#include "bridge/instance_table.h"
#include "vst3/types.h"

namespace orvane::bridge {

// The factory's createInstance: an instance of class `cid`, answered through
// its interface `iid`, whose one reference the caller owns.
vst3::tresult createInstance(const char* cid, const char* iid, void** obj);

// Ends the instance of `handle`: unregisters it, so no host call reaches it
// any more, terminates its component and releases the host's handler.
void ReleaseComponent(InstanceHandle handle);

}  // namespace orvane::bridge
