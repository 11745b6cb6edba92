/*
 * Checks the parser for the font manifest and then the manifest and fonts built into the program.
 * A row holds a digest, a size, a store path and a staged path, and ParseManifest returns either
 * all rows in order or an error naming the line. The later tests compare the parsed manifest with
 * the embedded font bytes and with values passed in by the build, so a font replaced without its
 * row fails.
 */
#include "ui/fontstore/manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/fontstore/embedded_fonts.h"

namespace orvane::fontstore {
namespace {

const std::string digest64(64, 'a');
// One character short on purpose: it serves alone as a bad digest, and with one more character as
// a valid one that differs from digest64.
const std::string digest63(63, 'b');

TEST(ParseManifest, ReadsRowsInOrderAcrossCommentsBlankLinesAndMixedWhitespace) {
  // The first row has leading spaces, a tab, a trailing space and a CR LF ending; the last has no
  // newline at all. Sizes may carry a sign, and the smallest 64-bit value is accepted.
  const std::string text = "# comment\n\n  " + digest64 + "\t410712  one/a.ttf   build/a.ttf \r\n" +
                           "   \n" + digest63 + "c +7 b.ttf staged/b.ttf\n" + digest64 +
                           " -9223372036854775808 c.ttf c.ttf";
  const Result<std::vector<Entry>> parsed = ParseManifest(text);
  ASSERT_FALSE(parsed.error) << parsed.error.Message();
  const std::vector<Entry> want = {
      {digest64, 410712, "one/a.ttf", "build/a.ttf"},
      {digest63 + "c", 7, "b.ttf", "staged/b.ttf"},
      {digest64, INT64_MIN, "c.ttf", "c.ttf"},
  };
  EXPECT_EQ(parsed.value, want);
}

TEST(ParseManifest, EmptyTextAndOnlyCommentsGiveNoRows) {
  for (const char* text : {"", "\n\n", "# only a comment\n#another"}) {
    SCOPED_TRACE(text);
    // No rows is a valid result, not an error.
    const Result<std::vector<Entry>> parsed = ParseManifest(text);
    EXPECT_FALSE(parsed.error);
    EXPECT_TRUE(parsed.value.empty());
  }
}

TEST(ParseManifest, RefusesMalformedRowsWithTheirLineNumber) {
  const std::string good = digest64 + " 10 store.ttf staged.ttf\n";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"three fields on line 5 after a comment and blank lines",
       "# header\n\n" + good + "   \n" + digest64 + " 10 store.ttf\n",
       "fontstore: manifest line 5: want SHA-256, size, store path and staged path"},
      {"five fields", digest64 + " 10 a b c\n",
       "fontstore: manifest line 1: want SHA-256, size, store path and staged path"},
      {"63-character digest with valid other fields", good + digest63 + " 10 a.ttf b.ttf\n",
       "fontstore: manifest line 2: want SHA-256, size, store path and staged path"},
      {"65-character digest", digest64 + "f 10 a.ttf b.ttf\n",
       "fontstore: manifest line 1: want SHA-256, size, store path and staged path"},
      {"size with a letter", "#\n#\n" + digest64 + " 41x a.ttf b.ttf\n",
       "fontstore: manifest line 3: parsing \"41x\": invalid syntax"},
      {"sign without digits", digest64 + " - a.ttf b.ttf\n",
       "fontstore: manifest line 1: parsing \"-\": invalid syntax"},
      {"size beyond 64 bits", digest64 + " 9223372036854775808 a.ttf b.ttf\n",
       "fontstore: manifest line 1: parsing \"9223372036854775808\": value out of range"},
      {"first error stops the parse", digest64 + " x a b\n" + digest64 + " 1 a\n",
       "fontstore: manifest line 1: parsing \"x\": invalid syntax"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::vector<Entry>> parsed = ParseManifest(c.text);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error.Message(), c.message);
    // An error discards everything, including valid rows before it, as in the 63-character case
    // where a good row comes first.
    EXPECT_TRUE(parsed.value.empty());
    // The number parser's text is copied into the message, not kept as a cause.
    EXPECT_TRUE(parsed.error.Causes().empty());
  }
}

// The embedded manifest describes exactly the two embedded fonts; the build system's own
// digests of the package files are passed in by the test build.
TEST(Manifest, DescribesTheEmbeddedFontsWithTheirDigestsAndSizes) {
  const std::vector<Entry>& rows = Manifest();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].SHA256, ORVANE_TEST_REGULAR_SHA256);
  // The size is checked against the embedded bytes and, on the next line, against the build's
  // figure, so all three must agree.
  EXPECT_EQ(rows[0].Size, static_cast<int64_t>(LiberationSansRegular().size()));
  EXPECT_EQ(rows[0].Size, ORVANE_TEST_REGULAR_SIZE);
  EXPECT_EQ(rows[0].Store, "liberation2/LiberationSans-Regular.ttf");
  EXPECT_EQ(rows[1].SHA256, ORVANE_TEST_BOLD_SHA256);
  EXPECT_EQ(rows[1].Size, static_cast<int64_t>(LiberationSansBold().size()));
  EXPECT_EQ(rows[1].Size, ORVANE_TEST_BOLD_SIZE);
  EXPECT_EQ(rows[1].Store, "liberation2/LiberationSans-Bold.ttf");
  // Equal addresses show that a second call returns the same vector, so references to its rows
  // stay usable between calls.
  EXPECT_EQ(&Manifest(), &rows) << "parsed once";
}

TEST(Manifest, TextStartsWithThreeCommentLines) {
  const std::string_view text = ManifestText();
  size_t at = 0;
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    ASSERT_EQ(text.substr(at, 1), "#");
    // Moves to the first character of the next line. After three moves it stands on the fourth
    // line, which must not be a comment.
    at = text.find('\n', at) + 1;
  }
  EXPECT_NE(text.substr(at, 1), "#");
  EXPECT_NE(text.find("ORVANE_FONT_DIR"), std::string_view::npos);
}

TEST(EmbeddedFonts, AreTrueTypeFiles) {
  for (auto font : {LiberationSansRegular(), LiberationSansBold()}) {
    // Checked first with a fatal assertion, because the four reads below would run past the end of
    // a shorter font.
    ASSERT_GT(font.size(), 4u);
    // The TrueType outline version 1.0.
    EXPECT_EQ(font[0], 0x00);
    EXPECT_EQ(font[1], 0x01);
    EXPECT_EQ(font[2], 0x00);
    EXPECT_EQ(font[3], 0x00);
  }
}

}  // namespace
}  // namespace orvane::fontstore
