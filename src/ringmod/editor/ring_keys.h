// The keys the editor acts on, from the two places keys come from: the X key events of its own
// window and the host's key calls.
#pragma once

#include <cstdint>

#include "ringmod/editor/ring_field.h"
#include "runtime/editor/editor_types.h"

namespace orvane::ringmod {

// A key from an X keysym and the X state word (Shift 1, Control 4). The keypad's keys count as
// their main keys; keys the editor does not use are ringKey::None.
ringKeyPress ringXKey(uint64_t keysym, uint32_t state);

// A key from the host's key call: its virtual key code, or its character when the code is 0.
ringKeyPress ringHostKey(const editor::EditorKey& key);

}  // namespace orvane::ringmod
