/*
 * Collects buses through chained calls, each appending one record made by NewInfo, and leaves
 * checking to the end. Validate puts the collected errors ahead of the configuration's own check,
 * Build pairs the configuration with that outcome, and MustBuild turns a failure into a panic.
 */
#include "runtime/bus/builder.h"

#include <utility>

#include "base/fault.h"

namespace orvane::bus {

Builder& Builder::WithAudioInput(std::string name, int32_t channels) {
  config.audioBuses.push_back(NewInfo(kAudio, kInput, channels, std::move(name)));
  return *this;
}

Builder& Builder::WithAudioOutput(std::string name, int32_t channels) {
  config.audioBuses.push_back(NewInfo(kAudio, kOutput, channels, std::move(name)));
  return *this;
}

Builder& Builder::WithEventInput(std::string name, int32_t channels) {
  config.eventBuses.push_back(NewInfo(kEvent, kInput, channels, std::move(name)));
  return *this;
}

Builder& Builder::WithEventOutput(std::string name, int32_t channels) {
  config.eventBuses.push_back(NewInfo(kEvent, kOutput, channels, std::move(name)));
  return *this;
}

Error Builder::Validate() const {
  if (!errors.empty()) return Errorf("builder errors: %w", Join(errors));
  return config.Validate();
}

// Copies the configuration, so the builder stays usable; the bus records in the copy still share
// their activation flags with the builder's records, because Info holds the flag by shared_ptr.
Result<Configuration> Builder::Build() const { return {config, Validate()}; }

Configuration Builder::MustBuild() const {
  Result<Configuration> built = Build();
  if (built.error) base::Panic("bus configuration: " + built.error.Message());
  return std::move(built.value);
}

Builder NewBuilder() { return Builder{}; }

Configuration Stereo() {
  return NewBuilder().WithAudioInput("Stereo In", 2).WithAudioOutput("Stereo Out", 2).MustBuild();
}

}  // namespace orvane::bus
