/*
 * Drives RendererBase against a pixel format that draws nothing and only logs the calls reaching
 * it. A test makes drawing calls that cross the clip box and then compares the whole log with the
 * runs it expects, so position, length, covers and order are checked together. The clip box is the
 * whole target until ClipBox narrows it, and its right and bottom limits are inclusive. After a
 * refused box, nothing may reach the log.
 */
#include "render/renderer/renderer_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::render {
namespace {

// A pixel format that records the runs it receives.
class RecordingPixelFormat final : public PixelFormat {
 public:
  struct Run {
    std::string op;
    int x, y, len;
    std::vector<uint8_t> covers;  // the covers handed in, len of them (empty when absent)
    // Comparing all fields lets a test match a complete list of runs with one EXPECT_EQ.
    friend bool operator==(const Run&, const Run&) = default;
  };

  RecordingPixelFormat(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  int PixWidth() const override { return 4; }
  Rgba8 Pixel(int, int) const override { return {}; }
  void CopyPixel(int x, int y, Rgba8) override { runs.push_back({"copy", x, y, 1, {}}); }
  void BlendPixel(int x, int y, Rgba8, uint8_t c) override {
    runs.push_back({"pixel", x, y, 1, {c}});
  }
  // The overrides with empty bodies leave no entry in runs. A test that needs to see one of these
  // calls must first make it record.
  void CopyHline(int, int, int, Rgba8) override {}
  void CopyVline(int, int, int, Rgba8) override {}
  // The single cover for the whole line is stored as a list of one, whatever len is.
  void BlendHline(int x, int y, int len, Rgba8, uint8_t c) override {
    runs.push_back({"hline", x, y, len, {c}});
  }
  void BlendVline(int, int, int, Rgba8, uint8_t) override {}
  void CopyBar(int, int, int, int, Rgba8) override {}
  void BlendBar(int, int, int, int, Rgba8, uint8_t) override {}
  void BlendSolidHspan(int x, int y, int len, Rgba8, std::span<const uint8_t> covers) override {
    runs.push_back({"solid", x, y, len, take(covers, len)});
  }
  void BlendSolidVspan(int, int, int, Rgba8, std::span<const uint8_t>) override {}
  void CopyColorHspan(int, int, int, std::span<const Rgba8>) override {}
  void CopyColorVspan(int, int, int, std::span<const Rgba8>) override {}
  void BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                       std::span<const uint8_t> covers, uint8_t) override {
    Run run{"color", x, y, len, take(covers, len)};
    // Record the colours' first red value to check that they advanced with the covers.
    run.covers.push_back(colors.empty() ? 0 : colors[0].R);
    runs.push_back(run);
  }
  void BlendColorVspan(int, int, int, std::span<const Rgba8>, std::span<const uint8_t>,
                       uint8_t) override {}
  void Fill(Rgba8) override {}
  void Clear(Rgba8) override {}

  std::vector<Run> runs;

 private:
  // A null data pointer stands for absent covers and gives an empty list. The size check is an
  // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  static std::vector<uint8_t> take(std::span<const uint8_t> covers, int len) {
    if (covers.data() == nullptr) return {};
    EXPECT_GE(covers.size(), static_cast<size_t>(len));
    return std::vector<uint8_t>(covers.begin(), covers.begin() + len);
  }
  int w_, h_;
};

