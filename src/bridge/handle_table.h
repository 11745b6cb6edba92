// A table that gives runtime objects a non-zero number, so that the host-visible C objects (a
// plug view, a timer handler) refer to them by value and a stale number is caught instead of
// followed into freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/fault.h"

namespace orvane::bridge {

template <class T>
class handleTable {
 public:
  // A new handle for `object`: counts up from 1 and is never given out twice.
  uintptr_t Add(std::shared_ptr<T> object) {
    std::lock_guard lock(mu);
    const uintptr_t handle = next++;
    entries.emplace(handle, std::move(object));
    return handle;
  }

  // The object of a live handle; a handle not in the table is a fault. The caller's copy keeps
  // the object alive even when the handle is deleted meanwhile.
  std::shared_ptr<T> Get(uintptr_t handle) const {
    {
      std::lock_guard lock(mu);
      auto found = entries.find(handle);
      if (found != entries.end()) return found->second;
    }
    base::Panic("unknown handle " + std::to_string(handle));
  }

  // Removes the handle. The object is let go after the table's lock is released, so its
  // destruction may use the table again.
  void Delete(uintptr_t handle) {
    std::shared_ptr<T> removed;
    {
      std::lock_guard lock(mu);
      auto found = entries.find(handle);
      if (found == entries.end()) return;
      removed = std::move(found->second);
      entries.erase(found);
    }
  }

  size_t Size() const {
    std::lock_guard lock(mu);
    return entries.size();
  }

 private:
  // Views and timers are used on the host's user-interface thread, but nothing stops a host
  // from destroying a view elsewhere; the lock keeps the table itself consistent.
  mutable std::mutex mu;
  uintptr_t next = 1;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> entries;
};

}  // namespace orvane::bridge
