// Typed parameter values from outside: the fuzz input as text for param::ParseFloat and
// param::FrequencyParser, and as a host's UTF-16 string for getParamValueByString on both
// parameters of a Ring Modulator, through the controller face and, without the host boundary's
// fault guard, through the runtime component.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatch.h"
#include "bridge/utf16.h"
#include "ring_instance.h"
#include "runtime/component/component.h"
#include "runtime/param/float_text.h"
#include "runtime/param/frequency_parser.h"

namespace {

using namespace orvane;

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkNumberText(std::string_view text) {
  const Result<double> number = param::ParseFloat(text);
  const Result<double> frequency = param::FrequencyParser(text);
  if (number.error) return;
  // A number that reads as a whole has no blanks or unit around it, so the frequency parser
  // reads it the same way, and with a unit added, as Hz or kHz.
  if (frequency.error || !sameNumber(frequency.value, number.value)) {
    fuzz::Fail("FrequencyParser reads a plain number differently from ParseFloat");
  }
  const Result<double> hertz = param::FrequencyParser(std::string(text) + " Hz");
  if (hertz.error || !sameNumber(hertz.value, number.value)) {
    fuzz::Fail("FrequencyParser reads a number with Hz differently");
  }
  const Result<double> kilohertz = param::FrequencyParser(std::string(text) + "kHz");
  if (kilohertz.error || !sameNumber(kilohertz.value, number.value * 1000)) {
    fuzz::Fail("FrequencyParser reads a number with kHz differently");
  }
  // Every finite value comes back unchanged from its 17-digit form.
  if (std::isfinite(number.value)) {
    const std::string printed = param::FormatGeneral(number.value, 17);
    const Result<double> again = param::ParseFloat(printed);
    if (again.error || again.value != number.value) {
      fuzz::Fail("a number does not survive FormatGeneral and ParseFloat");
    }
  }
}

// The host's string: one code unit per input byte, or (when the first byte is odd) the rest of
// the input as little-endian UTF-16; at most 127 units and a terminating zero, as in a String128.
std::vector<vst3::char16> hostString(const uint8_t* data, size_t size) {
  std::vector<vst3::char16> units;
  if (size > 0 && (data[0] & 1) != 0) {
    for (size_t i = 1; i + 1 < size && units.size() < 127; i += 2) {
      units.push_back(static_cast<vst3::char16>(data[i] | data[i + 1] << 8));
    }
  } else {
    for (size_t i = 0; i < size && units.size() < 127; ++i) units.push_back(data[i]);
  }
  units.push_back(0);
  return units;
}

void checkHostText(const uint8_t* data, size_t size) {
  const fuzz::RingInstance& ring = fuzz::SharedRingInstance();
  component::Component* runtime = bridge::getComponent(ring.handle);
  if (runtime == nullptr) fuzz::Fail("the instance is not in the instance table");
  std::vector<vst3::char16> units = hostString(data, size);
  const std::string text = bridge::takeUTF16(units.data());

  for (vst3::ParamID id : {vst3::ParamID{0}, vst3::ParamID{1}, vst3::ParamID{2}}) {
    // No fault guard here: a fault escaping a parser ends the run.
    const Result<double> direct = runtime->GetParamValueByString(id, text);
    vst3::ParamValue value = -1;
    const vst3::tresult result =
        ring.controller->lpVtbl->getParamValueByString(ring.controller, id, units.data(), &value);
    if ((result == vst3::kResultOk) == static_cast<bool>(direct.error)) {
      fuzz::Fail("getParamValueByString and the runtime disagree");
    }
    if (result != vst3::kResultOk) continue;
    if (id == 2) fuzz::Fail("an unknown parameter parsed a value");
    if (!(value >= 0 && value <= 1) || value != direct.value) {
      fuzz::Fail("getParamValueByString gave a value outside [0, 1]");
    }
    // The program list's three entries are 0, 0.5 and 1.
    if (id == 1 && value != 0 && value != 0.5 && value != 1) {
      fuzz::Fail("the program parameter parsed to a value between its entries");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkNumberText(std::string_view(reinterpret_cast<const char*>(data), size));
  checkHostText(data, size);
  return 0;
}
