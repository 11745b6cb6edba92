#include "runtime/plugin/info.h"

#include <gtest/gtest.h>

namespace orvane::plugin {
namespace {

TEST(ClassUID, DerivedFromTheMd5OfTheID) {
  // MD5("abc") is 90 01 50 98 3c d2 4f b0 d6 96 3f 7d 28 e1 7f 72; byte 8 gets the variant bits.
  EXPECT_EQ(UIDHex(generateDeterministicUID("abc")), "900150983CD24FB096963F7D28E17F72");
  // Stable and independent of every other field.
  Info a{.ID = "zelkora.ring-modulator.mono", .Name = "A", .Version = "1"};
  Info b{.ID = "zelkora.ring-modulator.mono", .Name = "B", .Version = "2"};
  EXPECT_EQ(a.UID(), b.UID());
  // Letter case matters.
  EXPECT_NE(generateDeterministicUID("Example.ID"), generateDeterministicUID("example.id"));
}

TEST(ClassUID, AlwaysCarriesVersionAndVariantBits) {
  for (const char* id :
       {"", "a", "zelkora.ring-modulator.mono", "zelkora.ring-modulator.stereo",
        "zelkora.ring-modulator.quad", "zelkora.ring-modulator.mono-2009", "\xff\xfe",
        "a very long identifier that spans more than one block of "
        "sixty-four bytes of input data"}) {
    SCOPED_TRACE(id);
    const ClassUID uid = generateDeterministicUID(id);
    EXPECT_EQ(uid[6] >> 4, 0x4);
    EXPECT_EQ(uid[8] >> 6, 0b10);
  }
}

TEST(Info, ValidateUIDRefusesAnEmptyID) {
  Error err = Info{}.ValidateUID();
  EXPECT_TRUE(Is(err, ErrEmptyPluginID));
  EXPECT_EQ(err.Message(), "plugin ID cannot be empty");
  EXPECT_FALSE(Info{.ID = "x"}.ValidateUID());
}

}  // namespace
}  // namespace orvane::plugin
