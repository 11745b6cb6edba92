// One instance's factory programs: the program-change parameter in the
// processor's registry, and the lock-free hand-over that decides on which
// thread a program is applied (the controller's while audio is not being
// processed, the audio thread's while it is).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "base/error.h"
#include "runtime/component/program_list.h"
#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/factory_programs.h"
#include "runtime/process/change_store.h"

namespace orvane::programs {

class FactoryPrograms final : public component::ProgramList {
 public:
  const plugin::FactoryProgramList& List() const { return list_; }
  param::Parameter& Parameter() const { return *parameter_; }

  uint32_t ParameterID() const override { return list_.ParameterID; }
  Error SelectFromController(double normalized) override;
  std::atomic<uint32_t>& Selection() override { return selection_; }

  // The program for a normalised value of the program-change parameter;
  // false for NaN and infinities.
  bool index(double normalized, int32_t& program) const override;
  // Applies `program` unless it is already the current one, then shows it
  // in the program-change parameter.
  void applyIndex(int32_t program) override;
  // Audio thread, once per block before rendering: applies a program chosen
  // on the controller while processing, unless the block's own changes
  // select it (then the host's change applies it at its offset) or select
  // another one (then it waits for a block without a program change).
  void applyPending(std::span<const process::ParameterChange> changes) override;

 private:
  friend Result<std::unique_ptr<FactoryPrograms>> newFactoryPrograms(
      plugin::FactoryProgramProvider& provider, const std::shared_ptr<param::Registry>& registry);
  FactoryPrograms() = default;

  plugin::FactoryProgramList list_;
  std::shared_ptr<param::Parameter> parameter_;
  std::function<void(int32_t)> apply_;
  // Bit 31: processing is on (set and cleared by the component's
  // SetProcessing). Bits 0-30: pending program + 1, written by the controller
  // thread and consumed by the audio thread. Only single atomic operations
  // change it; acq_rel so that a program's parameter values travel with it.
  std::atomic<uint32_t> selection_{0};
};

// Builds the programs of `provider` and adds the program-change parameter
// ("Program", a list with flag kIsProgramChange) to `registry`.
Result<std::unique_ptr<FactoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, const std::shared_ptr<param::Registry>& registry);

}  // namespace orvane::programs
