#include "bridge/module_state.h"

#include <atomic>

namespace orvane::bridge {
namespace {
// Written once by start-up code while the module loads, read by ModuleEntry.
std::atomic<bool> startupFailed{false};
}  // namespace

void MarkStartupFailed() noexcept { startupFailed.store(true, std::memory_order_release); }
bool StartupFailed() noexcept { return startupFailed.load(std::memory_order_acquire); }

}  // namespace orvane::bridge
