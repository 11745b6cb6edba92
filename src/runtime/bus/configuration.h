// The audio and event buses of a processor, fixed when it is built; only the
// buses' activation flags change afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.h"
#include "runtime/bus/info.h"

namespace orvane::bus {

inline constexpr Sentinel ErrBusNotFound{"bus not found"};
inline constexpr Sentinel ErrNoMainOutputBus{
    "configuration must have at least one main output bus (audio or event)"};
inline constexpr Sentinel ErrInvalidChannelCount{"invalid channel count"};
inline constexpr Sentinel ErrChannelCountTooHigh{"channel count exceeds maximum"};

// The most channels one audio bus may have.
inline constexpr int32_t kMaxChannelCount = 32;

class Configuration {
 public:
  // A bus's position among the buses of its media type and direction is its index for the
  // host. The lists never change after building.
  std::vector<Info> audioBuses;
  std::vector<Info> eventBuses;

  // Buses of that media type and direction; an unknown media type has none.
  int32_t GetBusCount(MediaType mediaType, Direction direction) const;
  // A snapshot of the index-th bus of that media type and direction: IsActive holds the live
  // state of this moment, `active` still points at the shared flag. Empty when there is none.
  std::optional<Info> GetBusInfo(MediaType mediaType, Direction direction, int32_t index) const;
  // Sets the live state of that bus; ErrBusNotFound (with the three numbers) when there is none.
  Error SetBusActive(MediaType mediaType, Direction direction, int32_t index, bool active);

  // The bus itself (not a snapshot), or null.
  const Info* FindBus(MediaType mediaType, Direction direction, int32_t index) const;
  Info* FindBus(MediaType mediaType, Direction direction, int32_t index);

  // Checks the buses: a main output bus exists and every audio bus has 1 to 32 channels.
  Error Validate() const;
};

}  // namespace orvane::bus
