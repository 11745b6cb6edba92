/*
 * Hands resources from the setup side to the audio thread through two atomics, current_ and held_,
 * while owned_ and retired_ carry the ownership and are touched by the setup side alone.
 */
#include "runtime/component/resource_slot.h"

#include <algorithm>
#include <utility>

namespace orvane::component {

// current_ is declared before owned_, so the pointer is read before the move empties `initial`.
resourceSlot::resourceSlot(std::unique_ptr<processResources> initial)
    : current_(initial.get()), owned_(std::move(initial)) {}

resourceSlot::~resourceSlot() = default;

void resourceSlot::Publish(std::unique_ptr<processResources> next) {
  retired_.push_back(std::move(owned_));
  owned_ = std::move(next);
  current_.store(owned_.get(), std::memory_order_seq_cst);
  freeUnheld();
}

void resourceSlot::freeUnheld() {
  const processResources* held = held_.load(std::memory_order_seq_cst);
  std::erase_if(retired_, [held](const std::unique_ptr<processResources>& resources) {
    return resources.get() != held;
  });
}

processResources& resourceSlot::Acquire() {
  processResources* resources = current_.load(std::memory_order_seq_cst);
  for (;;) {
    held_.store(resources, std::memory_order_seq_cst);
    processResources* again = current_.load(std::memory_order_seq_cst);
    // The hold counts only once this second read confirms it; before that, a Publish may have
    // missed it and freed the object.
    if (again == resources) return *resources;
    resources = again;
  }
}

void resourceSlot::Release() { held_.store(nullptr, std::memory_order_release); }

}  // namespace orvane::component
