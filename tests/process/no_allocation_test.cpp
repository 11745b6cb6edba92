// Proves that readying and filling a context for a block touches the heap not
// at all once the context is built: this binary replaces the global allocation
// functions and counts every call made while a block is being filled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "runtime/bus/builder.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"
#include "runtime/process/context.h"

namespace {

// Set by the test thread around the measured code; read by every allocation on any thread.
// Relaxed: gtest runs the measured code on the one thread that sets the flag.
std::atomic<bool> counting{false};
// Written by every counted allocation or release; read by the test after counting stops.
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

void* allocate(std::size_t size, std::size_t alignment) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void release(void* pointer) {
  if (pointer == nullptr) return;
  if (counting.load(std::memory_order_relaxed)) releases.fetch_add(1, std::memory_order_relaxed);
  std::free(pointer);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  void* pointer = allocate(size, alignment);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) {
  return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace orvane::process {
namespace {

struct HeapUse {
  long allocations;
  long releases;
};

template <class Body>
HeapUse measure(Body&& body) {
  allocations = 0;
  releases = 0;
  counting = true;
  body();
  counting = false;
  return {allocations.load(), releases.load()};
}

// The counter itself works, so a zero below means something.
TEST(NoAllocationTest, TheCounterSeesAllocations) {
  HeapUse use = measure([] {
    auto grown = std::make_unique<std::vector<int>>(100);
    grown->push_back(1);
  });
  EXPECT_EQ(use.allocations, 3);
  EXPECT_EQ(use.releases, 3);
}

// One block as the pipeline fills it: prepare, sample count, transport, buffer mapping with a
// dropped bus, more events than the queue holds, more automation than the store holds (so it
// coalesces and drops), sorting, applying, a chunk, output notes and the scratch space.
TEST(NoAllocationTest, PrepareAndFillABlock) {
  constexpr int32_t kBlock = 256;
  auto registry = param::NewRegistry();
  ASSERT_TRUE(registry->Add(param::New(0, "Frequency").Build(), param::New(1, "Mix").Build()).ok());
  auto config = std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                         .WithAudioInput("In", 2)
                                                         .WithAudioOutput("Out", 2)
                                                         .WithAudioOutput("Aux Out", 2)
                                                         .MustBuild());
  ASSERT_TRUE(config->SetBusActive(bus::kAudio, bus::kOutput, 1, false).ok());
  std::unique_ptr<Context> ctx = NewContext(kBlock, registry);
  NewMultiBusContext(*ctx, config);
  ASSERT_EQ(ctx->ParameterChangeCapacity(), static_cast<size_t>(kBlock));

  // The host's buffers and the component's reused lists, made at setup.
  std::vector<std::vector<float>> host(6, std::vector<float>(kBlock, 0.5f));
  std::vector<ChannelView> chunkInput, chunkOutput;
  chunkInput.reserve(2);
  chunkOutput.reserve(4);
  std::vector<midi::Event> outputEvents;
  outputEvents.reserve(midi::EventQueue::kDefaultCapacity);

  TransportInfo hostTransport;
  hostTransport.IsPlaying = true;
  hostTransport.HasTempo = true;
  hostTransport.Tempo = 120;
  hostTransport.HasMusicalTime = true;

  auto fillBlock = [&] {
    ctx->Prepare(48000);
    ctx->SetNumSamples(kBlock);
    ctx->Transport = hostTransport;
    const size_t samples = static_cast<size_t>(ctx->NumSamples());

    size_t next = 0;
    auto map = [&](std::vector<BusBuffers>& views, std::vector<ChannelView>& list) {
      for (BusBuffers& view : views) {
        if (!view.BusInfo.LiveActive()) {
          next += static_cast<size_t>(view.BusInfo.ChannelCount);
          continue;
        }
        for (int32_t c = 0; c < view.BusInfo.ChannelCount; ++c) {
          ChannelView channel(host[next++].data(), samples);
          AppendChannel(list, channel);
          AppendChannel(view.Channels, channel);
        }
      }
    };
    map(ctx->Buses->InputBuses, ctx->Input);
    map(ctx->Buses->OutputBuses, ctx->Output);

    for (int32_t i = 0; i < 200; ++i) {  // 128 fit, the rest are refused
      ctx->Events().AddInputEvent(midi::NewNoteOn(0, 60, 100, (i * 37) % kBlock));
    }
    for (int32_t i = 0; i < 3 * kBlock; ++i) {  // fills, then coalesces (0, 1, 7) and drops (9)
      const uint32_t id = i % 5 == 0 ? (i < kBlock ? 7 : 9) : static_cast<uint32_t>(i % 2);
      ctx->AddParameterChange(id, i / 1000.0, (i * 53) % kBlock);
    }
    ctx->SortParameterChanges();
    for (const ParameterChange& change : ctx->GetParameterChanges()) {
      ctx->ApplyParameterChange(change);
    }

    // One chunk [64, block): swap in sliced lists, adjust the transport, then restore.
    for (ChannelView channel : ctx->Input) AppendChannel(chunkInput, channel.subspan(64));
    for (ChannelView channel : ctx->Output) AppendChannel(chunkOutput, channel.subspan(64));
    std::swap(ctx->Input, chunkInput);
    std::swap(ctx->Output, chunkOutput);
    const TransportInfo blockTransport = ctx->Transport;
    ctx->SetNumSamples(kBlock - 64);
    ctx->Transport.ProjectTimeSamples += 64;
    ctx->Transport.ProjectTimeMusic += 64 / ctx->Transport.GetSamplesPerBeat(ctx->SampleRate);
    ctx->Events().ClearInput();
    for (const midi::Event& event : ctx->InputEvents()) (void)event;
    ctx->AddOutputEvent(midi::NewNoteOff(0, 60, 0, 3));
    ctx->SampleIn().push_back(1.0f);
    ctx->EventScratch().push_back(midi::NewNoteOn(0, 1, 1, 0));
    ctx->WorkBuffer()[0] = 1.0f;
    ctx->Events().AppendOutputEvents(outputEvents);
    outputEvents.clear();
    ctx->Events().ClearOutput();
    ctx->SampleIn().clear();
    ctx->EventScratch().clear();
    ctx->Transport = blockTransport;
    std::swap(ctx->Input, chunkInput);
    std::swap(ctx->Output, chunkOutput);
    chunkInput.clear();
    chunkOutput.clear();
    ctx->SetNumSamples(kBlock);
  };

  fillBlock();  // the first block may not allocate either: everything is sized at setup
  ASSERT_EQ(ctx->Input.size(), 2u);
  ASSERT_EQ(ctx->Output.size(), 2u);  // the inactive aux bus is not mapped
  ASSERT_EQ(ctx->GetParameterChanges().size(), static_cast<size_t>(kBlock));
  ASSERT_GT(ctx->CoalescedCount(), 0u);
  ASSERT_GT(ctx->DroppedCount(), 0u);

  HeapUse use = measure([&] {
    for (int block = 0; block < 4; ++block) fillBlock();
  });
  EXPECT_EQ(use.allocations, 0);
  EXPECT_EQ(use.releases, 0);
  // The work really happened.
  EXPECT_EQ(ctx->GetParameterChanges().size(), static_cast<size_t>(kBlock));
  EXPECT_GT(ctx->CoalescedCount(), 0u);
  EXPECT_GT(ctx->DroppedCount(), 0u);
  EXPECT_EQ(ctx->Events().InputQueue().Size(), 0u);
  EXPECT_EQ(ctx->NumSamples(), kBlock);
}

}  // namespace
}  // namespace orvane::process
