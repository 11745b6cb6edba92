/*
 * Checks that the vector versions of the pixel kernels write the same bytes as the generic ones,
 * which serve as the reference throughout. A KernelTable groups one implementation of each kernel,
 * and vectorTables picks the tables that this processor can execute. The tests run the same input
 * through the generic table and each vector table, first with random spans, then with exhaustive
 * grids, then with data shaped to reach block shortcuts. The last tests cover how a table is
 * chosen and how the public entry points limit their counts.
 */
#include "render/simd/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orvane::render {
namespace {

// The tables this processor can run, besides the generic reference.
std::vector<const KernelTable*> vectorTables() {
  // Calling a kernel whose instructions the processor lacks would crash the test, so each table is
  // guarded by its features. The SSE4.1 table also needs SSSE3, and the AVX-512 table needs AVX2
  // and the byte and word instructions. The result is empty without SSE2, and the comparing tests
  // then skip.
  const Features f = DetectFeatures();
  std::vector<const KernelTable*> tables;
  if (f.HasSSE2) tables.push_back(&Sse2Kernels());
  if (f.HasSSE2 && f.HasSSSE3 && f.HasSSE41) tables.push_back(&Sse41Kernels());
  if (f.HasAVX2) tables.push_back(&Avx2Kernels());
  if (f.HasAVX2 && f.HasAVX512BW) tables.push_back(&Avx512Kernels());
  return tables;
}

// A seeded source of test data. The standard fixes the output sequence of mt19937, and the class
// reduces it by plain arithmetic rather than library distributions, whose results may differ
// between platforms. Two objects with the same seed therefore deliver the same values for the same
// calls.
class Random {
 public:
  explicit Random(uint32_t seed) : rng_(seed) {}
  uint8_t Byte() { return static_cast<uint8_t>(rng_() & 0xFF); }
  // Returns 0 to n - 1; n must be positive, since it is the divisor.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  // Bytes where 0 and 255 are as common as all other values together, so that runs of full
  // and empty coverage and opaque or transparent alphas occur.
  uint8_t Biased() {
    // Half of the draws fix the value at 0 or 255. The other half take a second number from the
    // generator, so how far the sequence advances depends on the values drawn.
    switch (Below(4)) {
      case 0:
        return 0;
      case 1:
        return 255;
      default:
        return Byte();
    }
  }
  std::vector<uint8_t> Bytes(size_t n, bool biased) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = biased ? Biased() : Byte();
    return v;
  }

 private:
  std::mt19937 rng_;
};

// Runs `op` on the same random input through the generic table and through every vector table
// and compares the destination bytes.
void compareOnRandomSpans(
    const char* entry,
    const std::function<void(const KernelTable&, std::vector<uint8_t>&, Random&)>& op) {
  const std::vector<const KernelTable*> tables = vectorTables();
  for (int trial = 0; trial < 400; ++trial) {
    for (const KernelTable* table : tables) {
      // The seed depends on the trial but not on the table, so each vector table meets the same
      // spans. The trial number in a failure message is enough to reproduce the input.
      Random inputs(static_cast<uint32_t>(trial) * 7919u + 1);
      // Lengths 1 ... 70 exercise the vector bodies and every remainder.
      const size_t pixels = 1 + static_cast<size_t>(inputs.Below(70));
      std::vector<uint8_t> want = inputs.Bytes(pixels * 4, true);
      std::vector<uint8_t> got = want;
      // Two generators with equal seeds: op draws its colours, covers and sources from them, and
      // both runs must see the same ones. Sharing one generator would hand the second run
      // different arguments.
      Random a(static_cast<uint32_t>(trial));
      Random b(static_cast<uint32_t>(trial));
      op(GenericKernels(), want, a);
      op(*table, got, b);
      // A fatal assertion leaves only this helper, not the test that called it, so one failing
      // kernel does not keep the following ones from being compared.
      ASSERT_EQ(got, want) << entry << " on " << table->name << ", trial " << trial;
    }
  }
}

