/*
 * Derives the LV2 port list from a processor's parameters and buses. A single running index passes
 * through the controls, then the inputs, then the outputs, so the numbers are contiguous and
 * depend on registry and bus order.
 */
#include "lv2/port_layout.h"

#include "runtime/bus/configuration.h"
#include "runtime/param/registry.h"

namespace orvane::lv2 {
namespace {

// Keeps ASCII letters and digits, lowered, and joins the runs with one underscore: "Cutoff (Hz)"
// gives "cutoff_hz". The underscore is written only before a kept character that follows another,
// so none appears at either end. "2nd Gain" gives "p2nd_gain", and a name with nothing usable
// gives "p".
std::string symbolOf(const std::string& name) {
  std::string symbol;
  bool gap = false;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !symbol.empty()) symbol += '_';
    gap = false;
    symbol += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // A symbol may not start with a digit.
  if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9')) symbol.insert(0, "p");
  return symbol;
}

void addAudio(bus::Configuration* buses, bus::Direction direction, const char* stem, uint32_t& next,
              std::vector<AudioPort>& ports) {
  if (buses == nullptr) return;
  const int32_t count = buses->GetBusCount(bus::kAudio, direction);
  // The total over all buses is needed before the first port is made, since it decides whether
  // symbols are numbered.
  int32_t total = 0;
  for (int32_t b = 0; b < count; ++b) {
    if (auto info = buses->GetBusInfo(bus::kAudio, direction, b)) total += info->ChannelCount;
  }
  // This number counts on across buses while the channel restarts: with two stereo input buses,
  // the second one's first channel is "in_3" with bus 1 and channel 0.
  int32_t number = 0;
  for (int32_t b = 0; b < count; ++b) {
    const auto info = buses->GetBusInfo(bus::kAudio, direction, b);
    if (!info) continue;
    for (int32_t channel = 0; channel < info->ChannelCount; ++channel) {
      ++number;
      ports.push_back(AudioPort{
          .index = next++,
          .symbol = total == 1 ? stem : std::string(stem) + "_" + std::to_string(number),
          .name =
              info->ChannelCount == 1 ? info->Name : info->Name + " " + std::to_string(channel + 1),
          .bus = b,
          .channel = channel});
    }
  }
}

}  // namespace

const ControlPort* PortLayout::ControlFor(uint32_t parameterID) const {
  for (const ControlPort& port : controls) {
    if (port.parameterID == parameterID) return &port;
  }
  return nullptr;
}

PortLayout DescribePorts(plugin::Processor& processor) {
  PortLayout layout;
  uint32_t next = 0;
  if (const std::shared_ptr<param::Registry> registry = processor.GetParameters()) {
    for (param::Parameter* parameter : registry->All()) {
      // A skipped parameter takes no index, so the numbering has no hole.
      if ((parameter->Flags() & param::kIsProgramChange) != 0) continue;
      layout.controls.push_back(ControlPort{
          .index = next++,
          .symbol = symbolOf(parameter->Name()),
          .name = parameter->Name(),
          .parameterID = parameter->ID(),
          .minimum = parameter->Min(),
          .maximum = parameter->Max(),
          .defaultValue = parameter->Denormalize(parameter->DefaultValue()),
          .logarithmic = parameter->LogarithmicFactor() > 0,
          .integer = parameter->StepCount() > 0,
      });
    }
  }
  const std::shared_ptr<bus::Configuration> buses = processor.GetBuses();
  addAudio(buses.get(), bus::kInput, "in", next, layout.inputs);
  addAudio(buses.get(), bus::kOutput, "out", next, layout.outputs);
  return layout;
}

}  // namespace orvane::lv2
