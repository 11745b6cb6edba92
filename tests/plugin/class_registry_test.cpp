/*
 * Checks the module-wide list of plugin classes and the module-wide factory information. A
 * registration turns a list of plugins into a published class list, replacing the earlier one on
 * success and leaving it untouched on failure. Both tests change global state and do not restore
 * it, so the checks of the initial state only hold if nothing in the same process has registered
 * or set anything before.
 */
#include "runtime/plugin/class_registry.h"

#include <gtest/gtest.h>

namespace orvane::plugin {
namespace {

class FakePlugin final : public Plugin {
 public:
  FakePlugin(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
  Info GetInfo() const override { return Info{.ID = id_, .Name = name_}; }
  // None of these tests asks for a processor, so null is enough.
  std::unique_ptr<Processor> CreateProcessor() const override { return nullptr; }

 private:
  std::string id_, name_;
};

std::shared_ptr<const Plugin> fake(std::string id, std::string name = "Fake") {
  return std::make_shared<FakePlugin>(std::move(id), std::move(name));
}

// The class list is module-wide, so one test walks through the whole story.
TEST(ClassRegistry, PublishesValidListsAndKeepsTheOldOneOnFailure) {
  // Null means that nothing has been registered yet, which differs from an empty list. An empty
  // list can never be published, as the first failing case shows.
  EXPECT_EQ(Classes(), nullptr);

  const std::vector<std::shared_ptr<const Plugin>> good = {fake("test.one", "One"),
                                                           fake("test.two", "Two")};
  ASSERT_FALSE(RegisterClasses(good));
  // Kept so that the failing cases can check that the very same list object stays published, not
  // just an equal one.
  const ClassList* published = Classes();
  ASSERT_NE(published, nullptr);
  ASSERT_EQ(published->size(), 2u);
  EXPECT_EQ((*published)[0].name, "One");
  EXPECT_EQ((*published)[1].name, "Two");
  // The class ID is derived from the plugin's ID, not from its name.
  EXPECT_EQ((*published)[1].cid, generateDeterministicUID("test.two"));
  EXPECT_EQ((*published)[0].plugin, good[0]);

  struct Case {
    const char* name;
    std::vector<std::shared_ptr<const Plugin>> plugins;
    const char* message;
  };
  // The number in a message is the zero-based position of the faulty plugin. Valid plugins in
  // front of it are not registered either, so a call takes effect as a whole or not at all. A
  // quote inside an ID is escaped in the message.
  const Case cases[] = {
      {"empty list", {}, "register classes: at least one plugin is required"},
      {"absent class", {fake("a"), nullptr}, "register class 1: plugin is nil"},
      {"empty ID", {fake("a"), fake("b"), fake("")}, "register class 2: plugin ID cannot be empty"},
      {"duplicate ID",
       {fake("dup\"id"), fake("dup\"id")},
       "register class 1: duplicate class ID for \"dup\\\"id\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Error err = RegisterClasses(c.plugins);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_EQ(Classes(), published) << "a failed registration must keep the earlier list";
    EXPECT_EQ(Classes()->size(), 2u);
  }
  EXPECT_TRUE(Is(RegisterClasses(std::vector{fake("")}), ErrEmptyPluginID));

  // A successful call replaces the list instead of adding to it, so one class remains where there
  // were two.
  ASSERT_FALSE(RegisterClasses(std::vector{fake("test.three", "Three")}));
  ASSERT_EQ(Classes()->size(), 1u);
  EXPECT_EQ(Classes()->front().name, "Three");
}

TEST(ClassRegistry, FactoryInfoIsReplacedAsAWhole) {
  // The defaults must be read before the setter below overwrites them.
  const FactoryInfo defaults = CurrentFactoryInfo();
  EXPECT_EQ(defaults.Vendor, "Orvane");
  EXPECT_FALSE(defaults.Email.empty());
  SetFactoryInfo(FactoryInfo{.Vendor = "V", .URL = "U", .Email = ""});
  // The empty email stays empty: a blank field does not fall back to its default.
  EXPECT_EQ(CurrentFactoryInfo(), (FactoryInfo{"V", "U", ""}));
}

}  // namespace
}  // namespace orvane::plugin
