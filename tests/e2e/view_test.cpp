// The controller's views through the built bundle, as a host asks for them.
#include <gtest/gtest.h>

#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

// Every class the bundle lists is created as an edit controller, so a listed class that cannot act
// as one fails here. The view and the controller are both released within each pass.
TEST(ViewTest, TheRingModulatorOffersItsEditorViewAtItsLogicalSize) {
  auto [module, err] = Module::Load(ORVANE_BUNDLE_DIR);
  ASSERT_FALSE(err) << err.Message();
  auto [classes, classesErr] = module->Classes();
  ASSERT_FALSE(classesErr);
  IPluginFactory* factory = module->factory();
  for (const ClassSummary& summary : classes) {
    SCOPED_TRACE(summary.name);
    // The summary carries the class id as hex text, while createInstance reads raw bytes, so it
    // has to be parsed first.
    auto [cid, cidErr] = ParseHexID(summary.cid);
    ASSERT_FALSE(cidErr);
    void* obj = nullptr;
    ASSERT_EQ(
        factory->lpVtbl->createInstance(factory, cid.data(), kIID_IEditController.data(), &obj),
        kResultOk);
    auto* controller = static_cast<IEditController*>(obj);
    // The view name must match "editor" exactly: another letter case, an empty string and a null
    // pointer all give no view.
    for (const char* name : {"Editor", "", static_cast<const char*>(nullptr)}) {
      EXPECT_EQ(controller->lpVtbl->createView(controller, name), nullptr)
          << (name ? name : "(null)");
    }
    IPlugView* view = controller->lpVtbl->createView(controller, "editor");
    ASSERT_NE(view, nullptr);
    // The 2009 edition's picture is one row taller.
    const bool installer = summary.name == "Ring Modulator Mono (2009)";
    ViewRect rect{};
    ASSERT_EQ(view->lpVtbl->getSize(view, &rect), kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 147);
    EXPECT_EQ(rect.bottom, installer ? 130 : 129);
    EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, "X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, "HWND"), kResultFalse);
    EXPECT_EQ(view->lpVtbl->canResize(view), kResultFalse);
    // A returned count of 0 shows that nothing else still holds the view. The controller must
    // outlive it, as the next line still queries it.
    EXPECT_EQ(view->lpVtbl->release(view), 0u);
    EXPECT_EQ(controller->lpVtbl->getParameterCount(controller), 2);
    EXPECT_EQ(controller->lpVtbl->release(controller), 0u);
  }
}

}  // namespace
}  // namespace orvane::host
