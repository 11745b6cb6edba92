/*
 * Turns a bundle path into a running VST3 module and reads its factory's descriptions. Load
 * resolves the path, opens the library, looks up the entry points, runs ModuleEntry and stores the
 * factory in a Module. Each failure after the Module exists simply returns, and its destructor
 * undoes the steps by testing which members are set. Factory and Classes then query the stored
 * factory, and HexID and ParseHexID convert class IDs between 16 raw bytes and text.
 */
#include "module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "vst3/categories.h"
#include "vst3/iids.h"

namespace orvane::host {
namespace {

// stat follows symbolic links, so a linked bundle counts as a directory. A failing stat, whatever
// the cause, reads as "not a directory"; isFile works the same way.
bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Text of a fixed 8-bit field that may lack its terminator.
std::string fieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

// Trailing slashes go first, since otherwise the part after the last slash would be empty.
// "/a/Gain.vst3/" becomes "/a/Gain.vst3", its name is cut to "Gain", and the result is
// "/a/Gain.vst3/Contents/x86_64-linux/Gain.so".
Result<std::string> ResolveModulePath(const std::string& bundle) {
  std::string path = bundle;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!isDirectory(path)) {
    if (isFile(path)) return {path, {}};
    return {{}, Errorf("no bundle or library at %q", bundle)};
  }
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name of 5 characters or fewer leaves nothing in front of ".vst3", so a folder called just
  // ".vst3" is refused; the length test also keeps the subtraction from wrapping.
  if (name.size() <= 5 || name.substr(name.size() - 5) != ".vst3") {
    return {{}, Errorf("%q is not a .vst3 bundle", bundle)};
  }
  name.resize(name.size() - 5);
  std::string library = path + "/Contents/x86_64-linux/" + name + ".so";
  if (!isFile(library)) return {{}, Errorf("%q is not a module directory: no %q", bundle, library)};
  return {library, {}};
}

Result<std::unique_ptr<Module>> Module::Load(const std::string& bundle) {
  auto [path, err] = ResolveModulePath(bundle);
  if (err) return {nullptr, err};
  // Created before dlopen so that the early returns below close the library through the
  // destructor.
  std::unique_ptr<Module> module(new Module());
  module->path_ = path;
  // RTLD_NOW makes an unresolved function fail here with a dlerror text instead of in the middle
  // of a later call. RTLD_LOCAL keeps the module's symbols from satisfying those of libraries
  // loaded later.
  module->handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module->handle_ == nullptr) return {nullptr, Errorf("dlopen %q: %s", path, ::dlerror())};
  auto entry = reinterpret_cast<ModuleEntryFn>(::dlsym(module->handle_, "ModuleEntry"));
  module->moduleExit_ = reinterpret_cast<ModuleExitFn>(::dlsym(module->handle_, "ModuleExit"));
  module->getPluginFactory_ =
      reinterpret_cast<GetPluginFactoryFn>(::dlsym(module->handle_, "GetPluginFactory"));
  if (entry == nullptr || module->moduleExit_ == nullptr || module->getPluginFactory_ == nullptr) {
    return {nullptr, Errorf("%q lacks a VST3 entry point", path)};
  }
  if (!entry(module->handle_)) {
    module->moduleExit_ = nullptr;  // ModuleEntry failed: no exit owed
    return {nullptr, Errorf("%q: ModuleEntry failed", path)};
  }
  // The pointer returned here is the module's one reference, given back by the destructor or
  // ReleaseFactory.
  module->factory_ = module->getPluginFactory_();
  if (module->factory_ == nullptr)
    return {nullptr, Errorf("%q: GetPluginFactory returned null", path)};
  return {std::move(module), {}};
}

// The factory's release runs code inside the library, so it must come before ModuleExit and the
// unmapping. The tests for null cover a partly loaded module and a factory already given up.
Module::~Module() {
  if (factory_) factory_->lpVtbl->release(factory_);
  if (moduleExit_) moduleExit_();
  // ORVANE_HOST_KEEP_MODULES keeps the library mapped, so that a leak report
  // can still name the module's functions.
  if (handle_ && std::getenv("ORVANE_HOST_KEEP_MODULES") == nullptr) ::dlclose(handle_);
}