TEST(PixelKernels, EveryTableGivesTheGenericBytes) {
  if (vectorTables().empty()) GTEST_SKIP() << "no vector tier on this processor";

  compareOnRandomSpans("fillRGBA", [](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
    t.fillRGBA(dst.data(), r.Byte(), r.Byte(), r.Byte(), r.Byte(),
               static_cast<int>(dst.size() / 4));
  });
  for (bool premul : {false, true}) {
    SCOPED_TRACE(premul ? "premultiplied source" : "straight source");
    compareOnRandomSpans("blendSolidHspanRGBA",
                         [premul](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                           const int n = static_cast<int>(dst.size() / 4);
                           // One cover per pixel, while the destination holds four bytes per
                           // pixel.
                           const std::vector<uint8_t> covers = r.Bytes(n, true);
                           t.blendSolidHspanRGBA(dst.data(), covers.data(), n, r.Byte(), r.Byte(),
                                                 r.Byte(), r.Biased(), premul);
                         });
    compareOnRandomSpans("blendHlineRGBA",
                         [premul](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                           t.blendHlineRGBA(dst.data(), r.Byte(), r.Byte(), r.Byte(), r.Biased(),
                                            r.Biased(), static_cast<int>(dst.size() / 4), premul);
                         });
    for (bool withCovers : {false, true}) {
      compareOnRandomSpans(
          "blendColorHspanRGBA",
          [premul, withCovers](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
            const int n = static_cast<int>(dst.size() / 4);
            const std::vector<uint8_t> src = r.Bytes(dst.size(), true);
            const std::vector<uint8_t> covers = r.Bytes(n, true);
            // The cover array is optional for this kernel, so runs with a null pointer are
            // compared as well.
            t.blendColorHspanRGBA(dst.data(), src.data(), withCovers ? covers.data() : nullptr, n,
                                  premul);
          });
    }
  }
  compareOnRandomSpans("blendSolidHspanPlainRGBA",
                       [](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                         const int n = static_cast<int>(dst.size() / 4);
                         const std::vector<uint8_t> covers = r.Bytes(n, true);
                         t.blendSolidHspanPlainRGBA(dst.data(), covers.data(), n, r.Byte(),
                                                    r.Byte(), r.Byte(), r.Biased());
                       });
  compareOnRandomSpans("blendHlinePlainRGBA",
                       [](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                         t.blendHlinePlainRGBA(dst.data(), r.Byte(), r.Byte(), r.Byte(), r.Biased(),
                                               r.Biased(), static_cast<int>(dst.size() / 4));
                       });
  compareOnRandomSpans("premultiplyRGBA",
                       [](const KernelTable& t, std::vector<uint8_t>& dst, Random&) {
                         // Works in place and takes no further input, so the random destination
                         // bytes are the whole test case.
                         t.premultiplyRGBA(dst.data(), static_cast<int>(dst.size() / 4));
                       });
  compareOnRandomSpans("demultiplyRGBA",
                       [](const KernelTable& t, std::vector<uint8_t>& dst, Random&) {
                         t.demultiplyRGBA(dst.data(), static_cast<int>(dst.size() / 4));
                       });
  for (bool withCovers : {false, true}) {
    compareOnRandomSpans("compSrcOverHspanRGBA",
                         [withCovers](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                           const int n = static_cast<int>(dst.size() / 4);
                           const std::vector<uint8_t> covers = r.Bytes(n, true);
                           t.compSrcOverHspanRGBA(dst.data(), withCovers ? covers.data() : nullptr,
                                                  n, r.Byte(), r.Byte(), r.Byte(), r.Biased());
                         });
  }
  compareOnRandomSpans("copyMask1U8",
                       [](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                         // Up to 280 bytes: both the vector copy (up to 128) and the plain copy.
                         const std::vector<uint8_t> src = r.Bytes(dst.size(), false);
                         t.copyMask1U8(dst.data(), src.data(), static_cast<int>(dst.size()));
                       });
  compareOnRandomSpans("rgb24ToGrayU8",
                       [](const KernelTable& t, std::vector<uint8_t>& dst, Random& r) {
                         // The destination counts as grey bytes here, not as RGBA pixels, and each
                         // grey byte needs three source bytes. The longest run has 280 grey values
                         // and 840 source bytes.
                         const std::vector<uint8_t> src = r.Bytes(dst.size() * 3, false);
                         t.rgb24ToGrayU8(dst.data(), src.data(), static_cast<int>(dst.size()));
                       });
}

