// The bundle's description and Turtle text, from the ring modulator's class table.
#include "lv2/bundle.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "ringmod/product.h"

namespace orvane::lv2 {
namespace {

// Each call describes the product afresh, so a test gets its own bundle. The 2 and 3 passed here
// come back in the Turtle text as lv2:minorVersion 2 and lv2:microVersion 3.
Bundle ringBundle() {
  const ringmod::Product product = ringmod::RingModulatorProduct();
  return DescribeBundle(product.Factory.Vendor, "https://v.example", "lib.so", 2, 3,
                        product.Classes);
}

TEST(BundleTest, EveryClassHasItsPortsAndPresets) {
  const Bundle bundle = ringBundle();
  struct Case {
    const char* slug;
    const char* name;
    size_t channels;
  };
  const Case cases[] = {{"mono", "Ring Modulator Mono", 1},
                        {"stereo", "Ring Modulator Stereo", 2},
                        {"quad", "Ring Modulator Quad", 4},
                        {"mono-2009", "Ring Modulator Mono (2009)", 1}};
  // The loop indexes the plugins by case, so a wrong count has to stop the test here, before
  // plugins[i] can read past the end.
  ASSERT_EQ(bundle.plugins.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const BundlePlugin& plugin = bundle.plugins[i];
    SCOPED_TRACE(plugin.uri);
    EXPECT_EQ(plugin.slug, cases[i].slug);
    EXPECT_EQ(plugin.uri, std::string("https://v.example/lv2/") + cases[i].slug);
    EXPECT_EQ(plugin.name, cases[i].name);
    // The frequency first, the program parameter not at all, then the audio ports.
    ASSERT_EQ(plugin.ports.controls.size(), 1u);
    const ControlPort& frequency = plugin.ports.controls[0];
    EXPECT_EQ(frequency.index, 0u);
    EXPECT_EQ(frequency.symbol, "frequency");
    EXPECT_FLOAT_EQ(frequency.minimum, 0.01f);
    EXPECT_EQ(frequency.maximum, 1000);
    EXPECT_NEAR(frequency.defaultValue, 10, 1e-9);
    EXPECT_TRUE(frequency.logarithmic);
    ASSERT_EQ(plugin.ports.inputs.size(), cases[i].channels);
    ASSERT_EQ(plugin.ports.outputs.size(), cases[i].channels);
    EXPECT_EQ(plugin.ports.inputs[0].index, 1u);
    // Audio ports are numbered after the frequency at 0: inputs take 1 to n and outputs n + 1 to
    // 2n. For quad the last output is 8, for mono it is 2.
    EXPECT_EQ(plugin.ports.outputs.back().index, 2 * cases[i].channels);
    EXPECT_EQ(plugin.ports.inputs[0].symbol, cases[i].channels == 1 ? "in" : "in_1");
    ASSERT_EQ(plugin.presets.size(), 3u);
    // Presets are held in hertz and in this order. The tolerance scales with the value: 1e-7 at
    // 0.1 Hz, 1e-3 at 1000 Hz.
    const double hertz[] = {10, 0.1, 1000};
    for (size_t p = 0; p < 3; ++p) {
      ASSERT_EQ(plugin.presets[p].values.size(), 1u);
      EXPECT_NEAR(plugin.presets[p].values[0].second, hertz[p], hertz[p] * 1e-6);
    }
  }
}

TEST(BundleTest, NumbersAreWrittenTheSameInEveryLocale) {
  const Bundle bundle = ringBundle();
  const std::string plain = PluginTurtle(bundle, bundle.plugins[0], {{"frequency", "hz"}});
  // A refused setlocale leaves the locale as it was, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const std::string german = PluginTurtle(bundle, bundle.plugins[0], {{"frequency", "hz"}});
  // Put back before the checks, so that tests run later in this process do not inherit the German
  // locale.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(german, plain);
  // Whole numbers carry a ".0", and the newline after 0.1 rules out a longer text such as
  // 0.10000001.
  for (const char* want : {"lv2:minimum 0.01 ;", "lv2:maximum 1000.0 ;", "lv2:default 10.0 ;",
                           "pset:value 0.1\n", "units:unit units:hz", "lv2:minorVersion 2 ;",
                           "lv2:microVersion 3 ;", "doap:name \"Ring Modulator Mono\""}) {
    EXPECT_NE(plain.find(want), std::string::npos) << want;
  }
}

}  // namespace
}  // namespace orvane::lv2
