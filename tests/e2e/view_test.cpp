// The controller's views through the built bundle, as a host asks for them.
#include <gtest/gtest.h>

#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

TEST(ViewTest, TheRingModulatorOffersNoEditorViewYetAndStaysUsable) {
  auto [module, err] = Module::Load(ORVANE_BUNDLE_DIR);
  ASSERT_FALSE(err) << err.Message();
  auto [classes, classesErr] = module->Classes();
  ASSERT_FALSE(classesErr);
  IPluginFactory* factory = module->factory();
  for (const ClassSummary& summary : classes) {
    SCOPED_TRACE(summary.name);
    auto [cid, cidErr] = ParseHexID(summary.cid);
    ASSERT_FALSE(cidErr);
    void* obj = nullptr;
    ASSERT_EQ(
        factory->lpVtbl->createInstance(factory, cid.data(), kIID_IEditController.data(), &obj),
        kResultOk);
    auto* controller = static_cast<IEditController*>(obj);
    // Until the ring modulator has its editor, the host gets no view, and nothing else changes.
    for (const char* name : {"editor", "Editor", "", static_cast<const char*>(nullptr)}) {
      EXPECT_EQ(controller->lpVtbl->createView(controller, name), nullptr)
          << (name ? name : "(null)");
    }
    EXPECT_EQ(controller->lpVtbl->getParameterCount(controller), 2);
    EXPECT_EQ(controller->lpVtbl->release(controller), 0u);
  }
}

}  // namespace
}  // namespace orvane::host
