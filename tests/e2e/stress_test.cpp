// Three host threads on one instance of the built bundle at once, as busy hosts drive it: an
// audio thread processing blocks of random sizes with automation and program changes; a
// control thread setting parameters, reading their texts, saving and loading state and
// selecting programs; an editor thread opening, attaching, dragging and closing the editor on a
// private X server. Built with ThreadSanitizer it proves the absence of data races; in every
// build it proves that no update is lost (the parameters end at the last value written, in the
// order the writes took) and that nothing deadlocks (a watchdog ends a hung run).
//
// Writes are ordered by one test-side mutex, so that "the last value written" is well defined;
// every read, and every audio block without automation, runs without it, concurrently with the
// writes. A thread that cannot take the mutex at once does a read instead.

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "component_handler.h"
#include "editor_host.h"
#include "host_faults.h"
#include "host_stream.h"
#include "module.h"
#include "vst3/vst3.h"
#include "x_server_fixture.h"

namespace orvane::host::testing {
namespace {

using namespace vst3;
using faults::Faces;
using faults::GuardedBlock;
using faults::kFrequency;
using faults::kProgram;

constexpr int32 kMaxFrames = 512;
constexpr double kRate = 48000;

// How long the three threads run; ORVANE_STRESS_SECONDS overrides it.
int stressSeconds() {
  const char* text = std::getenv("ORVANE_STRESS_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 3;
}

// What the parameters must hold after the writes so far, in the order the write mutex gave
// them. Only touched with the mutex held.
struct Expected {
  double frequency = 0;
  int32 program = 0;
};

struct Counts {
  std::atomic<int64_t> blocks{0}, automatedBlocks{0}, programBlocks{0};
  std::atomic<int64_t> controlWrites{0}, controlReads{0}, stateLoads{0}, programSelections{0};
  std::atomic<int64_t> editorsOpened{0}, drags{0}, resets{0};
};

class StressTest : public ModuleServerTest {
 protected:
  void SetUp() override {
    ModuleServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    f_ = Faces::Create(module_->factory(), faults::kStereo);
    ASSERT_NE(f_.units, nullptr);
    ASSERT_EQ(f_.component->lpVtbl->initialize(f_.component, nullptr), kResultOk);
    ASSERT_EQ(f_.controller->lpVtbl->setComponentHandler(f_.controller, handler_.face()),
              kResultOk);
    readPrograms();
  }
  void TearDown() override {
    if (f_.component != nullptr) {
      f_.Stop();
      f_.component->lpVtbl->terminate(f_.component);
      EXPECT_EQ(f_.ReleaseAll(), 0u);
    }
    ModuleServerTest::TearDown();
  }

  // Each factory program's frequency, read by selecting the programs before processing starts
  // (then a selection applies at once), last to first so that each one is new.
  void readPrograms() {
    ProgramListInfo list{};
    ASSERT_EQ(f_.units->lpVtbl->getProgramListInfo(f_.units, 0, &list), kResultOk);
    ASSERT_GT(list.programCount, 1);
    programFrequency_.assign(size_t(list.programCount), 0);
    programValue_.assign(size_t(list.programCount), 0);
    for (int32 p = list.programCount - 1; p >= 0; --p) {
      programValue_[size_t(p)] =
          f_.controller->lpVtbl->plainParamToNormalized(f_.controller, kProgram, p);
      ASSERT_EQ(f_.controller->lpVtbl->setParamNormalized(f_.controller, kProgram, programValue(p)),
                kResultOk);
      programFrequency_[size_t(p)] = f_.Normalized(kFrequency);
    }
    expected_ = {programFrequency_[0], 0};
  }
  double programValue(int32 program) const { return programValue_[size_t(program)]; }
  int32 programCount() const { return static_cast<int32>(programFrequency_.size()); }
  // The program's frequency when it is a new selection; a selection of the current program
  // changes nothing.
  void selectedProgram(int32 program) {
    if (program == expected_.program) return;
    expected_ = {programFrequency_[size_t(program)], program};
  }

  void audioThread(std::mt19937& random);
  void controlThread(std::mt19937& random);
  void editorThread(std::mt19937& random);

  Faces f_;
  ComponentHandler handler_;
  std::vector<double> programFrequency_;
  std::vector<double> programValue_;  // each program's value of the program-change parameter

  std::mutex writeMu_;
  Expected expected_;  // guarded by writeMu_
  std::atomic<bool> stop_{false};
  Counts counts_;
  std::atomic<int> failures_{0};
};

// Records a failure seen on a worker thread; gtest's assertions stay on the main thread.
#define STRESS_CHECK(condition, what)                                                     \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "stress: %s failed: %s (%s:%d)\n", what, #condition, __FILE__, \
                   __LINE__);                                                             \
      failures_.fetch_add(1);                                                             \
    }                                                                                     \
  } while (0)