// Every (destination, cover) pair for every colour value: the vector lerp and multiply equal the
// portable formulas on all inputs, not just on random ones.
TEST(PixelKernels, StraightBlendsMatchGenericOnEveryInput) {
  const std::vector<const KernelTable*> tables = vectorTables();
  if (tables.empty()) GTEST_SKIP() << "no vector tier on this processor";
  std::vector<uint8_t> base(256 * 256 * 4);
  std::vector<uint8_t> covers(256 * 256);
  for (int d = 0; d < 256; ++d) {
    for (int c = 0; c < 256; ++c) {
      // The pixel index is built from the pair: destination 2 under cover 3 is pixel 2 x 256 + 3 =
      // 515, at byte 2060.
      uint8_t* p = base.data() + 4 * (d * 256 + c);
      p[0] = static_cast<uint8_t>(d);
      p[1] = static_cast<uint8_t>(255 - d);
      // Inverting or XOR-ing with a constant only reorders the 256 values, so each colour channel
      // still meets all of them, while the channels differ and a swapped pair would show.
      p[2] = static_cast<uint8_t>(d ^ 0x5A);
      p[3] = static_cast<uint8_t>(d);
      covers[d * 256 + c] = static_cast<uint8_t>(c);
    }
  }
  const int n = 256 * 256;
  std::vector<uint8_t> src(static_cast<size_t>(n) * 4);
  for (int s = 0; s < 256; ++s) {
    // Opaque colour: alpha equals the cover, so every (destination, colour, alpha) triple occurs.
    const uint8_t r = static_cast<uint8_t>(s), g = static_cast<uint8_t>(255 - s);
    const uint8_t b = static_cast<uint8_t>(s ^ 0xA5);
    std::vector<uint8_t> wantSolid = base;
    GenericKernels().blendSolidHspanRGBA(wantSolid.data(), covers.data(), n, r, g, b, 255, false);
    // Colour runs: the source alpha varies too.
    for (int i = 0; i < n; ++i) {
      src[4 * i] = r;
      src[4 * i + 1] = g;
      src[4 * i + 2] = b;
      // The alpha follows from the low byte of i, which is the cover: cover 3 goes with alpha 21.
      // Because 7 is odd, the alphas pass through all 256 values as the covers do.
      src[4 * i + 3] = static_cast<uint8_t>((i * 7) & 0xFF);
    }
    std::vector<uint8_t> wantColor = base;
    GenericKernels().blendColorHspanRGBA(wantColor.data(), src.data(), covers.data(), n, false);
    for (const KernelTable* table : tables) {
      // Kernels blend in place, so each comparison starts from a fresh copy of the destination.
      std::vector<uint8_t> got = base;
      table->blendSolidHspanRGBA(got.data(), covers.data(), n, r, g, b, 255, false);
      ASSERT_EQ(got, wantSolid) << table->name << " solid run, colour " << s;
      got = base;
      table->blendColorHspanRGBA(got.data(), src.data(), covers.data(), n, false);
      ASSERT_EQ(got, wantColor) << table->name << " colour run, colour " << s;
    }
  }
}

