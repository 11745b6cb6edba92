/*
 * Supplies default processor behaviour, handing setup and activation to the derived class's
 * optional hooks and returning their errors unchanged.
 */
#include "runtime/plugin/base_processor.h"

#include <utility>

#include "runtime/bus/builder.h"
#include "runtime/bus/configuration.h"
#include "runtime/param/registry.h"

namespace orvane::plugin {

BaseProcessor::BaseProcessor(std::shared_ptr<bus::Configuration> buses)
    : params(param::NewRegistry()),
      buses(buses ? std::move(buses) : std::make_shared<bus::Configuration>(bus::Stereo())) {}

BaseProcessor::~BaseProcessor() = default;

Error BaseProcessor::Initialize(double sampleRate, int32_t maxBlockSize) {
  // Stored before the hook runs, so the hook can already call SampleRate(); the new rate stays
  // even if the hook fails.
  this->sampleRate.store(sampleRate, std::memory_order_relaxed);
  if (onInitialize) return onInitialize(sampleRate, maxBlockSize);
  return {};
}

Error BaseProcessor::SetActive(bool active) {
  if (!active && onReset) onReset();
  if (onSetActive) return onSetActive(active);
  return {};
}

}  // namespace orvane::plugin
