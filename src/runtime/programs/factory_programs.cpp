/*
 * Registers a program-change parameter for a provider's programs and makes sure a chosen program
 * is applied on the right thread. A controller's choice is applied at once while processing is
 * off; otherwise it is stored in the atomic selection word, where applyPending picks it up at the
 * start of a block. Both sides change that word by compare-and-exchange, so a choice is applied
 * only by the side whose exchange succeeded.
 */
#include "runtime/programs/factory_programs.h"

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/component/errors.h"
#include "runtime/param/choice.h"

namespace orvane::programs {

Result<std::unique_ptr<FactoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, const std::shared_ptr<param::Registry>& registry) {
  plugin::FactoryProgramList list = provider.FactoryPrograms();
  const size_t count = list.Names.size();
  // An empty list fails here too, since no default index is below a count of 0. All checks on the
  // list run before the registry is touched.
  if (!registry || list.ID < 0 || list.Name.empty() ||
      count > size_t{std::numeric_limits<int32_t>::max()} || list.DefaultIndex < 0 ||
      static_cast<size_t>(list.DefaultIndex) >= count) {
    return {nullptr, Errorf("invalid factory program list: %w", ErrInvalidArgument)};
  }
  std::vector<param::ChoiceOption> options;
  options.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (list.Names[i].empty()) {
      return {nullptr, Errorf("empty name for factory program %d: %w", i, ErrInvalidArgument)};
    }
    // The option's value is its position in the list, so the parameter's plain value can serve
    // directly as the program index.
    options.push_back(
        param::ChoiceOption{.Value = double(i), .Name = list.Names[i], .Aliases = {}});
  }
  auto [parameter, buildErr] = param::Choice(list.ParameterID, "Program", options)
                                   .Default(list.DefaultIndex)
                                   .AddFlags(param::kIsProgramChange)
                                   .TryBuild();
  if (buildErr) return {nullptr, Errorf("register factory program parameter: %w", buildErr)};
  if (Error err = registry->Add(parameter)) {
    return {nullptr, Errorf("register factory program parameter: %w", err)};
  }
  std::unique_ptr<FactoryPrograms> programs(new FactoryPrograms());
  programs->list_ = std::move(list);
  programs->parameter_ = std::move(parameter);
  // The provider is captured by reference and must outlive the returned object.
  programs->apply_ = [&provider](int32_t index) { provider.ApplyFactoryProgram(index); };
  return {std::move(programs), {}};
}

bool FactoryPrograms::index(double normalized, int32_t& program) const {
  // Casting a NaN or infinite result to an integer would be undefined, so such values stop here
  // and leave the output unwritten.
  if (!std::isfinite(normalized)) return false;
  program = static_cast<int32_t>(parameter_->Denormalize(normalized));
  return true;
}

void FactoryPrograms::applyIndex(int32_t program) {
  // Reselecting the current program does nothing, so edits made since it was applied survive.
  if (program == static_cast<int32_t>(parameter_->GetPlain())) return;
  apply_(program);
  parameter_->SetPlain(program);
}

Error FactoryPrograms::SelectFromController(double normalized) {
  int32_t program = 0;
  if (!index(normalized, program)) return ErrInvalidArgument;
  uint32_t word = selection_.load(std::memory_order_acquire);
  for (;;) {
    // The stored number is the program plus one, so that 0 can mean nothing pending: program 3
    // gives 0x80000004. A later choice replaces one not yet consumed.
    if (word & component::kSelectionProcessingBit) {
      // Audio is running: leave the program for the next block.
      const uint32_t pending =
          component::kSelectionProcessingBit |
          (static_cast<uint32_t>(program + 1) & component::kSelectionPendingMask);
      // A failed exchange reloads the word, so the next turn decides again from the current
      // processing bit.
      if (selection_.compare_exchange_weak(word, pending, std::memory_order_acq_rel)) return {};
    } else {
      // Storing 0 also drops a choice left pending from earlier processing, which this newer one
      // replaces.
      if (selection_.compare_exchange_weak(word, 0, std::memory_order_acq_rel)) {
        applyIndex(program);
        return {};
      }
    }
  }
}

void FactoryPrograms::applyPending(std::span<const process::ParameterChange> changes) {
  uint32_t word = selection_.load(std::memory_order_acquire);
  const uint32_t pending = word & component::kSelectionPendingMask;
  if (pending == 0) return;
  bool hostChoseAnother = false;
  for (const process::ParameterChange& change : changes) {
    // The scan goes on after a different program, because a later change in the same block may
    // still match the pending one.
    if (change.ParamID != list_.ParameterID) continue;
    int32_t program = 0;
    if (!index(change.Value, program)) continue;
    if (static_cast<uint32_t>(program) + 1 == pending) {
      // The host's own change applies the program at its offset.
      selection_.compare_exchange_strong(word, word & component::kSelectionProcessingBit,
                                         std::memory_order_acq_rel);
      return;
    }
    hostChoseAnother = true;
  }
  // The choice stays in the word and is tried again at the next block.
  if (hostChoseAnother) return;
  // The choice is taken out of the word before it is applied. If the controller has stored a newer
  // one meanwhile, the exchange fails and the newer one waits for a later call.
  if (selection_.compare_exchange_strong(word, word & component::kSelectionProcessingBit,
                                         std::memory_order_acq_rel)) {
    applyIndex(static_cast<int32_t>(pending) - 1);
  }
}

}  // namespace orvane::programs
