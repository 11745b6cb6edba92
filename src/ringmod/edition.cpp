#include "ringmod/edition.h"

#include "ringmod/processor.h"

namespace orvane::ringmod {

Edition::Edition(std::string id, std::string name, int32_t channels, bool installer)
    : id_(std::move(id)), name_(std::move(name)), channels_(channels), installer_(installer) {}

plugin::Info Edition::GetInfo() const {
  return plugin::Info{
      .ID = id_, .Name = name_, .Version = "1.0.0", .Vendor = "Quenfel", .Category = "Fx"};
}

std::unique_ptr<plugin::Processor> Edition::CreateProcessor() const {
  auto processor = newProcessor(channels_);
  processor->SetInstaller(installer_);
  return processor;
}

}  // namespace orvane::ringmod
