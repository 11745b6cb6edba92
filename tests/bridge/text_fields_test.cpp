/*
 * Checks that copying text into a fixed char field keeps at most size-1 bytes, never splits a
 * UTF-8 character, and fills the rest of the field with zeros.
 */
#include "bridge/text_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::bridge {
namespace {

TEST(CopyStringToChar8, CutsBeforeASplitSequenceAndZeroFills) {
  struct Case {
    const char* name;
    std::string text;
    size_t size;
    std::string want;  // the bytes before the first zero
  };
  const std::string seventy(70, 'v');
  // 62 ASCII bytes, then a two-byte "é" at bytes 62-63: byte 63 is the continuation.
  const std::string splitTwo = std::string(62, 'a') + "\xc3\xa9" + "tail";
  // 61 ASCII bytes, then a three-byte "€" at 61-63.
  const std::string splitThree = std::string(61, 'a') + "\xe2\x82\xac" + "x";
  // With size 64 the text may use 63 bytes. A two-byte character at bytes 62-63 would need byte 63
  // for its second half, so it is dropped whole and 62 bytes remain; at 61-62 it just fits.
  const Case cases[] = {
      {"fits", "Quenfel", 64, "Quenfel"},
      {"empty", "", 64, ""},
      {"exactly size-1", std::string(63, 'x'), 64, std::string(63, 'x')},
      {"70 ASCII bytes", seventy, 64, std::string(63, 'v')},
      {"two-byte character across the cut", splitTwo, 64, std::string(62, 'a')},
      {"three-byte character across the cut", splitThree, 64, std::string(61, 'a')},
      {"character ending right at the cut", std::string(61, 'a') + "\xc3\xa9", 64,
       std::string(61, 'a') + "\xc3\xa9"},
      {"one-byte field", "abc", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with a nonzero byte first, so an unwritten tail is detected.
    std::string field(c.size, '\x7f');
    copyStringToChar8(field.data(), field.size(), c.text);
    EXPECT_EQ(std::string(field.c_str()), c.want);
    for (size_t i = c.want.size(); i < field.size(); ++i) ASSERT_EQ(field[i], '\0') << i;
  }
}

}  // namespace
}  // namespace orvane::bridge
