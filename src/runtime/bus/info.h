// One bus of a processor: its media type, direction, channel count, name and
// activation state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace orvane::bus {

// Values as VST3 numbers them; a host may pass any other 32-bit value.
enum MediaType : int32_t { kAudio = 0, kEvent = 1 };
enum Direction : int32_t { kInput = 0, kOutput = 1 };
enum BusType : int32_t { kMain = 0, kAux = 1 };

struct Info {
  bus::MediaType MediaType = kAudio;
  bus::Direction Direction = kInput;
  int32_t ChannelCount = 0;
  std::string Name{};
  bus::BusType BusType = kMain;
  // The state when there is no shared flag; in a snapshot, the state when it was taken.
  bool IsActive = false;
  // The state at creation; used when the shared flag is present.
  bool defaultActive = false;
  // The live state, shared by every copy of this record (snapshots included). Written by the
  // host's thread when it switches the bus, read by the audio thread for every block. It guards
  // no other data, so relaxed loads and stores suffice: a change need only reach the next block.
  std::shared_ptr<std::atomic<bool>> active{};

  // The live state: the shared flag when present, else IsActive. Audio thread: no lock.
  bool LiveActive() const {
    if (active) return active->load(std::memory_order_relaxed);
    return IsActive;
  }
  // The state at creation: defaultActive when the shared flag is present, else IsActive.
  bool DefaultActive() const;
  // Stores into the shared flag when present, else into IsActive.
  void SetLiveActive(bool state);
};

// A bus with its own shared flag, active by default (IsActive, defaultActive and flag all true).
Info NewInfo(MediaType mediaType, Direction direction, int32_t channelCount, std::string name,
             BusType busType = kMain);

}  // namespace orvane::bus
