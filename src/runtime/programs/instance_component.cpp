/*
 * Wraps a new processor in a component and, if the processor also provides factory programs,
 * attaches their list. A failure at any step returns null and releases what was built so far.
 */
#include "runtime/programs/instance_component.h"

#include "base/log.h"
#include "runtime/plugin/factory_programs.h"
#include "runtime/programs/factory_programs.h"

namespace orvane::programs {

std::unique_ptr<component::componentImpl> NewInstanceComponent(const plugin::Plugin& plugin) {
  std::unique_ptr<plugin::Processor> processor = plugin.CreateProcessor();
  if (!processor) return nullptr;
  // Ownership moves into the component on the next line, so this pointer is kept to reach the
  // processor afterwards.
  plugin::Processor* view = processor.get();
  std::unique_ptr<component::componentImpl> made = component::newComponent(std::move(processor));
  if (!made) return nullptr;
  // Programs are optional: a processor without this interface gets a component with no list set.
  if (auto* provider = dynamic_cast<plugin::FactoryProgramProvider*>(view)) {
    auto [programs, err] = newFactoryPrograms(*provider, view->GetParameters());
    if (err) {
      base::WriteStderr("orvane: " + err.Message() + "\n");
      return nullptr;
    }
    made->SetPrograms(std::move(programs));
  }
  return made;
}

}  // namespace orvane::programs