// Every (destination colour, destination alpha) pair under many covers and colours: the vector
// premultiply, lerp and float demultiply give the plain blender's bytes.
TEST(PixelKernels, PlainBlendMatchesGenericOnEveryPixel) {
  const std::vector<const KernelTable*> tables = vectorTables();
  if (tables.empty()) GTEST_SKIP() << "no vector tier on this processor";
  const int n = 256 * 256;
  std::vector<uint8_t> base(static_cast<size_t>(n) * 4);
  for (int i = 0; i < n; ++i) {
    // The low byte of i gives the red value and the high byte the alpha, so 65536 pixels hold each
    // pair once. Pixel 4660 (0x1234) has red 52, green 203, blue 132 and alpha 18.
    base[4 * i] = static_cast<uint8_t>(i);
    base[4 * i + 1] = static_cast<uint8_t>(255 - i);
    base[4 * i + 2] = static_cast<uint8_t>(i * 37);
    base[4 * i + 3] = static_cast<uint8_t>(i >> 8);
  }
  std::vector<uint8_t> covers(n);
  // A step of 3 still reaches both ends, 0 and 255, with 86 colours instead of 256, which keeps
  // the run time down.
  for (int s = 0; s < 256; s += 3) {
    // 13 is odd, so 256 consecutive pixels get 256 different covers, and s shifts which
    // destination meets which cover. Red 52 has cover 676 mod 256 = 164 for s = 0 and 167 for s =
    // 3.
    for (int i = 0; i < n; ++i) covers[i] = static_cast<uint8_t>(i * 13 + s);
    for (uint8_t a : {uint8_t{255}, static_cast<uint8_t>(s)}) {
      const uint8_t r = static_cast<uint8_t>(s), g = static_cast<uint8_t>(255 - s), b = 128;
      std::vector<uint8_t> want = base;
      GenericKernels().blendSolidHspanPlainRGBA(want.data(), covers.data(), n, r, g, b, a);
      for (const KernelTable* table : tables) {
        std::vector<uint8_t> got = base;
        table->blendSolidHspanPlainRGBA(got.data(), covers.data(), n, r, g, b, a);
        // The cast makes the message show a number; a uint8_t would be printed as a character.
        ASSERT_EQ(got, want) << table->name << ", colour " << s << ", alpha " << int(a);
        // One cover for the whole run, through the line kernel.
        const uint8_t cover = static_cast<uint8_t>(s * 7 + 1);
        // The line kernel has its own reference because a single cover replaces the array. For s =
        // 3 that cover is 22.
        std::vector<uint8_t> wantLine = base;
        GenericKernels().blendHlinePlainRGBA(wantLine.data(), r, g, b, a, cover, n);
        std::vector<uint8_t> gotLine = base;
        table->blendHlinePlainRGBA(gotLine.data(), r, g, b, a, cover, n);
        ASSERT_EQ(gotLine, wantLine) << table->name << ", line cover " << int(cover);
      }
    }
  }
}

// Flat-coloured areas: runs of equal pixels under runs of equal covers, so that whole blocks
// repeat and the kernels may reuse a block's result.
TEST(PixelKernels, PlainBlendOverRunsOfEqualPixels) {
  const std::vector<const KernelTable*> tables = vectorTables();
  if (tables.empty()) GTEST_SKIP() << "no vector tier on this processor";
  for (int trial = 0; trial < 300; ++trial) {
    Random r(static_cast<uint32_t>(trial) + 17);
    const int n = 1 + r.Below(150);
    std::vector<uint8_t> base(static_cast<size_t>(n) * 4);
    std::vector<uint8_t> covers(static_cast<size_t>(n));
    // The inner loop advances i, and every run has at least one pixel, so the outer loop ends. The
    // last run is cut at n.
    for (int i = 0; i < n;) {
      const int run = 1 + r.Below(24);
      const uint8_t px[4] = {r.Byte(), r.Byte(), r.Byte(), r.Biased()};
      const uint8_t cover = r.Biased();
      for (int k = 0; k < run && i < n; ++k, ++i) {
        std::copy(px, px + 4, &base[4 * static_cast<size_t>(i)]);
        // In even trials one pixel in the middle of each run gets a cover of its own while its
        // colour stays the same. A kernel that reuses a block's result after comparing pixels but
        // not covers would fail here. For a run of 9, the pixel with k = 4 is the odd one.
        covers[static_cast<size_t>(i)] = (trial % 2 == 0 && k == run / 2) ? r.Byte() : cover;
      }
    }
    const uint8_t cr = r.Byte(), cg = r.Byte(), cb = r.Byte(), ca = r.Biased();
    // Drawn once per trial, because the line kernel applies one cover to the whole span.
    const uint8_t lineCover = r.Biased();
    std::vector<uint8_t> want = base, wantLine = base;
    GenericKernels().blendSolidHspanPlainRGBA(want.data(), covers.data(), n, cr, cg, cb, ca);
    GenericKernels().blendHlinePlainRGBA(wantLine.data(), cr, cg, cb, ca, lineCover, n);
    for (const KernelTable* table : tables) {
      std::vector<uint8_t> got = base, gotLine = base;
      table->blendSolidHspanPlainRGBA(got.data(), covers.data(), n, cr, cg, cb, ca);
      table->blendHlinePlainRGBA(gotLine.data(), cr, cg, cb, ca, lineCover, n);
      ASSERT_EQ(got, want) << table->name << ", trial " << trial;
      ASSERT_EQ(gotLine, wantLine) << table->name << ", line, trial " << trial;
    }
  }
}

