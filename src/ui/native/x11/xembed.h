// The XEmbed protocol's numbers, for both of its sides: the embedded client (the editor's
// window) and the embedder (a host's window, as the host tool has one).
#pragma once

#include <cstdint>

namespace orvane::ui::native::xembed {

// _XEMBED message codes (the second word of the client message).
inline constexpr uint32_t kEmbeddedNotify = 0;
inline constexpr uint32_t kWindowActivate = 1;
inline constexpr uint32_t kWindowDeactivate = 2;
inline constexpr uint32_t kRequestFocus = 3;
inline constexpr uint32_t kFocusIn = 4;
inline constexpr uint32_t kFocusOut = 5;

// The detail of kFocusIn: keep the focus where it is within the client.
inline constexpr uint32_t kFocusCurrent = 0;

// _XEMBED_INFO: the protocol version spoken, and the flag of a client that wants to be shown.
inline constexpr uint32_t kVersion = 0;
inline constexpr uint32_t kMapped = 1;

}  // namespace orvane::ui::native::xembed
