#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "module.h"
#include "vst3/iids.h"

namespace orvane::host {
namespace {

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    ASSERT_FALSE(err) << err.Message();
    module = std::move(loaded);
    factory = module->factory();
  }
  std::unique_ptr<Module> module;
  vst3::IPluginFactory* factory = nullptr;
};

TEST_F(FactoryTest, ReportsTheVendor) {
  vst3::PFactoryInfo info;
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory, &info), vst3::kResultOk);
  EXPECT_STREQ(info.vendor, "Quenfel");
  EXPECT_STREQ(info.email, "");
  EXPECT_GT(std::strlen(info.url), 0u);
  EXPECT_EQ(info.flags, vst3::PFactoryInfo::kUnicode);
  // Fields are zero-padded to their end.
  for (size_t i = std::strlen(info.vendor); i < sizeof info.vendor; ++i)
    ASSERT_EQ(info.vendor[i], 0);
  for (size_t i = 0; i < sizeof info.email; ++i) ASSERT_EQ(info.email[i], 0);
}

TEST_F(FactoryTest, EnumeratesTheFourClassesInOrder) {
  struct Want {
    const char* cid;
    const char* name;
  };
  const Want want[] = {
      {"98B73B3D2A394A928FE5B2D93B61FAD8", "Ring Modulator Mono"},
      {"4D4BAC7C727342839CD087E82BED220B", "Ring Modulator Stereo"},
      {"E2D4C8BB9474429B96C32A4E41410604", "Ring Modulator Quad"},
      {"9750C06952F543679BDFC4F7BB8D4B08", "Ring Modulator Mono (2009)"},
  };
  ASSERT_EQ(factory->lpVtbl->countClasses(factory), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(want[i].name);
    vst3::PClassInfo info;
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(factory->lpVtbl->getClassInfo(factory, i, &info), vst3::kResultOk);
    EXPECT_EQ(HexID(info.cid), want[i].cid);
    EXPECT_STREQ(info.name, want[i].name);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_EQ(info.cardinality, vst3::PClassInfo::kManyInstances);
  }
}

TEST_F(FactoryTest, OutOfRangeClassInfoIsFalseAndAllZero) {
  for (int index : {4, -1, 1000}) {
    SCOPED_TRACE(index);
    vst3::PClassInfo info;
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(factory->lpVtbl->getClassInfo(factory, index, &info), vst3::kResultFalse);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    for (size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
  EXPECT_EQ(factory->lpVtbl->getClassInfo(factory, 0, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(factory->lpVtbl->getFactoryInfo(factory, nullptr), vst3::kInvalidArgument);
}

TEST_F(FactoryTest, SharesOneFactoryAndCountsReferences) {
  // The module holds one reference; two more calls share the same object.
  vst3::IPluginFactory* again = module->getPluginFactory()();
  EXPECT_EQ(again, factory);
  EXPECT_EQ(factory->lpVtbl->addRef(factory), 3u);
  EXPECT_EQ(factory->lpVtbl->release(factory), 2u);
  EXPECT_EQ(again->lpVtbl->release(again), 1u);
}

TEST_F(FactoryTest, FinalReleaseMakesTheNextCallCreateAFreshFactory) {
  vst3::IPluginFactory* first = module->getPluginFactory()();
  vst3::IPluginFactory* second = module->getPluginFactory()();
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->lpVtbl->release(first), 2u);
  EXPECT_EQ(second->lpVtbl->release(second), 1u);
  // Dropping the last reference frees the factory...
  EXPECT_EQ(module->ReleaseFactory(), 0u);
  // ...so the next call builds a new one that works and counts from 1.
  vst3::IPluginFactory* fresh = module->getPluginFactory()();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->lpVtbl->countClasses(fresh), 4);
  EXPECT_EQ(fresh->lpVtbl->addRef(fresh), 2u);
  EXPECT_EQ(fresh->lpVtbl->release(fresh), 1u);
  EXPECT_EQ(fresh->lpVtbl->release(fresh), 0u);
}

TEST_F(FactoryTest, AnswersQueryInterfaceForItsOwnInterfacesOnly) {
  struct Case {
    const char* name;
    const vst3::Tuid& iid;
    vst3::tresult result;
  };
  const Case cases[] = {
      {"FUnknown", vst3::kIID_FUnknown, vst3::kResultOk},
      {"IPluginFactory", vst3::kIID_IPluginFactory, vst3::kResultOk},
      {"IPluginFactory2", vst3::kIID_IPluginFactory2, vst3::kNoInterface},
      {"IPluginFactory3", vst3::kIID_IPluginFactory3, vst3::kNoInterface},
      {"IComponent", vst3::kIID_IComponent, vst3::kNoInterface},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->lpVtbl->queryInterface(factory, c.iid.data(), &obj), c.result);
    if (c.result == vst3::kResultOk) {
      EXPECT_EQ(obj, factory);
      EXPECT_EQ(factory->lpVtbl->release(factory), 1u);
    } else {
      EXPECT_EQ(obj, nullptr);
    }
  }
}

TEST(Bundle, ModuleInfoListsTheSameClasses) {
  std::ifstream file(std::string(ORVANE_BUNDLE_DIR) + "/Contents/Resources/moduleinfo.json");
  ASSERT_TRUE(file) << "moduleinfo.json is missing";
  std::stringstream text;
  text << file.rdbuf();
  const std::string json = text.str();
  for (const char* expected :
       {"\"Name\": \"Ring Modulator\"", "\"Vendor\": \"Quenfel\"", "\"E-Mail\": \"\"",
        "\"CID\": \"98B73B3D2A394A928FE5B2D93B61FAD8\"",
        "\"CID\": \"4D4BAC7C727342839CD087E82BED220B\"",
        "\"CID\": \"E2D4C8BB9474429B96C32A4E41410604\"",
        "\"CID\": \"9750C06952F543679BDFC4F7BB8D4B08\"", "\"Name\": \"Ring Modulator Mono (2009)\"",
        "\"Cardinality\": 2147483647", "\"Category\": \"Audio Module Class\""}) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected;
  }
}

TEST(Bundle, RejectsPathsThatAreNotModules) {
  EXPECT_TRUE(Module::Load("/nonexistent/X.vst3").error);
  EXPECT_EQ(Module::Load("/tmp").error.Message(), "\"/tmp\" is not a .vst3 bundle");
}

}  // namespace
}  // namespace orvane::host
