// Loads a VST3 bundle exactly as a host does: dlopen the library, look up the
// three entry points, call ModuleEntry, obtain the factory; and undoes it all
// in reverse order on destruction.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "vst3/factory.h"

namespace orvane::host {

// The library inside a bundle folder ("X.vst3" -> "X.vst3/Contents/x86_64-linux/X.so");
// a path to a .so file is taken as it is.
Result<std::string> ResolveModulePath(const std::string& bundle);

struct FactorySummary {
  std::string vendor;
  std::string url;
  std::string email;
  int32_t flags = 0;
};

struct ClassSummary {
  int32_t index = 0;
  std::string cid;  // 32 upper-case hex digits
  std::string name;
  std::string category;
  int32_t cardinality = 0;
  // From getClassInfo2, when the factory answers for IPluginFactory2.
  bool extended = false;
  std::string subCategories;  // joined with '|', e.g. "Fx|Modulation"
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  uint32_t classFlags = 0;
};

class Module {
 public:
  static Result<std::unique_ptr<Module>> Load(const std::string& bundle);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The factory; the module holds one reference to it until destruction.
  vst3::IPluginFactory* factory() const { return factory_; }
  // Gives up the module's own reference early; returns the count release answered.
  uint32_t ReleaseFactory();
  const std::string& path() const { return path_; }

  using ModuleEntryFn = bool (*)(void*);
  using ModuleExitFn = bool (*)();
  using GetPluginFactoryFn = vst3::IPluginFactory* (*)();
  GetPluginFactoryFn getPluginFactory() const { return getPluginFactory_; }

  Result<FactorySummary> Factory() const;
  Result<std::vector<ClassSummary>> Classes() const;

 private:
  Module() = default;
  std::string path_;
  void* handle_ = nullptr;
  ModuleExitFn moduleExit_ = nullptr;
  GetPluginFactoryFn getPluginFactory_ = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
};

// "98B73B3D2A394A928FE5B2D93B61FAD8" from 16 ID bytes.
std::string HexID(const char* bytes);
// The 16 ID bytes of a 32-digit hexadecimal text.
Result<std::string> ParseHexID(std::string_view text);

}  // namespace orvane::host