void StressTest::audioThread(std::mt19937& random) {
  GuardedBlock block({2}, {2}, kMaxFrames);
  std::uniform_int_distribution<int32> frames(0, kMaxFrames);
  std::uniform_real_distribution<double> value(0, 1);
  while (!stop_.load(std::memory_order_relaxed)) {
    const int32 n = frames(random);
    block.changes.Clear();
    const int kind = int(random() % 8);  // 0-3: plain, 4-6: automation, 7: program change
    std::unique_lock<std::mutex> lock(writeMu_, std::defer_lock);
    if (kind >= 4 && n > 0 && lock.try_lock()) {
      if (kind < 7) {
        double last = 0;
        for (int32 offset = 0; offset < n; offset += 1 + int32(random() % 200)) {
          last = value(random);
          block.changes.AddPoint(kFrequency, offset, last);
        }
        expected_.frequency = last;
        counts_.automatedBlocks.fetch_add(1, std::memory_order_relaxed);
      } else {
        const int32 program = int32(random() % uint32_t(programCount()));
        block.changes.AddPoint(kProgram, int32(random() % uint32_t(n)), programValue(program));
        selectedProgram(program);
        counts_.programBlocks.fetch_add(1, std::memory_order_relaxed);
      }
    }
    ProcessData* data = block.Data();
    data->numSamples = n;
    STRESS_CHECK(f_.Process(data) == kResultOk, "process");
    if (lock.owns_lock()) lock.unlock();
    STRESS_CHECK(block.Damage().empty(), "guard zones");
    for (int32 c = 0; c < 2; ++c) {
      for (int32 i = 0; i < n; ++i) STRESS_CHECK(std::isfinite(block.Output(0, c)[i]), "output");
    }
    counts_.blocks.fetch_add(1, std::memory_order_release);
  }
}