// Opaque destinations (the common case under stacked translucent fills) in blocks of full,
// empty and mixed cover, and translucent destinations in blocks of full cover: the lerp of
// opaque pixels and the full-cover shortcuts give the generic bytes.
TEST(PixelKernels, PlainBlendOverOpaqueAndFullyCoveredBlocks) {
  const std::vector<const KernelTable*> tables = vectorTables();
  if (tables.empty()) GTEST_SKIP() << "no vector tier on this processor";
  struct Case {
    const char* name;
    bool opaqueDst;
  };
  for (const Case& c : {Case{"opaque destination", true}, Case{"translucent destination", false}}) {
    for (int trial = 0; trial < 200; ++trial) {
      SCOPED_TRACE(c.name);
      // The seed leaves out the case, and both cases draw equally often, so they share lengths,
      // covers and colours and differ only in the destination alpha.
      Random r(static_cast<uint32_t>(trial) * 31u + 5);
      const int n = 1 + r.Below(200);
      std::vector<uint8_t> base = r.Bytes(static_cast<size_t>(n) * 4, false);
      std::vector<uint8_t> covers(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        if (c.opaqueDst) base[4 * static_cast<size_t>(i) + 3] = 255;
        // Blocks of eight covers: all full, all empty, or mixed.
        const int kind = (i / 8 + trial) % 3;
        // In trial 0, pixels 0 to 7 are fully covered, 8 to 15 are empty and 16 to 23 are mixed.
        // Adding the trial number rotates the pattern, so each kind also comes first in the span
        // and falls into the short remainder at its end.
        covers[static_cast<size_t>(i)] = kind == 0 ? 255 : kind == 1 ? 0 : r.Biased();
      }
      const uint8_t cr = r.Byte(), cg = r.Byte(), cb = r.Byte();
      // Alpha 255 lets full cover replace the destination, and 1 is the smallest alpha that is not
      // fully transparent. The random value covers the range between them.
      for (uint8_t ca : {uint8_t{255}, r.Byte(), uint8_t{1}}) {
        std::vector<uint8_t> want = base;
        GenericKernels().blendSolidHspanPlainRGBA(want.data(), covers.data(), n, cr, cg, cb, ca);
        for (const KernelTable* table : tables) {
          std::vector<uint8_t> got = base;
          table->blendSolidHspanPlainRGBA(got.data(), covers.data(), n, cr, cg, cb, ca);
          ASSERT_EQ(got, want) << table->name << ", trial " << trial << ", alpha " << int(ca);
        }
      }
    }
  }
}

// Image runs: mostly opaque colours at full cover, so that whole blocks are copied, with
// translucent colours and partial covers between them.
TEST(PixelKernels, ColourRunsOfMostlyOpaqueSources) {
  const std::vector<const KernelTable*> tables = vectorTables();
  if (tables.empty()) GTEST_SKIP() << "no vector tier on this processor";
  for (int trial = 0; trial < 300; ++trial) {
    Random r(static_cast<uint32_t>(trial) + 91);
    const int n = 1 + r.Below(100);
    const std::vector<uint8_t> base = r.Bytes(static_cast<size_t>(n) * 4, true);
    std::vector<uint8_t> src = r.Bytes(static_cast<size_t>(n) * 4, false);
    std::vector<uint8_t> covers(static_cast<size_t>(n), 255);
    for (int i = 0; i < n; ++i) {
      // Eleven of twelve pixels are made opaque, and the next line leaves the same share at full
      // cover. About 84 percent of the pixels are therefore plain copies, and roughly half of all
      // groups of four consist of nothing else, so both the copying and the blending of blocks
      // occur often.
      if (r.Below(12) != 0) src[4 * static_cast<size_t>(i) + 3] = 255;
      if (r.Below(12) == 0) covers[static_cast<size_t>(i)] = r.Byte();
    }
    // The same bytes are read as premultiplied and as straight colours. As premultiplied input a
    // channel may exceed its alpha, and the tables have to agree even then.
    for (bool premul : {true, false}) {
      for (bool withCovers : {true, false}) {
        const uint8_t* c = withCovers ? covers.data() : nullptr;
        std::vector<uint8_t> want = base;
        GenericKernels().blendColorHspanRGBA(want.data(), src.data(), c, n, premul);
        for (const KernelTable* table : tables) {
          std::vector<uint8_t> got = base;
          table->blendColorHspanRGBA(got.data(), src.data(), c, n, premul);
          ASSERT_EQ(got, want) << table->name << ", trial " << trial << ", premultiplied " << premul
                               << ", covers " << withCovers;
        }
      }
    }
  }
}

