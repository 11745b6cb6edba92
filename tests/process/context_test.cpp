/*
 * Checks the context that carries one audio block through processing: its channels, sample count,
 * parameter changes, events, transport and scratch buffers. Creation sizes the buffers and stores
 * from the announced maximum block size, so that later blocks can reuse them. Within a block,
 * changes and events are added, sorted and read, and a change can be applied to the parameter
 * registry. Preparing for the next block then clears what belonged to the last one, but keeps the
 * reserved memory and the fields the caller sets itself.
 */
#include "runtime/process/context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/bus/builder.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"

namespace orvane::process {
namespace {

TEST(NewContextTest, SizesFromTheMaximumBlockSize) {
  struct Case {
    int32_t maxBlockSize;
    size_t wantBuffer;
    size_t wantChanges;
  };
  // The two sizes follow different rules. Buffers match the block size, with 0 for a negative one
  // and an upper bound, while the change store stays between 128 and 16384. That is why 20000
  // gives buffers of 20000 but room for only 16384 changes.
  const Case cases[] = {
      {-5, 0, 128}, {0, 0, 128}, {64, 64, 128}, {512, 512, 512}, {20000, 20000, 16384},
      // Absurd announcements get bounded scratch instead of gigabytes.
      {1 << 20, kMaxScratchFrames, 16384}, {INT32_MAX, kMaxScratchFrames, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxBlockSize);
    std::unique_ptr<Context> ctx = NewContext(c.maxBlockSize, param::NewRegistry());
    EXPECT_EQ(ctx->WorkBuffer().size(), c.wantBuffer);
    EXPECT_EQ(ctx->TempBuffer().size(), c.wantBuffer);
    EXPECT_EQ(ctx->ParameterChangeCapacity(), c.wantChanges);
    EXPECT_TRUE(ctx->SampleIn().empty());
    // The scratch lists start empty with memory already reserved. Reserving may give more than was
    // asked for, so the checks set a lower bound only.
    EXPECT_GE(ctx->SampleIn().capacity(), 32u);
    EXPECT_TRUE(ctx->SampleOut().empty());
    EXPECT_GE(ctx->SampleOut().capacity(), 32u);
    EXPECT_TRUE(ctx->EventScratch().empty());
    EXPECT_GE(ctx->EventScratch().capacity(), 64u);
    EXPECT_TRUE(ctx->DispatchScratch().empty());
    EXPECT_GE(ctx->DispatchScratch().capacity(), 64u);
    // The event queues have a fixed capacity that does not depend on the block size.
    EXPECT_EQ(ctx->Events().InputQueue().Capacity(), 128u);
    EXPECT_EQ(ctx->Events().OutputQueue().Capacity(), 128u);
    EXPECT_EQ(ctx->SampleRate, 0);
    EXPECT_EQ(ctx->Buses, nullptr);
    EXPECT_EQ(ctx->NumSamples(), 0);
    EXPECT_FALSE(ctx->HasParameterChanges());
    EXPECT_FALSE(ctx->Transport.IsPlaying);
    EXPECT_EQ(ctx->Transport.ProjectTimeSamples, 0);
  }
}

TEST(ContextTest, NumSamples) {
  struct Case {
    std::string name;
    bool set;
    int32_t count;
    std::vector<size_t> inputs;  // channel lengths
    std::vector<size_t> outputs;
    int32_t want;
  };
  // Without a set count, the length comes from the first input channel, then from the first output
  // if there is no input or its length is 0. A set count wins even when it is 0, so being set has
  // to be tracked apart from the value. A negative count becomes 0 and does not fall back to the
  // channel length of 10.
  const Case cases[] = {
      {"never set: first input", false, 0, {10, 20}, {30}, 10},
      {"never set, no inputs: first output", false, 0, {}, {30, 40}, 30},
      {"never set, empty first input: first output", false, 0, {0}, {7}, 7},
      {"never set, no channels", false, 0, {}, {}, 0},
      {"set wins over the channels", true, 64, {10}, {10}, 64},
      {"set to zero", true, 0, {10}, {10}, 0},
      {"negative becomes zero", true, -5, {10}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx(64, nullptr);
    std::vector<std::vector<float>> storage;
    for (size_t length : c.inputs) storage.emplace_back(length);
    for (size_t length : c.outputs) storage.emplace_back(length);
    // The storage holds the inputs first and the outputs after them, so the index alone decides
    // which list a channel joins.
    for (size_t i = 0; i < storage.size(); ++i) {
      (i < c.inputs.size() ? ctx.Input : ctx.Output).push_back(storage[i]);
    }
    if (c.set) ctx.SetNumSamples(c.count);
    EXPECT_EQ(ctx.NumSamples(), c.want);
  }
}

TEST(ContextTest, ChangeStoreAtCapacityThroughTheContext) {
  Context ctx(128, nullptr);
  ASSERT_EQ(ctx.ParameterChangeCapacity(), 128u);
  // Parameters 0 and 1 alternate, which puts parameter 0 at the even positions, the last being
  // 126.
  for (int32_t i = 0; i < 128; ++i) ctx.AddParameterChange(i % 2, 0.25, i);
  ctx.AddParameterChange(0, 0.75, 200);  // newest entry of 0 is at position 126
  // Parameter 9 has no entry in the full store, so this change is dropped.
  ctx.AddParameterChange(9, 0.75, 3);
  ASSERT_EQ(ctx.GetParameterChanges().size(), 128u);
  EXPECT_EQ(ctx.GetParameterChanges()[126].Value, 0.75);
  EXPECT_EQ(ctx.GetParameterChanges()[126].SampleOffset, 200);
  // Position 124 holds an older change for parameter 0 and must keep its value.
  EXPECT_EQ(ctx.GetParameterChanges()[124].Value, 0.25);
  EXPECT_EQ(ctx.CoalescedCount(), 1u);
  EXPECT_EQ(ctx.DroppedCount(), 1u);
  ctx.SortParameterChanges();
  // The replaced entry sat at position 126 with offset 200. The other offsets reach at most 127,
  // so sorting moves it to the end.
  EXPECT_EQ(ctx.GetParameterChanges().back().SampleOffset, 200);
  ctx.ResetParameterChanges();
  EXPECT_FALSE(ctx.HasParameterChanges());
  EXPECT_EQ(ctx.CoalescedCount(), 0u);
  EXPECT_EQ(ctx.DroppedCount(), 0u);
}

TEST(ContextTest, ApplyParameterChange) {
  auto registry = param::NewRegistry();
  auto parameter = param::New(5, "Gain").Default(0.5).Build();
  ASSERT_TRUE(registry->Add(parameter).ok());
  struct Case {
    std::string name;
    ParameterChange change;
    double want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"known parameter", {5, 0.25, 0}, 0.25},
      {"clamped like any normalised value", {5, 1.5, 0}, 1.0},
      {"NaN is ignored", {5, nan, 0}, 0.5},
      {"unknown parameter", {6, 0.9, 0}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share the parameter, so each starts again from 0.5. For the ignored changes, an
    // unchanged 0.5 is the proof that nothing was applied.
    parameter->SetNormalized(0.5);
    Context ctx(64, registry);
    ctx.ApplyParameterChange(c.change);
    EXPECT_EQ(parameter->GetNormalized(), c.want);
  }
  // A context may have no registry at all, and applying a change then does nothing.
  Context withoutRegistry(64, nullptr);
  withoutRegistry.ApplyParameterChange({5, 0.1, 0});  // nothing to apply to
  EXPECT_EQ(parameter->GetNormalized(), 0.5);
}

TEST(ContextTest, PrepareResetsTheBlockStateOnly) {
  auto config = std::make_shared<bus::Configuration>(bus::Stereo());
  Context ctx(64, nullptr);
  NewMultiBusContext(ctx, config);
  std::vector<float> left(64), right(64);
  // The same buffers go into the flat channel lists and into the lists of the buses. Both kinds
  // have to be emptied, or the channels of successive blocks would pile up.
  ASSERT_TRUE(AppendChannel(ctx.Input, left));
  ASSERT_TRUE(AppendChannel(ctx.Output, right));
  ASSERT_TRUE(AppendChannel(ctx.Buses->InputBuses[0].Channels, left));
  ASSERT_TRUE(AppendChannel(ctx.Buses->OutputBuses[0].Channels, right));
  ctx.SetNumSamples(48);
  ctx.Transport.IsPlaying = true;
  // The store holds 128 changes, so the last two find it full. Number 128 goes to parameter 7 and
  // number 129 to parameter 1, both already stored, so two changes are coalesced and none dropped.
  for (int i = 0; i < 130; ++i) ctx.AddParameterChange(i % 3 == 2 ? 7 : 1, 0.5, i);
  ASSERT_TRUE(ctx.Events().AddInputEvent(midi::NewNoteOn(0, 60, 100, 0)));
  ASSERT_TRUE(ctx.AddOutputEvent(midi::NewNoteOff(0, 60, 0, 1)));
  // Makes sure the counter is above 0 beforehand, as the check for 0 after preparing would
  // otherwise prove nothing.
  ASSERT_GT(ctx.CoalescedCount(), 0u);

  ctx.Prepare(44100);

  EXPECT_EQ(ctx.SampleRate, 44100);
  EXPECT_TRUE(ctx.Input.empty());
  EXPECT_TRUE(ctx.Output.empty());
  EXPECT_TRUE(ctx.Buses->InputBuses[0].Channels.empty());
  EXPECT_TRUE(ctx.Buses->OutputBuses[0].Channels.empty());
  EXPECT_FALSE(ctx.HasParameterChanges());
  EXPECT_EQ(ctx.CoalescedCount(), 0u);
  EXPECT_EQ(ctx.DroppedCount(), 0u);
  EXPECT_TRUE(ctx.InputEvents().empty());
  EXPECT_TRUE(ctx.Events().OutputQueue().Empty());
  // Capacities stay, so the next block fills without allocating.
  EXPECT_GE(ctx.Input.capacity(), 2u);
  EXPECT_GE(ctx.Buses->OutputBuses[0].Channels.capacity(), 2u);
  // The caller sets these for each block.
  EXPECT_EQ(ctx.NumSamples(), 48);
  EXPECT_TRUE(ctx.Transport.IsPlaying);
}

TEST(ContextTest, EventsReachTheQueuesInOffsetOrder) {
  Context ctx(64, nullptr);
  // The arguments are channel, note, velocity and sample offset. The event with offset 10 is added
  // before the one with offset 2, so reading them back in order shows that arrival order does not
  // decide.
  ASSERT_TRUE(ctx.Events().AddInputEvent(midi::NewNoteOn(0, 60, 100, 10)));
  ASSERT_TRUE(ctx.Events().AddInputEvent(midi::NewNoteOff(0, 61, 0, 2)));
  ASSERT_EQ(ctx.InputEvents().size(), 2u);
  EXPECT_EQ(ctx.InputEvents()[0].String(), "NoteOff{ch:0, note:61, vel:0, offset:2}");
  EXPECT_EQ(ctx.InputEvents()[1].String(), "NoteOn{ch:0, note:60, vel:100, offset:10}");
  ASSERT_TRUE(ctx.AddOutputEvent(midi::NewNoteOn(1, 62, 90, 0)));
  EXPECT_EQ(ctx.Events().OutputQueue().Size(), 1u);
  // The output event went to its own queue and left the input events alone.
  EXPECT_EQ(ctx.Events().InputQueue().Size(), 2u);
}

}  // namespace
}  // namespace orvane::process
