/*
 * Describes one edition to the host and makes its processors, each with the edition's channel
 * count and editor look.
 */
#include "ringmod/edition.h"

#include "base/version.h"
#include "ringmod/processor.h"

namespace orvane::ringmod {

Edition::Edition(std::string id, std::string name, int32_t channels, bool installer)
    : id_(std::move(id)), name_(std::move(name)), channels_(channels), installer_(installer) {}

plugin::Info Edition::GetInfo() const {
  // Hosts file the classes by their sub-categories: "Fx|Modulation" puts them under modulation
  // effects.
  return plugin::Info{.ID = id_,
                      .Name = name_,
                      .Version = base::kVersion,
                      .Vendor = "Quenfel",
                      .Category = "Fx|Modulation"};
}

std::unique_ptr<plugin::Processor> Edition::CreateProcessor() const {
  auto processor = newProcessor(channels_);
  // The factory call takes only the channel count, so the look is set here, before the processor
  // is handed to the host.
  processor->SetInstaller(installer_);
  return processor;
}

}  // namespace orvane::ringmod