TEST(PixelKernels, SelectionFollowsTheFeatures) {
  struct Case {
    const char* name;
    Features features;
    // Held as a std::string so that the comparison looks at the text and not at the address of a
    // name.
    std::string want;
  };
  auto make = [](bool sse2, bool ssse3, bool sse41, bool avx2, bool generic) {
    Features f;
    f.HasSSE = true;
    f.HasSSE2 = sse2;
    f.HasSSSE3 = ssse3;
    f.HasSSE41 = sse41;
    f.HasAVX2 = avx2;
    f.ForceGeneric = generic;
    return f;
  };
  Features avx512 = make(true, true, true, true, false);
  // Both flags are set on top of the AVX2 set, so this case and the forced one after it describe a
  // processor with each tier available.
  avx512.HasAVX512 = avx512.HasAVX512BW = true;
  Features forcedOnAvx512 = avx512;
  forcedOnAvx512.ForceGeneric = true;
  // The expected names show the precedence: a forced generic choice beats any feature, then the
  // widest usable tier wins. SSE4.1 without SSSE3 falls back to the SSE2 table because the SSE4.1
  // one needs both.
  const Case cases[] = {
      {"forced generic", make(true, true, true, true, true), "generic"},
      {"forced generic with avx512", forcedOnAvx512, "generic"},
      {"avx512 byte and word", avx512, "avx512"},
      {"avx2", make(true, true, true, true, false), "avx2"},
      {"no sse2", make(false, false, false, false, false), "generic"},
      {"sse4.1 with ssse3", make(true, true, true, false, false), "sse41"},
      {"sse4.1 without ssse3", make(true, false, true, false, false), "sse2"},
      {"sse2 only", make(true, false, false, false, false), "sse2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the name is read and no kernel is called, so the cases also work on a processor without
    // these features.
    EXPECT_EQ(SelectImplementationArch(c.features).name, c.want);
  }
}

TEST(PixelKernelsDeathTest, ForcedGenericBeforeFirstUseChoosesGeneric) {
  // The table is chosen once per process, so the check runs in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process sets the override before its first call of CurrentKernels, since a later
  // override would come after the choice is made. It reports the outcome through its exit code, 0
  // for generic and 1 for anything else.
  EXPECT_EXIT(
      {
        Features f = DetectFeatures();
        f.ForceGeneric = true;
        SetFeaturesOverride(f);
        std::exit(std::string(CurrentKernels().name) == "generic" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PixelKernels, EntryPointsLimitCountsToTheBuffers) {
  // Four whole pixels and three spare bytes that do not form another.
  std::vector<uint8_t> bytes(4 * 4 + 3, 0);
  // The request for 100 pixels is cut to 10 / 4 = 2. Byte 7, the alpha of the second pixel, is
  // written, and byte 8, the start of the third, stays 0.
  FillRGBA(std::span<uint8_t>(bytes).first(10), 1, 2, 3, 4, 100);  // 2 whole pixels
  EXPECT_EQ(bytes[7], 4);
  EXPECT_EQ(bytes[8], 0);
  const uint8_t covers[2] = {255, 255};
  // The run length comes from the spans: there is room for four pixels but only two covers, so the
  // third pixel keeps its 0.
  BlendSolidHspanRGBA(bytes, covers, 9, 9, 9, 255, false);  // 2 covers
  EXPECT_EQ(bytes[4], 9);
  EXPECT_EQ(bytes[8], 0);
  // Three bytes hold no whole pixel, so nothing is drawn and byte 0 keeps the 9 from the call
  // before.
  BlendHlineRGBA(std::span<uint8_t>(bytes).first(3), 5, 5, 5, 255, 255, 1, false);  // < 1 pixel
  EXPECT_EQ(bytes[0], 9);
  const uint8_t src[4] = {7, 7, 7, 255};
  // The source limits the run to one pixel although four are requested. Without covers the opaque
  // colour replaces the first pixel, and the second keeps its 9.
  BlendColorHspanRGBA(bytes, src, {}, 4, false);  // one colour only
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[4], 9);
}

}  // namespace
}  // namespace orvane::render
