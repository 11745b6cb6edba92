// The record of one host call, handed to processors that observe them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvane::plugin {

struct HostCall {
  // The VST3 interface and method, e.g. "IComponent.setActive".
  std::string_view Method;
  // Integer arguments, sign-extended from the host's 32-bit values; booleans as 1 or 0;
  // elements without a value are 0.
  std::array<int64_t, 3> Int{};
  // The floating-point argument, 0 when the call carries none.
  double Float = 0;
};

}  // namespace orvane::plugin
