// The component's current processing resources, replaced as a whole at every processing setup
// while the audio thread may still be in a block.
//
// The rule: the audio thread takes the current resources with Acquire at the start of a block
// and gives them back with Release at its end. A setup publishes new resources and retires the
// old ones; retired resources are freed at that setup or at a later one, but never while the
// audio thread holds them, and all of them with the slot. The audio side takes no lock and
// allocates nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/component/process_resources.h"

namespace orvane::component {

class resourceSlot {
 public:
  explicit resourceSlot(std::unique_ptr<processResources> initial);
  ~resourceSlot();
  resourceSlot(const resourceSlot&) = delete;
  resourceSlot& operator=(const resourceSlot&) = delete;

  // Setup side (callers serialise the setup side): makes `next` current and retires the
  // resources it replaces.
  void Publish(std::unique_ptr<processResources> next);
  // Setup side: the current resources.
  processResources& Current() const { return *owned_; }
  // Setup side: resources replaced but not freed yet, because the audio thread held them.
  size_t RetiredCount() const { return retired_.size(); }

  // Audio thread, no lock, no allocation: the current resources, valid until Release. One
  // holder at a time (the host processes one block at a time).
  processResources& Acquire();
  // Audio thread: ends the hold of Acquire.
  void Release();

 private:
  void freeUnheld();

  // The resources a new block takes. Written by Publish, read by Acquire. Sequentially
  // consistent, as is held_: Publish stores current_ then reads held_, Acquire stores held_
  // then reads current_ again, so either Publish sees the hold or Acquire sees the new
  // resources and switches to them. The store also publishes the fully built resources.
  std::atomic<processResources*> current_;
  // The resources the audio thread holds, or null. Written by Acquire and Release, read by
  // Publish before it frees anything (see current_). Release stores with release order so that
  // the block's last use of the resources happens before a setup that frees them.
  std::atomic<processResources*> held_{nullptr};
  std::unique_ptr<processResources> owned_;
  std::vector<std::unique_ptr<processResources>> retired_;
};

}  // namespace orvane::component
