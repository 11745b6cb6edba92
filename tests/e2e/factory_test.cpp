/*
 * Loads the plug-in bundle and calls its factory through the raw function tables, as a VST 3 host
 * does, then compares the answers with fixed lists and with the bundle's moduleinfo.json.
 * FactoryTest loads the module anew for each test, and the reference counts the tests expect start
 * from the one reference that module holds. The field-by-field test turns both the binary records
 * and the JSON into text through char8Field, char16Field and member, so that they can be compared
 * directly. The Bundle tests work without the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "json_reader.h"
#include "module.h"
#include "vst3/iids.h"

namespace orvane::host {
namespace {

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use module
    // and factory without checking them.
    ASSERT_FALSE(err) << err.Message();
    module = std::move(loaded);
    factory = module->factory();
  }
  std::unique_ptr<Module> module;
  // Borrowed from module, which owns the reference behind it. It dangles once ReleaseFactory has
  // returned 0.
  vst3::IPluginFactory* factory = nullptr;
};

TEST_F(FactoryTest, ReportsTheVendor) {
  vst3::PFactoryInfo info;
  // The nonzero fill gives the padding checks their meaning: without it, bytes the factory never
  // wrote could be zero by chance.
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory, &info), vst3::kResultOk);
  EXPECT_STREQ(info.vendor, "Quenfel");
  EXPECT_STREQ(info.email, "");
  EXPECT_GT(std::strlen(info.url), 0u);
  // The whole value is compared, so an additional flag would fail the test too.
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
  // The position in this array is the index passed to getClassInfo, so a changed order fails even
  // when the same four classes are present.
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
  // With four classes, 4 is the first index past the end, -1 tests the lower bound and 1000 lies
  // far outside.
  for (int index : {4, -1, 1000}) {
    SCOPED_TRACE(index);
    vst3::PClassInfo info;
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(factory->lpVtbl->getClassInfo(factory, index, &info), vst3::kResultFalse);
    // Going over the record as raw bytes covers each field to its end, including what follows a
    // string's terminating zero.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    for (size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
  // Index 0 is valid, so the null pointer is the only thing the factory can object to here.
  EXPECT_EQ(factory->lpVtbl->getClassInfo(factory, 0, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(factory->lpVtbl->getFactoryInfo(factory, nullptr), vst3::kInvalidArgument);
}

TEST_F(FactoryTest, SharesOneFactoryAndCountsReferences) {
  // The module holds one reference; two more calls share the same object.
  vst3::IPluginFactory* again = module->getPluginFactory()();
  EXPECT_EQ(again, factory);
  // The module's reference and the one from the call above make 2, so addRef answers 3. The two
  // releases bring the count back to the module's own 1, which the module still needs when it is
  // torn down.
  EXPECT_EQ(factory->lpVtbl->addRef(factory), 3u);
  EXPECT_EQ(factory->lpVtbl->release(factory), 2u);
  EXPECT_EQ(again->lpVtbl->release(again), 1u);
}

TEST_F(FactoryTest, FinalReleaseMakesTheNextCallCreateAFreshFactory) {
  vst3::IPluginFactory* first = module->getPluginFactory()();
  vst3::IPluginFactory* second = module->getPluginFactory()();
  ASSERT_EQ(first, second);
  // Two calls on top of the module's reference make 3, so these releases answer 2 and 1.
  EXPECT_EQ(first->lpVtbl->release(first), 2u);
  EXPECT_EQ(second->lpVtbl->release(second), 1u);
  // Dropping the last reference frees the factory...
  EXPECT_EQ(module->ReleaseFactory(), 0u);
  // ...so the next call builds a new one that works and counts from 1.
  vst3::IPluginFactory* fresh = module->getPluginFactory()();
  // The new pointer is not compared with the old one, since the allocator may hand out the same
  // address again. From here on only fresh may be used; factory, first and second point to the
  // freed object.
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->lpVtbl->countClasses(fresh), 4);
  EXPECT_EQ(fresh->lpVtbl->addRef(fresh), 2u);
  EXPECT_EQ(fresh->lpVtbl->release(fresh), 1u);
  // The module gave up its reference above, so this test is the sole owner and has to free the
  // fresh factory itself.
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
      {"IPluginFactory2", vst3::kIID_IPluginFactory2, vst3::kResultOk},
      {"IPluginFactory3", vst3::kIID_IPluginFactory3, vst3::kResultOk},
      {"IComponent", vst3::kIID_IComponent, vst3::kNoInterface},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null start value shows whether a refused query really stores null in the output
    // pointer.
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->lpVtbl->queryInterface(factory, c.iid.data(), &obj), c.result);
    if (c.result == vst3::kResultOk) {
      // The accepted interfaces share one address, which other tests here rely on when they cast
      // factory to IPluginFactory3. The release answering 1 proves that the query added exactly
      // one reference.
      EXPECT_EQ(obj, factory);
      EXPECT_EQ(factory->lpVtbl->release(factory), 1u);
    } else {
      EXPECT_EQ(obj, nullptr);
    }
  }
}

// Text of a fixed 8-bit field, which must end in a zero byte followed by zero bytes only.
std::string char8Field(const char* field, size_t size) {
  // strnlen stops at the field's size, so an unterminated field is not read past its end; length
  // then equals size and the next check fails.
  const size_t length = strnlen(field, size);
  // EXPECT is used because ASSERT returns without a value and does not compile in a function that
  // returns a string.
  EXPECT_LT(length, size) << "no terminating zero";
  for (size_t i = length; i < size; ++i) EXPECT_EQ(field[i], 0) << "byte " << i;
  return std::string(field, length);
}

// UTF-8 text of a fixed UTF-16 field, with the same demands on its end.
std::string char16Field(const vst3::char16* field, size_t units) {
  std::u16string text;
  for (size_t i = 0; i < units && field[i] != 0; ++i) text += field[i];
  EXPECT_LT(text.size(), units) << "no terminating zero";
  for (size_t i = text.size(); i < units; ++i) EXPECT_EQ(field[i], 0) << "unit " << i;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
      // Joins a surrogate pair, and ++i consumes its second half. For D83D DE00: 0x3D << 10 is
      // 0xF400, plus 0x10000 is 0x1F400, plus 0x200 is 0x1F600. A high surrogate in last place has
      // no partner and goes through the three-byte branch as it is.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      // The shift binds tighter than & and |. For 0xE9 the lead byte is 0xC0 | 3 = 0xC3 and the
      // second is 0x80 | 0x29 = 0xA9.
      out += {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
    } else if (code < 0x10000) {
      out += {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
              static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      out +=
          {static_cast<char>(0xF0 | code >> 18), static_cast<char>(0x80 | (code >> 12 & 0x3F)),
           static_cast<char>(0x80 | (code >> 6 & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
    }
  }
  return out;
}

testsupport::JsonValue readModuleInfo() {
  std::ifstream file(std::string(ORVANE_BUNDLE_DIR) + "/Contents/Resources/moduleinfo.json");
  // A missing file is recorded as a failure, but the function goes on and parses an empty text, so
  // a parse error may be reported as well.
  EXPECT_TRUE(file) << "moduleinfo.json is missing";
  std::stringstream text;
  text << file.rdbuf();
  auto [json, err] = testsupport::ParseJson(text.str());
  EXPECT_FALSE(err) << err.Message();
  return json;
}

// A member of a moduleinfo class as text: strings as they are, numbers as written, a list of
// strings joined with '|' as the sub-categories field joins them.
std::string member(const testsupport::JsonValue& object, const char* key) {
  const testsupport::JsonValue* value = object.Find(key);
  if (value == nullptr) {
    // Records the failure and returns an empty text, so the remaining fields are still compared.
    ADD_FAILURE() << "no member " << key;
    return "";
  }
  if (value->kind != testsupport::JsonValue::Kind::Array) return value->text;
  std::string joined;
  // The separator goes in only when something is already there: the items Fx and Modulation give
  // "Fx|Modulation", and an empty list gives an empty text.
  for (const auto& item : value->items) joined += (joined.empty() ? "" : "|") + item.text;
  return joined;
}

// A host that scans moduleinfo.json and a host that loads the module must see the same classes:
// every field of getClassInfo2 and getClassInfoUnicode against the file, for every class.
TEST_F(FactoryTest, ExtendedClassInfoMatchesModuleInfoFieldByField) {
  // Each successful query adds a reference to the factory. Both are given back at the end of the
  // test; otherwise the factory would outlive the module's own reference.
  void* face2 = nullptr;
  void* face3 = nullptr;
  ASSERT_EQ(factory->lpVtbl->queryInterface(factory, vst3::kIID_IPluginFactory2.data(), &face2),
            vst3::kResultOk);
  ASSERT_EQ(factory->lpVtbl->queryInterface(factory, vst3::kIID_IPluginFactory3.data(), &face3),
            vst3::kResultOk);
  auto* factory2 = static_cast<vst3::IPluginFactory2*>(face2);
  auto* factory3 = static_cast<vst3::IPluginFactory3*>(face3);

  const testsupport::JsonValue json = readModuleInfo();
  EXPECT_EQ(member(json, "Version"), ORVANE_PROJECT_VERSION);
  const testsupport::JsonValue* classes = json.Find("Classes");
  ASSERT_NE(classes, nullptr);
  // These fatal checks protect the loop below, which indexes the JSON list without a bounds check.
  ASSERT_EQ(classes->items.size(), 4u);
  ASSERT_EQ(factory3->lpVtbl->countClasses(factory3), 4);

  for (int i = 0; i < 4; ++i) {
    // Entries are paired by position, so the file must list the classes in the factory's order.
    const testsupport::JsonValue& entry = classes->items[static_cast<size_t>(i)];
    SCOPED_TRACE(member(entry, "Name"));
    vst3::PClassInfo2 info2;
    std::memset(&info2, 0xAB, sizeof info2);
    ASSERT_EQ(factory2->lpVtbl->getClassInfo2(factory2, i, &info2), vst3::kResultOk);
    vst3::PClassInfoW infoW;
    std::memset(&infoW, 0xAB, sizeof infoW);
    ASSERT_EQ(factory3->lpVtbl->getClassInfoUnicode(factory3, i, &infoW), vst3::kResultOk);

    struct Field {
      const char* key;
      std::string fromInfo2;
      std::string fromInfoW;
    };
    // Building this table already runs the termination and padding checks inside the helpers. In
    // PClassInfoW the name, vendor and version texts are UTF-16, while the category and
    // sub-categories stay 8-bit, hence the mix of helpers in the last column.
    const Field fields[] = {
        {"CID", HexID(info2.cid), HexID(infoW.cid)},
        {"Category", char8Field(info2.category, sizeof info2.category),
         char8Field(infoW.category, sizeof infoW.category)},
        {"Name", char8Field(info2.name, sizeof info2.name),
         char16Field(infoW.name, std::size(infoW.name))},
        {"Vendor", char8Field(info2.vendor, sizeof info2.vendor),
         char16Field(infoW.vendor, std::size(infoW.vendor))},
        {"Version", char8Field(info2.version, sizeof info2.version),
         char16Field(infoW.version, std::size(infoW.version))},
        {"SDKVersion", char8Field(info2.sdkVersion, sizeof info2.sdkVersion),
         char16Field(infoW.sdkVersion, std::size(infoW.sdkVersion))},
        {"Sub Categories", char8Field(info2.subCategories, sizeof info2.subCategories),
         char8Field(infoW.subCategories, sizeof infoW.subCategories)},
        {"Class Flags", std::to_string(info2.classFlags), std::to_string(infoW.classFlags)},
        {"Cardinality", std::to_string(info2.cardinality), std::to_string(infoW.cardinality)},
    };
    for (const Field& field : fields) {
      SCOPED_TRACE(field.key);
      EXPECT_EQ(field.fromInfo2, member(entry, field.key));
      EXPECT_EQ(field.fromInfoW, member(entry, field.key));
    }
    // The values hosts file the classes by.
    EXPECT_EQ(member(entry, "Sub Categories"), "Fx|Modulation");
    // The loop above only shows that file and factory agree. Fixed values also catch a mistake
    // that both share.
    EXPECT_EQ(member(entry, "Version"), ORVANE_PROJECT_VERSION);
    EXPECT_EQ(member(entry, "SDKVersion"), "VST 3.7.13");
    EXPECT_EQ(member(entry, "Vendor"), "Quenfel");
  }
  factory2->lpVtbl->release(factory2);
  factory3->lpVtbl->release(factory3);
}

TEST_F(FactoryTest, OutOfRangeExtendedClassInfoIsFalseAndAllZero) {
  // A plain cast is enough because the query test shows one address for these interfaces. It takes
  // no reference, so there is nothing to release.
  auto* factory3 = reinterpret_cast<vst3::IPluginFactory3*>(factory);
  auto allZero = [](const void* record, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    for (size_t i = 0; i < size; ++i) {
      if (bytes[i] != 0) return false;
    }
    return true;
  };
  for (int index : {4, -1, 1000}) {
    SCOPED_TRACE(index);
    vst3::PClassInfo2 info2;
    std::memset(&info2, 0xAB, sizeof info2);
    EXPECT_EQ(factory3->lpVtbl->getClassInfo2(factory3, index, &info2), vst3::kResultFalse);
    EXPECT_TRUE(allZero(&info2, sizeof info2));
    vst3::PClassInfoW infoW;
    std::memset(&infoW, 0xAB, sizeof infoW);
    EXPECT_EQ(factory3->lpVtbl->getClassInfoUnicode(factory3, index, &infoW), vst3::kResultFalse);
    EXPECT_TRUE(allZero(&infoW, sizeof infoW));
  }
  EXPECT_EQ(factory3->lpVtbl->getClassInfo2(factory3, 0, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(factory3->lpVtbl->getClassInfoUnicode(factory3, 0, nullptr), vst3::kInvalidArgument);
}

// A context object of the host that counts its references.
struct CountedContext {
  // Must stay the first member: the factory receives the address of face, and of() casts that
  // address back to the whole object.
  vst3::FUnknown face;
  // The 1 stands for the test's own reference, so a count of 2 means the factory holds exactly
  // one. The objects live on the stack, and release therefore counts without deleting.
  std::atomic<int> refs{1};

  static CountedContext* of(vst3::FUnknown* self) {
    return reinterpret_cast<CountedContext*>(self);
  }
  // Refuses each interface it is asked for, so the factory has to accept a context that offers
  // nothing more.
  static vst3::tresult queryInterface(vst3::FUnknown*, const vst3::TUID, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 addRef(vst3::FUnknown* self) { return ++of(self)->refs; }
  static vst3::uint32 release(vst3::FUnknown* self) { return --of(self)->refs; }
  // The entries must keep the order of the FUnknown table: query, add, release.
  static constexpr vst3::FUnknownVtbl kVtbl = {queryInterface, addRef, release};

  CountedContext() : face{&kVtbl} {}
};

// The factory keeps the host's context for later use with a reference of its own, gives it up
// when another context (or none) replaces it, and releases the one it holds when it is freed.
TEST_F(FactoryTest, KeepsTheHostContextUntilReplacedOrFreed) {
  auto* factory3 = reinterpret_cast<vst3::IPluginFactory3*>(factory);
  CountedContext first;
  CountedContext second;
  EXPECT_EQ(factory3->lpVtbl->setHostContext(factory3, &first.face), vst3::kResultOk);
  EXPECT_EQ(first.refs, 2);
  EXPECT_EQ(factory3->lpVtbl->setHostContext(factory3, &second.face), vst3::kResultOk);
  EXPECT_EQ(first.refs, 1);
  EXPECT_EQ(second.refs, 2);
  EXPECT_EQ(factory3->lpVtbl->setHostContext(factory3, nullptr), vst3::kResultOk);
  EXPECT_EQ(second.refs, 1);

  EXPECT_EQ(factory3->lpVtbl->setHostContext(factory3, &first.face), vst3::kResultOk);
  // Another owner of the factory: the context stays while any reference to the factory lives.
  factory3->lpVtbl->addRef(factory3);
  // The module's reference and the extra one make 2, so dropping the module's leaves 1. The
  // factory is still alive and keeps its hold on the context, whose count stays at 2.
  EXPECT_EQ(module->ReleaseFactory(), 1u);
  EXPECT_EQ(first.refs, 2);
  // This frees the factory while first is still in scope. If it lived on until the fixture is torn
  // down, its release would reach a stack object that no longer exists.
  EXPECT_EQ(factory3->lpVtbl->release(factory3), 0u);
  EXPECT_EQ(first.refs, 1);
}

TEST(Bundle, ModuleInfoListsTheSameClasses) {
  std::ifstream file(std::string(ORVANE_BUNDLE_DIR) + "/Contents/Resources/moduleinfo.json");
  ASSERT_TRUE(file) << "moduleinfo.json is missing";
  std::stringstream text;
  text << file.rdbuf();
  const std::string json = text.str();
  // The strings are searched in the raw text, so the spacing after each colon matters too. A match
  // may stand anywhere: which class a line belongs to is not checked here.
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
  // The first path does not exist and only needs some error; the second exists but is no bundle,
  // and its message is fixed word for word.
  EXPECT_TRUE(Module::Load("/nonexistent/X.vst3").error);
  EXPECT_EQ(Module::Load("/tmp").error.Message(), "\"/tmp\" is not a .vst3 bundle");
}

}  // namespace
}  // namespace orvane::host