// Clearing factory_ keeps the destructor from releasing a second time. Factory and Classes use the
// pointer unchecked, so they must not be called afterwards. A repeated call answers 0, the same as
// a release that dropped the last reference.
uint32_t Module::ReleaseFactory() {
  if (factory_ == nullptr) return 0;
  const uint32_t count = factory_->lpVtbl->release(factory_);
  factory_ = nullptr;
  return count;
}

Result<FactorySummary> Module::Factory() const {
  vst3::PFactoryInfo info{};
  const vst3::tresult result = factory_->lpVtbl->getFactoryInfo(factory_, &info);
  if (result != vst3::kResultOk) return {{}, Errorf("getFactoryInfo returned %d", result)};
  return {FactorySummary{fieldText(info.vendor, sizeof info.vendor),
                         fieldText(info.url, sizeof info.url),
                         fieldText(info.email, sizeof info.email), info.flags},
          {}};
}

Result<std::vector<ClassSummary>> Module::Classes() const {
  std::vector<ClassSummary> classes;
  // Hosts read the extended descriptions where the factory offers them.
  void* face = nullptr;
  vst3::IPluginFactory2* factory2 = nullptr;
  // A success code with a null pointer is treated as no extended interface; the classes are then
  // listed with extended left false.
  if (factory_->lpVtbl->queryInterface(factory_, vst3::kIID_IPluginFactory2.data(), &face) ==
          vst3::kResultOk &&
      face != nullptr) {
    factory2 = static_cast<vst3::IPluginFactory2*>(face);
  }
  const int32_t count = factory_->lpVtbl->countClasses(factory_);
  Error err;
  // A count of zero or less gives an empty list. One failing class discards the whole list, and
  // the loop is left by break rather than return so that factory2 is still released below.
  for (int32_t i = 0; i < count && !err; ++i) {
    vst3::PClassInfo info{};
    vst3::tresult result = factory_->lpVtbl->getClassInfo(factory_, i, &info);
    if (result != vst3::kResultOk) {
      err = Errorf("getClassInfo(%d) returned %d", i, result);
      break;
    }
    ClassSummary summary;
    summary.index = i;
    summary.cid = HexID(info.cid);
    summary.name = fieldText(info.name, sizeof info.name);
    summary.category = fieldText(info.category, sizeof info.category);
    summary.cardinality = info.cardinality;
    if (factory2 != nullptr) {
      vst3::PClassInfo2 info2{};
      result = factory2->lpVtbl->getClassInfo2(factory2, i, &info2);
      if (result != vst3::kResultOk) {
        err = Errorf("getClassInfo2(%d) returned %d", i, result);
        break;
      }
      summary.extended = true;
      summary.subCategories = fieldText(info2.subCategories, sizeof info2.subCategories);
      summary.vendor = fieldText(info2.vendor, sizeof info2.vendor);
      summary.version = fieldText(info2.version, sizeof info2.version);
      summary.sdkVersion = fieldText(info2.sdkVersion, sizeof info2.sdkVersion);
      summary.classFlags = info2.classFlags;
    }
    classes.push_back(std::move(summary));
  }
  if (factory2 != nullptr) factory2->lpVtbl->release(factory2);
  if (err) return {{}, err};
  return {classes, {}};
}

std::string HexID(const char* bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Without the unsigned cast, a byte such as 0x98 could be negative and index before kHex. As
    // 152 it gives 152 >> 4 = 9 and 152 & 15 = 8, hence "98".
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

// Accepts both letter cases and keeps the byte order of HexID. The result is 16 bytes long and may
// contain zero bytes, so it must not be handled as a C string.
Result<std::string> ParseHexID(std::string_view text) {
  if (text.size() != 32) return {{}, Errorf("class ID %q must have 32 hexadecimal digits", text)};
  std::string bytes(16, '\0');
  for (size_t i = 0; i < 32; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return {{}, Errorf("class ID %q must have 32 hexadecimal digits", text)};
    // Two digits share a byte, the high one first: for "98" the byte goes from 0 to 9, then to 9 *
    // 16 + 8 = 152.
    bytes[i / 2] = static_cast<char>((bytes[i / 2] << 4) | digit);
  }
  return {bytes, {}};
}

}  // namespace orvane::host
