// List parameters: a fixed set of named options with plain values
// first, first + 1, ..., shown by name and parsed from their names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/param/builder.h"

namespace orvane::param {

struct ChoiceOption {
  double Value = 0;
  std::string Name;
  // Further spellings accepted when parsing.
  std::vector<std::string> Aliases;
};

// A builder for a stepped list parameter (flag kIsList) over `options`, whose
// values must run from the first to the last in steps of exactly 1; the
// default is the first option. Without options the builder reports
// ErrNoOptions and formats every value as the empty text.
Builder Choice(uint32_t id, std::string_view name, std::span<const ChoiceOption> options);

}  // namespace orvane::param
