// A plug-in class of the bridge tests: its ID and name are `id`, and every instance gets a
// fresh processor of type P.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "runtime/plugin/plugin.h"

namespace orvane::bridge::testsupport {

template <class P>
class TestPlugin final : public plugin::Plugin {
 public:
  explicit TestPlugin(std::string id) : id_(std::move(id)) {}
  plugin::Info GetInfo() const override { return {.ID = id_, .Name = id_}; }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<P>();
  }

 private:
  std::string id_;
};

}  // namespace orvane::bridge::testsupport