// Each cover equals its index, so the first recorded value tells how many covers the clipping
// skipped.
const uint8_t kRisingCovers[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(RendererBase, ClipsSolidSpansToTheBox) {
  using Run = RecordingPixelFormat::Run;
  struct Case {
    const char* name;
    int x, y, len;
    std::vector<Run> want;
  };
  // The box is columns 0 to 19 and rows 0 to 9. A span of 10 at x -3 loses three pixels and their
  // covers, leaving 7 from x 0 with covers 3 to 9. At x 15 only 5 fit.
  const Case cases[] = {
      {"inside", 2, 1, 3, {{"solid", 2, 1, 3, {0, 1, 2}}}},
      {"cut on the left", -3, 0, 10, {{"solid", 0, 0, 7, {3, 4, 5, 6, 7, 8, 9}}}},
      {"cut on the right", 15, 2, 10, {{"solid", 15, 2, 5, {0, 1, 2, 3, 4}}}},
      {"ends left of the box", -10, 0, 10, {}},
      {"starts right of the box", 20, 0, 3, {}},
      {"row above", 0, -1, 3, {}},
      {"row below", 0, 10, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPixelFormat pf(20, 10);
    RendererBase ren(pf);
    ren.BlendSolidHspan(c.x, c.y, c.len, Rgba8{1, 2, 3, 255}, kRisingCovers);
    EXPECT_EQ(pf.runs, c.want);
  }
}

TEST(RendererBase, ClipsColorSpansAndLines) {
  using Run = RecordingPixelFormat::Run;
  RecordingPixelFormat pf(20, 10);
  RendererBase ren(pf);
  ASSERT_TRUE(ren.ClipBox(2, 1, 12, 8));
  std::vector<Rgba8> colors(10);
  for (int i = 0; i < 10; ++i) colors[i].R = static_cast<uint8_t>(100 + i);

  // Covers x 0 to 9; the box starts at 2, so 8 pixels remain and the first colour is the one with
  // red 102.
  ren.BlendColorHspan(0, 1, 10, colors, kRisingCovers, 255);
  // Covers x 8 to 17, cut after 12, which leaves 5 pixels. With no covers, only the first red
  // value of 100 is recorded.
  ren.BlendColorHspan(8, 2, 10, colors, {}, 77);
  // The third argument is the other end of the line, not a length, and the ends may come swapped:
  // -4 to 15 is cut to 2 to 12, which is 11 pixels.
  ren.BlendHline(15, 3, -4, Rgba8{}, 50);
  ren.BlendHline(13, 3, 20, Rgba8{}, 50);
  ren.BlendPixel(1, 4, Rgba8{}, 9);
  ren.BlendPixel(2, 4, Rgba8{}, 9);
  // Row 9 is just below the box and is dropped, while (12, 8) in the next call is its last corner
  // and passes.
  ren.CopyPixel(12, 9, Rgba8{});
  ren.CopyPixel(12, 8, Rgba8{});
  const std::vector<Run> want = {
      {"color", 2, 1, 8, {2, 3, 4, 5, 6, 7, 8, 9, 102}},
      {"color", 8, 2, 5, {100}},
      {"hline", 2, 3, 11, {50}},
      {"pixel", 2, 4, 1, {9}},
      {"copy", 12, 8, 1, {}},
  };
  EXPECT_EQ(pf.runs, want);
}

TEST(RendererBase, ClipBoxIsNormalisedClampedAndRejectedWhenThin) {
  struct Case {
    const char* name;
    int width, height;
    int x1, y1, x2, y2;
    bool accepted;
    RectI box;
  };
  // Corners are put in order and clamped before the size is judged. On the target 2 pixels wide, 0
  // to 1 and 0 to 10 become 0 to 1 and 0 to 9, which is accepted.
  const Case cases[] = {
      {"whole target", 20, 10, 0, 0, 19, 9, true, {0, 0, 19, 9}},
      {"swapped corners", 20, 10, 15, 8, 3, 2, true, {3, 2, 15, 8}},
      {"clamped", 20, 10, -5, -5, 100, 100, true, {0, 0, 19, 9}},
      {"one pixel wide target", 1, 10, 0, 0, 1, 10, false, {1, 1, 0, 0}},
      {"two pixels wide target", 2, 10, 0, 0, 1, 10, true, {0, 0, 1, 9}},
      {"one pixel tall box", 20, 10, 0, 4, 19, 4, false, {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPixelFormat pf(c.width, c.height);
    RendererBase ren(pf);
    EXPECT_EQ(ren.ClipBox(c.x1, c.y1, c.x2, c.y2), c.accepted);
    EXPECT_EQ(ren.GetClipBox(), c.box);
    // The refused box has its lower limits at 1 and its upper limits at 0, so no position can
    // satisfy both. These calls aim at pixels inside the target and must still be dropped.
    if (!c.accepted) {
      ren.BlendSolidHspan(0, 0, 1, Rgba8{0, 0, 0, 255}, kRisingCovers);
      ren.BlendHline(0, 1, 0, Rgba8{0, 0, 0, 255}, 255);
      ren.BlendPixel(0, 0, Rgba8{0, 0, 0, 255}, 255);
      EXPECT_TRUE(pf.runs.empty());
    }
  }
}

}  // namespace
}  // namespace orvane::render
