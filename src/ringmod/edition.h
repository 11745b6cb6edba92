// One edition of the ring modulator: one plug-in class the host sees. The
// editions differ only in channel count and in one look flag of the editor.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/plugin/plugin.h"

namespace orvane::ringmod {

class Edition final : public plugin::Plugin {
 public:
  Edition(std::string id, std::string name, int32_t channels, bool installer);

  plugin::Info GetInfo() const override;
  std::unique_ptr<plugin::Processor> CreateProcessor() const override;

  int32_t channels() const { return channels_; }
  // Selects the alternative editor look of the 2009 edition.
  bool installer() const { return installer_; }

 private:
  std::string id_;
  std::string name_;
  int32_t channels_;
  bool installer_;
};

}  // namespace orvane::ringmod
