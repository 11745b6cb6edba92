/*
 * Registers products and compares the process-wide class list and factory information with what
 * the ring modulator should publish. Because that state is global, the first test needs to start
 * before anything has been registered: it tries an empty product, checks that nothing changed, and
 * then registers the real one.
 */
#include "ringmod/product.h"

#include <gtest/gtest.h>

#include "base/version.h"
#include "ringmod/edition.h"

namespace orvane::ringmod {
namespace {

TEST(Product, RegistersTheFourEditionsInOrder) {
  Product empty{.Name = "Nothing", .Factory = {.Vendor = "Other"}};
  ASSERT_FALSE(empty.Register());
  EXPECT_EQ(plugin::CurrentFactoryInfo().Vendor, "Orvane")
      << "an empty class list leaves the factory information alone";
  EXPECT_EQ(plugin::Classes(), nullptr);

  ASSERT_FALSE(RingModulatorProduct().Register());
  EXPECT_EQ(plugin::CurrentFactoryInfo().Vendor, "Quenfel");
  EXPECT_EQ(plugin::CurrentFactoryInfo().Email, "");

  struct Want {
    const char* name;
    const char* cid;
    int channels;
    bool installer;
  };
  // The order is part of the contract, since other tests pick classes by index. The IDs are
  // compared as 32 hexadecimal digits.
  const Want want[] = {
      {"Ring Modulator Mono", "98B73B3D2A394A928FE5B2D93B61FAD8", 1, false},
      {"Ring Modulator Stereo", "4D4BAC7C727342839CD087E82BED220B", 2, false},
      {"Ring Modulator Quad", "E2D4C8BB9474429B96C32A4E41410604", 4, false},
      {"Ring Modulator Mono (2009)", "9750C06952F543679BDFC4F7BB8D4B08", 1, true},
  };
  // The list was null until the registration above succeeded, so it can be dereferenced only from
  // here on.
  const plugin::ClassList& classes = *plugin::Classes();
  ASSERT_EQ(classes.size(), std::size(want));
  for (size_t i = 0; i < classes.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(classes[i].name, want[i].name);
    EXPECT_EQ(plugin::UIDHex(classes[i].cid), want[i].cid);
    const auto* edition = dynamic_cast<const Edition*>(classes[i].plugin.get());
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(edition->channels(), want[i].channels);
    EXPECT_EQ(edition->installer(), want[i].installer);
    const plugin::Info info = edition->GetInfo();
    EXPECT_EQ(info.Version, base::kVersion);
    EXPECT_EQ(info.Vendor, "Quenfel");
    EXPECT_EQ(info.Category, "Fx|Modulation");
    // The class list carries them for the factory's extended class information.
    EXPECT_EQ(classes[i].version, base::kVersion);
    EXPECT_EQ(classes[i].vendor, "Quenfel");
    EXPECT_EQ(classes[i].category, "Fx|Modulation");
  }
}

TEST(Product, FailuresArePrefixedWithTheProductName) {
  Product broken{.Name = "Broken",
                 .Classes = {std::make_shared<Edition>("", "Nameless", 1, false)}};
  Error err = broken.Register();
  // The number is the class's position in the product's list. The prefixes wrap the original
  // error, which can still be recognized by Is below.
  EXPECT_EQ(err.Message(), "Broken: register class 0: plugin ID cannot be empty");
  EXPECT_TRUE(Is(err, plugin::ErrEmptyPluginID));
}

}  // namespace
}  // namespace orvane::ringmod
