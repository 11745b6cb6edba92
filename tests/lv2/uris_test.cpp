/*
 * Pins the addresses built from the vendor address and from class IDs or preset names. A class ID
 * contributes what follows its last dot, or all of it when it has none, and a slash ending the
 * vendor address is not doubled.
 */
#include "lv2/uris.h"

#include <gtest/gtest.h>

namespace orvane::lv2 {
namespace {

TEST(UrisTest, NamesDeriveFromTheVendorAddressAndTheClassID) {
  struct Case {
    const char* vendor;
    const char* classID;
    const char* plugin;
  };
  const Case cases[] = {
      {"https://a.example/x", "zelkora.ring-modulator.mono", "https://a.example/x/lv2/mono"},
      {"https://a.example/x/", "zelkora.ring-modulator.mono-2009",
       "https://a.example/x/lv2/mono-2009"},
      {"https://a.example", "plain", "https://a.example/lv2/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classID);
    EXPECT_EQ(PluginURI(c.vendor, c.classID), c.plugin);
  }
  EXPECT_EQ(EditorURI("https://a.example/x/"), "https://a.example/x/lv2/ui");
  EXPECT_EQ(StateKeyURI("https://a.example/x"), "https://a.example/x/lv2/state");
}

TEST(UrisTest, PresetNamesBecomeLowerCaseWordsJoinedByDashes) {
  struct Case {
    const char* name;
    const char* uri;
  };
  // A run of characters other than letters and digits becomes one dash, with none left at either
  // end: "  Dirty!! (2009)  " gives dirty-2009.
  const Case cases[] = {
      {"Default", "p/preset/default"},
      {"Very Light", "p/preset/very-light"},
      {"  Dirty!! (2009)  ", "p/preset/dirty-2009"},
      {"A--B", "p/preset/a-b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PresetURI("p", c.name), c.uri);
  }
}

}  // namespace
}  // namespace orvane::lv2