void StressTest::controlThread(std::mt19937& random) {
  IEditController* edit = f_.controller;
  std::uniform_real_distribution<double> value(0, 1);
  std::vector<uint8_t> saved = faults::RingState(0.5, programValue(1));
  while (!stop_.load(std::memory_order_relaxed)) {
    const int kind = int(random() % 10);
    std::unique_lock<std::mutex> lock(writeMu_, std::defer_lock);
    if (kind < 5 || !lock.try_lock()) {
      // Reads, concurrent with everything else.
      String128 text = {};
      STRESS_CHECK(
          edit->lpVtbl->getParamStringByValue(edit, kFrequency, value(random), text) == kResultOk,
          "getParamStringByValue");
      ParamValue parsed = -1;
      STRESS_CHECK(
          edit->lpVtbl->getParamValueByString(edit, kFrequency, text, &parsed) == kResultOk,
          "getParamValueByString");
      const double now = edit->lpVtbl->getParamNormalized(edit, kFrequency);
      STRESS_CHECK(now >= 0 && now <= 1, "getParamNormalized");
      STRESS_CHECK(
          f_.units->lpVtbl->getProgramName(f_.units, 0, int32(random() % 2), text) == kResultOk,
          "getProgramName");
      HostStream out;
      STRESS_CHECK(f_.component->lpVtbl->getState(f_.component, out.face()) == kResultOk,
                   "getState");
      if (!out.bytes().empty() && random() % 4 == 0) saved = out.bytes();
      counts_.controlReads.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    if (kind < 7) {
      const double v = value(random);
      STRESS_CHECK(edit->lpVtbl->setParamNormalized(edit, kFrequency, v) == kResultOk,
                   "setParamNormalized");
      expected_.frequency = v;
      counts_.controlWrites.fetch_add(1, std::memory_order_relaxed);
    } else if (kind < 9) {
      // A state saved earlier by this thread, or a made-up one.
      const int32 program = int32(random() % uint32_t(programCount()));
      const double frequency = value(random);
      const bool own = random() % 2 == 0;
      std::vector<uint8_t> bytes =
          own ? saved : faults::RingState(frequency, programValue(program));
      HostStream in(bytes);
      STRESS_CHECK(f_.component->lpVtbl->setState(f_.component, in.face()) == kResultOk,
                   "setState");
      if (own) {
        // What the saved state holds, read back the way the module reads it.
        HostStream again;
        f_.component->lpVtbl->getState(f_.component, again.face());
        STRESS_CHECK(again.bytes() == bytes, "state round trip");
        expected_ = {f_.Normalized(kFrequency),
                     int32(std::lround(edit->lpVtbl->normalizedParamToPlain(
                         edit, kProgram, f_.Normalized(kProgram))))};
      } else {
        expected_ = {frequency, program};
      }
      counts_.stateLoads.fetch_add(1, std::memory_order_relaxed);
    } else {
      // While audio runs, a selection waits for the next block; the audio thread cannot take
      // the write mutex meanwhile, so that block carries no change that could overrule it.
      const int32 program = int32(random() % uint32_t(programCount()));
      const int64_t before = counts_.blocks.load(std::memory_order_acquire);
      STRESS_CHECK(
          edit->lpVtbl->setParamNormalized(edit, kProgram, programValue(program)) == kResultOk,
          "select program");
      while (counts_.blocks.load(std::memory_order_acquire) < before + 2 &&
             !stop_.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
      }
      selectedProgram(program);
      counts_.programSelections.fetch_add(1, std::memory_order_relaxed);
    }
  }
}

void StressTest::editorThread(std::mt19937& random) {
  const int control = client_->Keycode(0xffe3);  // Control_L
  while (!stop_.load(std::memory_order_relaxed)) {
    IPlugView* view = f_.controller->lpVtbl->createView(f_.controller, ViewType::kEditor);
    STRESS_CHECK(view != nullptr, "createView");
    if (view == nullptr) return;
    auto [host, err] = EditorHost::Open(view, "stress", 0, display());
    view->lpVtbl->release(view);
    STRESS_CHECK(!err, "open the editor");
    if (err) return;
    counts_.editorsOpened.fetch_add(1, std::memory_order_relaxed);
    host->Run(45);
    // A drag on the dial or a Ctrl-click on it; what the editor told the host is what the
    // parameter must hold.
    for (int gesture = 0; gesture < 2 && !stop_.load(std::memory_order_relaxed); ++gesture) {
      std::lock_guard<std::mutex> lock(writeMu_);
      const size_t seen = handler_.Calls().size();
      const bool reset = random() % 3 == 0;
      client_->FakeMotion(72, 80);
      if (reset) client_->FakeKey(control, true);
      client_->FakeButton(1, true);
      host->Run(45);
      if (!reset) {
        client_->FakeMotion(72, 80 - int(random() % 60));
        host->Run(45);
      }
      client_->FakeButton(1, false);
      if (reset) client_->FakeKey(control, false);
      host->Run(45);
      const std::vector<ComponentHandler::Call> calls = handler_.Calls();
      for (size_t i = seen; i < calls.size(); ++i) {
        if (calls[i].kind == ComponentHandler::Kind::PerformEdit) {
          STRESS_CHECK(calls[i].id == kFrequency, "edited parameter");
          expected_.frequency = calls[i].value;
        }
      }
      (reset ? counts_.resets : counts_.drags).fetch_add(1, std::memory_order_relaxed);
    }
    host.reset();
  }
}

TEST_F(StressTest, ThreeHostThreadsLoseNoUpdateAndNeverDeadlock) {
  ASSERT_TRUE(f_.Start(kRate, kMaxFrames));
  const int seconds = stressSeconds();
  std::mt19937 audioRandom(1), controlRandom(2), editorRandom(3);
  std::thread audio([&] { audioThread(audioRandom); });
  std::thread control([&] { controlThread(controlRandom); });
  std::thread editor([&] { editorThread(editorRandom); });

  // A watchdog: a run that does not end well after its time is a deadlock.
  std::mutex doneMu;
  std::condition_variable doneCv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(doneMu);
    if (!doneCv.wait_for(lock, std::chrono::seconds(seconds + 60), [&] { return done; })) {
      std::fprintf(stderr, "stress: the threads did not finish: deadlock\n");
      std::_Exit(3);
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop_.store(true);
  audio.join();
  control.join();
  editor.join();
  {
    std::lock_guard<std::mutex> lock(doneMu);
    done = true;
  }
  doneCv.notify_one();
  watchdog.join();
  EXPECT_EQ(failures_.load(), 0) << "see the messages above";

  // Every write has landed: the parameters hold the last values written.
  GuardedBlock last({2}, {2}, kMaxFrames);
  ASSERT_EQ(f_.Process(last.Data()), kResultOk);
  EXPECT_EQ(f_.Normalized(kFrequency), expected_.frequency);
  EXPECT_EQ(f_.Normalized(kProgram), programValue(expected_.program));

  std::printf(
      "stress: %d s: %lld blocks (%lld automated, %lld with a program change); control: %lld "
      "writes, %lld reads, %lld state loads, %lld program selections; editor: %lld opened, %lld "
      "drags, %lld resets\n",
      seconds, (long long)counts_.blocks, (long long)counts_.automatedBlocks,
      (long long)counts_.programBlocks, (long long)counts_.controlWrites,
      (long long)counts_.controlReads, (long long)counts_.stateLoads,
      (long long)counts_.programSelections, (long long)counts_.editorsOpened,
      (long long)counts_.drags, (long long)counts_.resets);
  EXPECT_GT(counts_.automatedBlocks.load(), 0);
  EXPECT_GT(counts_.programSelections.load(), 0);
  EXPECT_GT(counts_.stateLoads.load(), 0);
  EXPECT_GT(counts_.drags.load(), 0);
}

}  // namespace
}  // namespace orvane::host::testing
