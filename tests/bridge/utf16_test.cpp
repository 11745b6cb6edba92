/*
 * Checks the conversions between UTF-8 strings and fixed UTF-16 fields in both directions. Writing
 * must end with a zero unit, never split a surrogate pair, and leave the units behind the
 * terminator alone. Reading must stop at the first zero or at the end of the field, and bad input
 * turns into U+FFFD instead of failing.
 */
#include "bridge/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::bridge {
namespace {

// Stops at 128 units, so a field that lost its terminator gives a failed comparison and not a read
// past the end.
std::u16string units(const vst3::char16* field) {
  std::u16string out;
  for (size_t i = 0; i < 128 && field[i] != 0; ++i) out += field[i];
  return out;
}

TEST(PutUTF16, ConvertsCutsAndTerminates) {
  const std::string emoji = "\xf0\x9f\x8e\x9b";  // U+1F39B, a surrogate pair
  struct Case {
    const char* name;
    std::string text;
    std::u16string want;
  };
  // A 128-unit field holds 127 units of text. After 126 letters a pair would need units 126 and
  // 127, but the last is reserved for the zero, so the whole pair goes; after 125 letters it fits.
  // Invalid input yields one U+FFFD per rejected byte in these cases.
  const Case cases[] = {
      {"ascii", "Frequency", u"Frequency"},
      {"two- and three-byte", "Grüße €", u"Grüße €"},
      {"four-byte becomes a pair", "a" + emoji, u"a\U0001F39B"},
      {"invalid bytes become U+FFFD", "a\xff\xc3(b", u"a\uFFFD\uFFFD(b"},
      {"encoded surrogate is invalid", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"truncated sequence", "x\xe2\x82", u"x\uFFFD\uFFFD"},
      {"200 ASCII characters keep 127", std::string(200, 'T'), std::u16string(127, u'T')},
      {"pair across the cut keeps 126", std::string(126, 'a') + emoji + "zz",
       std::u16string(126, u'a')},
      {"pair ending at 127 is kept", std::string(125, 'a') + emoji,
       std::u16string(125, u'a') + u"\U0001F39B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vst3::String128 field;
    // The marker makes it visible which units the conversion wrote.
    for (auto& unit : field) unit = u'#';
    putUTF16(field, c.text);
    EXPECT_EQ(units(field), c.want);
    ASSERT_EQ(field[c.want.size()], 0);
    // Units after the terminator are not touched.
    for (size_t i = c.want.size() + 1; i < 128; ++i) ASSERT_EQ(field[i], u'#') << i;
  }
}

// A class description's 64-unit fields: the cut moves with the field's size and never writes past
// its end.
TEST(PutUTF16, CutsToASmallerField) {
  const std::string emoji = "\xf0\x9f\x8e\x9b";  // U+1F39B, a surrogate pair
  struct Case {
    const char* name;
    size_t size;
    std::string text;
    std::u16string want;
  };
  const Case cases[] = {
      {"fits", 64, "Ring Modulator Mono", u"Ring Modulator Mono"},
      {"70 ASCII characters keep 63", 64, std::string(70, 'n'), std::u16string(63, u'n')},
      {"pair across the cut keeps 62", 64, std::string(62, 'a') + emoji, std::u16string(62, u'a')},
      {"pair ending at 63 is kept", 64, std::string(61, 'a') + emoji,
       std::u16string(61, u'a') + u"\U0001F39B"},
      {"one unit holds the terminator only", 1, "abc", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer stays at 128 units while only `size` is passed on, so a write past the smaller
    // field hits a marker and not foreign memory.
    vst3::String128 field;
    for (auto& unit : field) unit = u'#';
    putUTF16(field, c.size, c.text);
    EXPECT_EQ(units(field), c.want);
    ASSERT_EQ(field[c.want.size()], 0);
    for (size_t i = c.want.size() + 1; i < 128; ++i) ASSERT_EQ(field[i], u'#') << i;
  }
}

TEST(TakeUTF16, DecodesUpToTheFirstZeroOrAll128Units) {
  vst3::String128 field = {};
  const std::u16string text = u"440 Hz \U0001F39B";
  std::copy(text.begin(), text.end(), field);
  EXPECT_EQ(takeUTF16(field), "440 Hz \xf0\x9f\x8e\x9b");

  // Neither surrogate has its partner, so both decode to U+FFFD and the letters around them
  // survive.
  vst3::String128 unpaired = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_EQ(takeUTF16(unpaired),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd");

  // Without a zero in the field, the length of 128 is the only thing that ends the read.
  vst3::String128 full;
  for (auto& unit : full) unit = u'x';
  EXPECT_EQ(takeUTF16(full), std::string(128, 'x'));

  EXPECT_EQ(takeUTF16(nullptr), "");
}

TEST(UTF16, RoundTripsValidText) {
  for (std::string text : {"", "2 kHz", "Ring Modulator Mono (2009)", "日本語 ✓"}) {
    vst3::String128 field;
    putUTF16(field, text);
    EXPECT_EQ(takeUTF16(field), text);
  }
}

}  // namespace
}  // namespace orvane::bridge
