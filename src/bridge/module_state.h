// Whether the module started up: product registration runs while the module
// loads, and a failure there makes the host abandon the module.
#pragma once

namespace orvane::bridge {

// Records that start-up failed; ModuleEntry then answers false.
void MarkStartupFailed() noexcept;
bool StartupFailed() noexcept;

}  // namespace orvane::bridge
