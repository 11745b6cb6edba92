#include "runtime/param/choice.h"

#include <cmath>
#include <memory>

#include "runtime/param/errors.h"
#include "runtime/param/text.h"

namespace orvane::param {
namespace {

using Options = std::shared_ptr<const std::vector<ChoiceOption>>;

// The option with exactly this value, else the one at the position of the
// value truncated toward zero, else "Unknown".
std::string formatChoice(const std::vector<ChoiceOption>& options, double plain) {
  for (const ChoiceOption& option : options) {
    if (option.Value == plain) return option.Name;
  }
  const double index = std::trunc(plain);
  if (index >= 0 && index < static_cast<double>(options.size())) {
    return options[static_cast<size_t>(index)].Name;
  }
  return "Unknown";
}

// The first option whose name is the text in any letter case, or one of whose
// aliases is the trimmed text in any letter case.
Result<double> parseChoice(const std::vector<ChoiceOption>& options, std::string_view text) {
  const std::string_view trimmed = TrimSpace(text);
  for (const ChoiceOption& option : options) {
    if (EqualFold(text, option.Name)) return {option.Value, Error()};
    for (const std::string& alias : option.Aliases) {
      if (EqualFold(trimmed, alias)) return {option.Value, Error()};
    }
  }
  return {0, Errorf("%w: %s", ErrUnknownOption, text)};
}

}  // namespace

Builder Choice(uint32_t id, std::string_view name, std::span<const ChoiceOption> options) {
  Builder builder = New(id, name);
  if (options.empty()) {
    builder.Range(0, 1).Formatter([](double) { return std::string(); }, nullptr);
    builder.errs_.push_back(Errorf("%q: %w", name, ErrNoOptions));
    return builder;
  }
  // Shared by the callbacks of every parameter this builder makes.
  Options copy = std::make_shared<const std::vector<ChoiceOption>>(options.begin(), options.end());
  builder.Range(options.front().Value, options.back().Value)
      .Steps(static_cast<int32_t>(options.size() - 1))
      .Default(options.front().Value)
      .AddFlags(kIsList)
      .Formatter([copy](double plain) { return formatChoice(*copy, plain); },
                 [copy](std::string_view text) { return parseChoice(*copy, text); });
  return builder;
}

}  // namespace orvane::param
