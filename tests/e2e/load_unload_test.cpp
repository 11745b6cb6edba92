// The bundle loaded, used and unloaded a hundred times in one process, as scanning hosts do:
// dlopen, ModuleEntry, instances of all four classes through every face, a processing run with
// automation and a program change, state saved and loaded, the editor opened in a host window
// on a private X server and closed, every reference released, ModuleExit, dlclose. After each cycle the library must be gone from the address space (so
// every cycle runs the module's start-up and clean-up again), no descriptor or thread may be
// left, and the test runs under LeakSanitizer, which reports whatever a cycle left allocated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "component_handler.h"
#include "editor_host.h"
#include "host_faults.h"
#include "host_stream.h"
#include "module.h"
#include "vst3/vst3.h"
#include "xvfb.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

constexpr int kCycles = 100;

bool mapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

// Entries of a /proc/self folder: open descriptors ("fd") or threads ("task").
size_t entries(const char* folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(std::string("/proc/self/") + folder)) {
    ++count;
  }
  return count;
}

struct Edition {
  const char* cid;
  int32 channels;
};
constexpr Edition kEditions[] = {{kMono, 1}, {kStereo, 2}, {kQuad, 4}, {kMono2009, 1}};

// Asks the factory for an instance through each face and releases it at once.
void createThroughEveryFace(IPluginFactory* factory, const char* cidHex) {
  const Tuid* faces[] = {&kIID_FUnknown,        &kIID_IPluginBase,     &kIID_IComponent,
                         &kIID_IAudioProcessor, &kIID_IEditController, &kIID_IUnitInfo};
  auto [cid, err] = ParseHexID(cidHex);
  ASSERT_FALSE(err);
  for (const Tuid* iid : faces) {
    void* object = nullptr;
    ASSERT_EQ(factory->lpVtbl->createInstance(factory, cid.data(), iid->data(), &object),
              kResultOk);
    auto* unknown = static_cast<FUnknown*>(object);
    ASSERT_EQ(unknown->lpVtbl->release(unknown), 0u);
  }
}

// One instance as a host uses it from start to end; its editor is shown on `display` unless
// that is empty.
void useAsAHostDoes(IPluginFactory* factory, const Edition& edition, const std::string& display) {
  Faces f = Faces::Create(factory, edition.cid);
  ASSERT_NE(f.units, nullptr);
  ComponentHandler handler;
  ASSERT_EQ(f.component->lpVtbl->initialize(f.component, nullptr), kResultOk);
  ASSERT_EQ(f.controller->lpVtbl->setComponentHandler(f.controller, handler.face()), kResultOk);
  ASSERT_TRUE(f.Start(48000, 256));
  for (int i = 0; i < 4; ++i) {
    GuardedBlock block({edition.channels}, {edition.channels}, 256);
    block.changes.AddPoint(kFrequency, 64 * i, 0.25 * i);
    if (i == 2) block.changes.AddPoint(kProgram, 100, 1.0);
    block.events.Add(EventList::NoteOn(10, 0, 60, 1.0f));
    ASSERT_EQ(f.Process(block.Data()), kResultOk);
    ASSERT_EQ(block.Damage(), "");
  }
  HostStream saved;
  ASSERT_EQ(f.component->lpVtbl->getState(f.component, saved.face()), kResultOk);
  HostStream forComponent(saved.bytes()), forController(saved.bytes());
  ASSERT_EQ(f.component->lpVtbl->setState(f.component, forComponent.face()), kResultOk);
  ASSERT_EQ(f.controller->lpVtbl->setComponentState(f.controller, forController.face()), kResultOk);
  String128 text = {};
  ASSERT_EQ(f.controller->lpVtbl->getParamStringByValue(f.controller, kFrequency, 0.5, text),
            kResultOk);
  ASSERT_EQ(f.units->lpVtbl->getProgramName(f.units, 0, 1, text), kResultOk);
  if (!display.empty()) {
    IPlugView* view = f.controller->lpVtbl->createView(f.controller, ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto [host, openErr] = EditorHost::Open(view, "load and unload", 0, display);
    view->lpVtbl->release(view);
    ASSERT_FALSE(openErr) << openErr.Message();
    host->Run(0);
  }
  f.Stop();
  ASSERT_EQ(f.component->lpVtbl->terminate(f.component), kResultOk);
  ASSERT_EQ(f.ReleaseAll(), 0u);
  EXPECT_EQ(handler.References(), 0) << "the final release gives the component handler back";
}

TEST(LoadUnloadTest, AHundredCyclesLeaveNothingBehind) {
  auto [path, err] = ResolveModulePath(ORVANE_BUNDLE_DIR);
  ASSERT_FALSE(err) << err.Message();
  ASSERT_FALSE(mapped(path));
  // Kept mapped, a leak report can name the module's functions; the unmapping is then not
  // checked.
  const bool keep = std::getenv("ORVANE_HOST_KEEP_MODULES") != nullptr;
  // The editors go to an X server of the test's own; without Xvfb the cycles leave them out.
  ui::testing::XvfbServer server;
  std::string display, startError;
  if (ui::testing::XvfbServer::Available() && server.Start("640x480x24", startError)) {
    display = server.Display();
    server.Export();  // the module's editor connects to DISPLAY
  }
  ASSERT_TRUE(startError.empty()) << startError;
  const size_t descriptors = entries("fd");
  const size_t threads = entries("task");
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    {
      auto [module, loadErr] = Module::Load(ORVANE_BUNDLE_DIR);
      ASSERT_FALSE(loadErr) << loadErr.Message();
      for (const Edition& edition : kEditions) {
        createThroughEveryFace(module->factory(), edition.cid);
        useAsAHostDoes(module->factory(), edition, display);
      }
      // The harness gives up the factory, calls ModuleExit and closes the library.
      EXPECT_EQ(module->ReleaseFactory(), 0u);
    }
    if (!keep) {
      ASSERT_FALSE(mapped(path)) << "the library stayed loaded after dlclose";
    }
  }
  EXPECT_EQ(entries("fd"), descriptors) << "descriptors left open";
  EXPECT_EQ(entries("task"), threads) << "threads left running";
}

}  // namespace
}  // namespace orvane::host::faults
