/*
 * Answers bus queries by scanning one of two lists, chosen by media type, and counting only the
 * buses of the asked direction. Inputs and outputs may be mixed in a list, so a host index is a
 * position among matching buses, not a vector subscript. FindBus does that lookup for GetBusInfo
 * and SetBusActive, and the latter changes a bus's live state without touching the lists.
 */
#include "runtime/bus/configuration.h"

#include <utility>

namespace orvane::bus {

namespace {

const std::vector<Info>* busesOf(const Configuration& config, MediaType mediaType) {
  switch (mediaType) {
    case kAudio:
      return &config.audioBuses;
    case kEvent:
      return &config.eventBuses;
  }
  // Reached when the host's number is neither kAudio nor kEvent; callers take null as a list
  // without buses.
  return nullptr;
}

bool hasMainOutput(const std::vector<Info>& buses) {
  for (const Info& info : buses) {
    if (info.Direction == kOutput && info.BusType == kMain) return true;
  }
  return false;
}

}  // namespace

int32_t Configuration::GetBusCount(MediaType mediaType, Direction direction) const {
  const std::vector<Info>* buses = busesOf(*this, mediaType);
  if (buses == nullptr) return 0;
  int32_t count = 0;
  for (const Info& info : *buses) {
    if (info.Direction == direction) ++count;
  }
  return count;
}

const Info* Configuration::FindBus(MediaType mediaType, Direction direction, int32_t index) const {
  const std::vector<Info>* buses = busesOf(*this, mediaType);
  if (buses == nullptr || index < 0) return nullptr;
  int32_t position = 0;
  for (const Info& info : *buses) {
    if (info.Direction != direction) continue;
    // In a list of input A, output B, output C, asking for output 1 skips A, passes B at position
    // 0 and returns C.
    if (position == index) return &info;
    ++position;
  }
  return nullptr;
}

Info* Configuration::FindBus(MediaType mediaType, Direction direction, int32_t index) {
  // The const_cast only removes the const added on this line, since this overload runs on a
  // non-const object.
  return const_cast<Info*>(std::as_const(*this).FindBus(mediaType, direction, index));
}

std::optional<Info> Configuration::GetBusInfo(MediaType mediaType, Direction direction,
                                              int32_t index) const {
  const Info* found = FindBus(mediaType, direction, index);
  if (found == nullptr) return std::nullopt;
  Info snapshot = *found;
  snapshot.IsActive = found->LiveActive();
  return snapshot;
}

Error Configuration::SetBusActive(MediaType mediaType, Direction direction, int32_t index,
                                  bool active) {
  Info* found = FindBus(mediaType, direction, index);
  if (found == nullptr) {
    return Errorf("%w: mediaType=%d, direction=%d, index=%d", ErrBusNotFound,
                  static_cast<int32_t>(mediaType), static_cast<int32_t>(direction), index);
  }
  found->SetLiveActive(active);
  return {};
}

Error Configuration::Validate() const {
  // One main output in either list is enough, so a processor with event outputs only passes.
  if (!hasMainOutput(audioBuses) && !hasMainOutput(eventBuses)) return ErrNoMainOutputBus;
  for (const Info& info : audioBuses) {
    if (info.ChannelCount <= 0) {
      return Errorf("%w %d for bus %q", ErrInvalidChannelCount, info.ChannelCount, info.Name);
    }
    if (info.ChannelCount > kMaxChannelCount) {
      return Errorf("%w: %d exceeds %d for bus %q", ErrChannelCountTooHigh, info.ChannelCount,
                    kMaxChannelCount, info.Name);
    }
  }
  return {};
}

}  // namespace orvane::bus
