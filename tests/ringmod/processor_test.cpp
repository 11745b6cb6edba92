/*
 * Checks what a ring processor presents to its host apart from the sound: its parameter, its
 * buses, its frequency texts and its factory programs. Frequencies pass between hertz, displayed
 * text and a normalized value from 0 to 1 on a logarithmic scale, where 0.2 is about a factor of
 * ten. The default near 0.6 is therefore 10 Hz, and 1 is 1000 Hz. Each test builds its own
 * processors, and the last one confirms that those made by one edition share neither parameters
 * nor buses.
 */
#include "ringmod/processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ringmod/edition.h"
#include "runtime/bus/configuration.h"
#include "runtime/param/errors.h"
#include "runtime/param/registry.h"

namespace orvane::ringmod {
namespace {

TEST(RingProcessor, HasTheFrequencyParameterAlone) {
  const auto processor = newProcessor(2);
  const auto registry = processor->GetParameters();
  ASSERT_EQ(registry->Count(), 1) << "the runtime adds the program parameter later";
  const param::Parameter* frequency = registry->GetByIndex(0);
  ASSERT_EQ(frequency, &processor->Frequency());
  EXPECT_EQ(frequency->ID(), 0u);
  EXPECT_EQ(frequency->Name(), "Frequency");
  EXPECT_EQ(frequency->ShortName(), "Freq.");
  EXPECT_EQ(frequency->Unit(), "");
  // This is the float 0.01 widened to double; the double literal 0.01 would not compare equal.
  EXPECT_EQ(frequency->Min(), 0.009999999776482582);
  EXPECT_EQ(frequency->Max(), 1000);
  EXPECT_EQ(frequency->LogarithmicFactor(), 100000);
  EXPECT_NEAR(frequency->DefaultValue(), 0.6000003465755662, 1e-15);
  EXPECT_EQ(frequency->GetNormalized(), frequency->DefaultValue());
  EXPECT_EQ(frequency->StepCount(), 0);
  EXPECT_EQ(frequency->Flags(), param::kCanAutomate);
  EXPECT_EQ(processor->GetLatencySamples(), 0);
  EXPECT_EQ(processor->GetTailSamples(), 0);
  // The call returns an error, so false means success.
  EXPECT_FALSE(processor->SetActive(true));
  EXPECT_FALSE(processor->SetActive(false));
}

TEST(RingProcessor, BusesFollowTheChannelCount) {
  for (const int32_t channels : {1, 2, 4}) {
    SCOPED_TRACE(channels);
    // The processor is a temporary that is gone after this statement, so the buses are read after
    // its end and must not depend on it.
    const auto buses = newProcessor(channels)->GetBuses();
    ASSERT_NE(buses, nullptr);
    // The counts are asserted and not merely expected, because the lookups at index 0 below need a
    // bus to exist.
    ASSERT_EQ(buses->GetBusCount(bus::kAudio, bus::kInput), 1);
    ASSERT_EQ(buses->GetBusCount(bus::kAudio, bus::kOutput), 1);
    EXPECT_EQ(buses->GetBusCount(bus::kEvent, bus::kInput), 0);
    const auto input = buses->GetBusInfo(bus::kAudio, bus::kInput, 0);
    const auto output = buses->GetBusInfo(bus::kAudio, bus::kOutput, 0);
    EXPECT_EQ(input->Name, "Input");
    EXPECT_EQ(output->Name, "Output");
    EXPECT_EQ(input->ChannelCount, channels);
    EXPECT_EQ(output->ChannelCount, channels);
    EXPECT_EQ(output->BusType, bus::kMain);
    EXPECT_TRUE(input->IsActive);
    EXPECT_TRUE(output->IsActive);
  }
}

TEST(RingProcessor, FormatsFrequencies) {
  struct Case {
    double hertz;
    const char* text;
  };
  // Four significant digits are kept, with an exponent for very small or large numbers. 999.96 is
  // below 1000 and so stays in Hz although it rounds to 1000, while 12345678 becomes 12345.678 kHz
  // and then 1.235e+04.
  const Case cases[] = {
      {10, "10 Hz"},
      {0.009999999776482582, "0.01 Hz"},
      {1000, "1 kHz"},
      {999.96, "1000 Hz"},  // the unit is chosen before the rounding
      {999.94, "999.9 Hz"},
      {1500, "1.5 kHz"},
      {440, "440 Hz"},
      {12.3456, "12.35 Hz"},
      {0.0001, "0.0001 Hz"},
      {0.00001, "1e-05 Hz"},
      {12345678, "1.235e+04 kHz"},
      {std::numeric_limits<double>::quiet_NaN(), "nan Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatFrequency(c.hertz), c.text);
  }

  const auto processor = newProcessor(1);
  const param::Parameter& frequency = processor->Frequency();
  // The argument is normalized, not hertz: 0 and 1 stand for the ends of the range.
  EXPECT_EQ(frequency.FormatValue(frequency.DefaultValue()), "10 Hz");
  EXPECT_EQ(frequency.FormatValue(0), "0.01 Hz");
  EXPECT_EQ(frequency.FormatValue(1), "1 kHz");
}

TEST(RingProcessor, ParsesTypedFrequencies) {
  const auto processor = newProcessor(1);
  const param::Parameter& frequency = processor->Frequency();
  struct Case {
    const char* text;
    double normalized;
  };
  // Parsing yields a normalized value limited to the range, so 2 kHz gives 1 and 0 Hz gives 0. The
  // cases also cover a missing unit, a lower-case unit, and spaces around the text or none before
  // the unit.
  const Case cases[] = {
      {"2 kHz", 1},  // beyond the range's 1000 Hz
      {"1 kHz", 1},
      {"440Hz", frequency.Normalize(440)},
      {" 20 hz ", frequency.Normalize(20)},
      {"0.1", frequency.Normalize(0.1)},
      {"0 Hz", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = frequency.ParseValue(c.text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_EQ(parsed.value, c.normalized);
  }
  // With a capital K only the Hz is taken as the unit, which leaves "5 K" to be read as a number
  // and explains the text in the message.
  const Result<double> bad = frequency.ParseValue("5 KHz");
  EXPECT_EQ(bad.error.Message(), "\"5 K\": invalid number");
  EXPECT_TRUE(Is(bad.error, ErrInvalidNumber));
}

TEST(RingProcessor, OffersThreeFactoryPrograms) {
  const auto processor = newProcessor(1);
  const plugin::FactoryProgramList list = processor->FactoryPrograms();
  EXPECT_EQ(list.ID, 0);
  EXPECT_EQ(list.Name, "Ring Modulator");
  // This is not the frequency, which has ID 0, but the program parameter that the runtime adds.
  EXPECT_EQ(list.ParameterID, 1u);
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Default", "Very Light", "Dirty"}));
  EXPECT_EQ(list.DefaultIndex, 0);
}

TEST(RingProcessor, AppliesFactoryPrograms) {
  const auto processor = newProcessor(1);
  param::Parameter& frequency = processor->Frequency();
  struct Case {
    int32_t index;
    double hertz;
    double normalized;
    double tolerance;
  };
  // Program 0 comes last on purpose: it equals the initial state, so it proves something only
  // after the others have moved the frequency away.
  const Case cases[] = {
      {1, 0.1, 0.2000006, 1e-7},  // Very Light
      {2, 1000, 1, 0},            // Dirty
      {0, 10, 0.6000003465755662, 1e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    processor->ApplyFactoryProgram(c.index);
    EXPECT_NEAR(frequency.GetNormalized(), c.normalized, c.tolerance);
    // The tolerance is relative to the frequency: 1e-9 Hz at 1000 Hz but 1e-13 Hz at 0.1 Hz.
    EXPECT_NEAR(frequency.GetPlain(), c.hertz, c.hertz * 1e-12);
  }

  // No program sets 0.5, so an index outside 0 to 2 that applied one anyway, or was clamped to a
  // valid one, would change the value.
  frequency.SetNormalized(0.5);
  for (const int32_t index :
       {-1, 3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(index);
    processor->ApplyFactoryProgram(index);
    EXPECT_EQ(frequency.GetNormalized(), 0.5);
  }
}

TEST(RingProcessor, EditionsMakeIndependentProcessors) {
  const Edition stereo("zelkora.ring-modulator.stereo", "Ring Modulator Stereo", 2, false);
  const Edition legacy("zelkora.ring-modulator.mono-2009", "Ring Modulator Mono (2009)", 1, true);
  const auto first = stereo.CreateProcessor();
  const auto second = stereo.CreateProcessor();
  const auto third = legacy.CreateProcessor();
  ASSERT_NE(first, nullptr);
  // These compare addresses: two calls on the same edition must give separate objects, down to the
  // parameters and buses.
  ASSERT_NE(first, second);
  ASSERT_NE(first->GetParameters(), second->GetParameters());
  ASSERT_NE(first->GetBuses(), second->GetBuses());

  const auto* ring = dynamic_cast<Processor*>(first.get());
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->Installer());
  EXPECT_NE(dynamic_cast<plugin::FactoryProgramProvider*>(first.get()), nullptr);
  const auto* legacyRing = dynamic_cast<Processor*>(third.get());
  ASSERT_NE(legacyRing, nullptr);
  EXPECT_TRUE(legacyRing->Installer());
  EXPECT_EQ(third->GetBuses()->GetBusInfo(bus::kAudio, bus::kInput, 0)->ChannelCount, 1);

  first->GetParameters()->Get(0)->SetPlain(1000);
  EXPECT_EQ(first->GetParameters()->Get(0)->GetNormalized(), 1);
  // The second processor still holds its default after the first one was set to 1000 Hz.
  EXPECT_NEAR(second->GetParameters()->Get(0)->GetNormalized(), 0.6000003465755662, 1e-15);
}

}  // namespace
}  // namespace orvane::ringmod
