// What a host pays to scan the module and to make an instance, as a host does it:
//   module/life    dlopen, ModuleEntry, GetPluginFactory, every class created (IComponent),
//                  initialised, terminated and released, the factory released, ModuleExit,
//                  dlclose;
//   instance/life  with the module loaded once, one "Ring Modulator Stereo" instance created,
//                  initialised, terminated and released;
//   instance/held  as a host loading a session: kHeld stereo instances created and initialised
//                  while the others stay alive, then all terminated and released; the time is
//                  per instance, and includes the first touch of every instance's memory;
//   module/dlopen  dlopen and dlclose alone, the part of the first that the loader spends.
// The summary after the run prints instance/module (the target is at most 0.1: an instance costs
// little beside loading the module). The module path may be given as the first argument.
//
// Run with --benchmark_repetitions=N to have the summary use the medians.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "vst3/vst3.h"

namespace {

using namespace orvane::vst3;

using ModuleEntryFn = bool (*)(void*);
using ModuleExitFn = bool (*)();
using GetPluginFactoryFn = IPluginFactory* (*)();

std::string modulePath = ORVANE_MODULE_PATH;

template <class Fn>
Fn symbol(void* library, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(library, name));
}

// One instance of class `cid`: created as IComponent, initialised, terminated, released.
bool instanceLife(IPluginFactory* factory, const char* cid) {
  void* object = nullptr;
  if (factory->lpVtbl->createInstance(factory, cid, kIID_IComponent.data(), &object) != kResultOk) {
    return false;
  }
  auto* component = static_cast<IComponent*>(object);
  const bool ok = component->lpVtbl->initialize(component, nullptr) == kResultOk;
  component->lpVtbl->terminate(component);
  component->lpVtbl->release(component);
  return ok;
}

// A loaded module and its factory for as long as the object lives.
class LoadedModule {
 public:
  LoadedModule() {
    library_ = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return;
    auto entry = symbol<ModuleEntryFn>(library_, "ModuleEntry");
    exit_ = symbol<ModuleExitFn>(library_, "ModuleExit");
    auto getFactory = symbol<GetPluginFactoryFn>(library_, "GetPluginFactory");
    if (entry == nullptr || exit_ == nullptr || getFactory == nullptr || !entry(library_)) {
      exit_ = nullptr;
      return;
    }
    factory_ = getFactory();
  }
  ~LoadedModule() {
    if (factory_ != nullptr) factory_->lpVtbl->release(factory_);
    if (exit_ != nullptr) exit_();
    if (library_ != nullptr) ::dlclose(library_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  IPluginFactory* factory() const { return factory_; }

  // The classes in factory order; none when the module did not load.
  std::vector<PClassInfo> Classes() const {
    if (factory_ == nullptr) return {};
    std::vector<PClassInfo> classes(static_cast<size_t>(factory_->lpVtbl->countClasses(factory_)));
    for (size_t i = 0; i < classes.size(); ++i) {
      factory_->lpVtbl->getClassInfo(factory_, static_cast<int32>(i), &classes[i]);
    }
    return classes;
  }

 private:
  void* library_ = nullptr;
  ModuleExitFn exit_ = nullptr;
  IPluginFactory* factory_ = nullptr;
};

void moduleLife(benchmark::State& state) {
  for (auto _ : state) {
    LoadedModule module;
    if (module.factory() == nullptr) {
      state.SkipWithError("the module does not load");
      break;
    }
    const int32 count = module.factory()->lpVtbl->countClasses(module.factory());
    for (int32 i = 0; i < count; ++i) {
      PClassInfo info{};
      module.factory()->lpVtbl->getClassInfo(module.factory(), i, &info);
      if (!instanceLife(module.factory(), info.cid)) {
        state.SkipWithError("an instance failed");
        break;
      }
    }
  }
}

void dlopenAlone(benchmark::State& state) {
  for (auto _ : state) {
    void* library = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      state.SkipWithError("dlopen failed");
      break;
    }
    ::dlclose(library);
  }
}

// The class ID of "Ring Modulator Stereo" in `classes`; null, with the benchmark skipped, when
// there is none (also when the module did not load).
const char* stereoClass(benchmark::State& state, const std::vector<PClassInfo>& classes) {
  for (const PClassInfo& info : classes) {
    if (std::strcmp(info.name, "Ring Modulator Stereo") == 0) return info.cid;
  }
  state.SkipWithError("the module does not load or has no stereo class");
  return nullptr;
}

void oneInstanceLife(benchmark::State& state) {
  LoadedModule module;
  const std::vector<PClassInfo> classes = module.Classes();
  const char* cid = stereoClass(state, classes);
  if (cid == nullptr) return;
  for (auto _ : state) {
    if (!instanceLife(module.factory(), cid)) {
      state.SkipWithError("the instance failed");
      break;
    }
  }
}

constexpr int kHeld = 50;

void heldInstances(benchmark::State& state) {
  LoadedModule module;
  const std::vector<PClassInfo> classes = module.Classes();
  const char* cid = stereoClass(state, classes);
  if (cid == nullptr) return;
  IPluginFactory* factory = module.factory();
  std::vector<IComponent*> components;
  components.reserve(kHeld);
  for (auto _ : state) {
    for (int i = 0; i < kHeld; ++i) {
      void* object = nullptr;
      if (factory->lpVtbl->createInstance(factory, cid, kIID_IComponent.data(), &object) !=
          kResultOk) {
        break;
      }
      auto* component = static_cast<IComponent*>(object);
      component->lpVtbl->initialize(component, nullptr);
      components.push_back(component);
    }
    for (IComponent* component : components) {
      component->lpVtbl->terminate(component);
      component->lpVtbl->release(component);
    }
    if (components.size() != kHeld) {
      state.SkipWithError("an instance failed");
      break;
    }
    components.clear();
  }
  state.SetItemsProcessed(state.iterations() * kHeld);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 2) return benchmark::ReportUnrecognizedArguments(argc, argv) ? 1 : 0;
  if (argc == 2) modulePath = argv[1];
  benchmark::RegisterBenchmark("module/life", moduleLife)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("module/dlopen", dlopenAlone)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("instance/life", oneInstanceLife)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("instance/held", heldInstances)->Unit(benchmark::kMicrosecond);
  orvane::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double module = reporter.RealTime("module/life");
  const double loader = reporter.RealTime("module/dlopen");
  const double instance = reporter.RealTime("instance/life");
  const double held = reporter.RealTime("instance/held") / kHeld;
  if (module > 0 && instance > 0 && held > 0) {
    std::printf(
        "\nModule life summary (wall time; target: instance/module <= 0.1)\n"
        "module life %.1f us, dlopen+dlclose alone %.1f us; one instance's life %.2f us, "
        "%.2f us each of %d held ones\n"
        "instance/module %.4f, held instance/module %.4f\n",
        module, loader, instance, held, kHeld, instance / module, held / module);
  }
  return 0;
}
