// The steady-state audio path makes no system call. A child process loads the bundle and runs
// `process` on a dedicated audio thread that, after warming up, puts itself under a seccomp
// filter trapping every system call (SIGSYS), while the child's main thread plays the host's
// controller thread: parameters, program changes, state, new setups. The filter binds the audio
// thread alone and needs no privilege (PR_SET_NO_NEW_PRIVS). A trapped call is reported with its
// number and the address that made it; the child then ends, and the test reads the report from
// shared memory. Unlike an allocation counter this sees every way into the kernel: locks that
// wait, clocks, I/O, memory mapping.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host_faults.h"
#include "host_stream.h"
#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

constexpr int32 kFrames = 256;
constexpr int kWarmUpBlocks = 200;
constexpr int kSteadyBlocks = 20000;
constexpr int kVariants = 8;

// Where the child reports, in memory shared with the test. The audio thread writes it with
// plain atomic stores, which are no system calls; the test reads it after the child has ended.
struct Report {
  enum State : int { kStarting, kSetupFailed, kFilterRefused, kFiltered, kDone, kTrapped };
  std::atomic<int> state{kStarting};
  std::atomic<long> syscall{-1};      // the trapped call's number
  std::atomic<uintptr_t> address{0};  // where it was made
  std::atomic<int> blocks{0};         // steady-state blocks processed
  std::atomic<int> failures{0};       // blocks refused
  std::atomic<int> controllerRounds{0};
  char where[512] = {};  // the library and function of `address`, named by the child
};
static_assert(std::atomic<long>::is_always_lock_free &&
              std::atomic<uintptr_t>::is_always_lock_free);

Report* report = nullptr;  // in the child: the shared report

// Runs on the audio thread when the filter traps a call: note it and stay here, without a
// system call of its own, until the child's main thread ends the process.
void onSigsys(int, siginfo_t* info, void* context) {
  report->syscall.store(info->si_syscall);
  const auto* uc = static_cast<const ucontext_t*>(context);
  report->address.store(static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]));
  report->state.store(Report::kTrapped);
  for (;;) _mm_pause();
}

// Puts the calling thread (only it) under a filter that traps every system call.
bool trapEverySystemCall() {
  static sock_filter program[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP)};
  static const sock_fprog filter = {1, program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// Blocks the host prepares before processing starts: automation every 32 frames, a program
// change, note events and a playing transport, different in each variant.
std::vector<std::unique_ptr<ProcessBlock>> hostBlocks() {
  std::vector<std::unique_ptr<ProcessBlock>> blocks;
  for (int v = 0; v < kVariants; ++v) {
    auto block =
        std::make_unique<ProcessBlock>(std::vector<int32>{2}, std::vector<int32>{2}, kFrames);
    block->FillInputs(0.5f);
    for (int32 offset = 0; offset < kFrames; offset += 32) {
      block->inputChanges.AddPoint(kFrequency, offset + v, (v + offset) % 7 / 7.0);
    }
    block->inputChanges.AddPoint(kProgram, 100 + v, (v % 3) / 2.0);
    block->inputEvents.Add(EventList::NoteOn(v, 0, 60 + v, 0.8f));
    block->inputEvents.Add(EventList::NoteOff(200 + v, 0, 60 + v, 0.0f));
    block->transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                             ProcessContext::kProjectTimeMusicValid |
                             ProcessContext::kContTimeValid;
    block->transport.tempo = 120;
    block->frames = kFrames - 16 * v;  // block sizes vary
    block->Data();
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Writes the library and function that hold `address` into `out` (512 bytes).
void name(uintptr_t address, char* out) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(address), &info) == 0) {
    snprintf(out, 512, "an unknown address");
    return;
  }
  snprintf(out, 512, "%s (%s)", info.dli_fname ? info.dli_fname : "?",
           info.dli_sname ? info.dli_sname : "?");
}

// The child process: never returns.
[[noreturn]] void child(int syscallAtBlock) {
  auto [module, err] = Module::Load(ORVANE_BUNDLE_DIR);
  if (err) {
    report->state.store(Report::kSetupFailed);
    _exit(1);
  }
  Faces f = Faces::Create(module->factory(), kStereo);
  if (f.units == nullptr || f.component->lpVtbl->initialize(f.component, nullptr) != kResultOk ||
      !f.Start(48000, kFrames)) {
    report->state.store(Report::kSetupFailed);
    _exit(1);
  }
  struct sigaction action {};
  action.sa_sigaction = onSigsys;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGSYS, &action, nullptr);

  std::vector<std::unique_ptr<ProcessBlock>> blocks = hostBlocks();
  std::thread audio([&] {
    auto run = [&](int i) {
      ProcessBlock& block = *blocks[static_cast<size_t>(i) % blocks.size()];
      block.transport.projectTimeSamples += kFrames;
      block.transport.continousTimeSamples += kFrames;
      return f.Process(block.Data()) == kResultOk;
    };
    for (int i = 0; i < kWarmUpBlocks; ++i) run(i);
    if (!trapEverySystemCall()) {
      report->state.store(Report::kFilterRefused);
      return;
    }
    report->state.store(Report::kFiltered);
    int failures = 0;
    for (int i = 0; i < kSteadyBlocks; ++i) {
      if (i == syscallAtBlock) syscall(SYS_getppid);
      if (!run(i)) ++failures;
    }
    report->failures.store(failures);
    report->blocks.store(kSteadyBlocks);
    report->state.store(Report::kDone);
    for (;;) _mm_pause();  // a thread cannot end without system calls; the process ends it
  });
  audio.detach();

  // The host's controller thread meanwhile, until the audio thread has finished or was trapped.
  const std::vector<uint8_t> state = RingState(0.3, 0);
  for (int waited = 0;
       report->state.load() == Report::kStarting || report->state.load() == Report::kFiltered;
       ++waited) {
    if (waited > 3000000) _exit(2);  // five minutes
    if (report->state.load() == Report::kFiltered) {
      const int round = report->controllerRounds.fetch_add(1);
      f.controller->lpVtbl->setParamNormalized(f.controller, kFrequency, (round % 10) / 10.0);
      f.controller->lpVtbl->setParamNormalized(f.controller, kProgram, (round % 3) / 2.0);
      String128 text = {};
      f.controller->lpVtbl->getParamStringByValue(f.controller, kFrequency, 0.5, text);
      HostStream load(state);
      f.component->lpVtbl->setState(f.component, load.face());
      if (round % 16 == 0) f.Setup(48000, kFrames);
    }
    const timespec pause{0, 100000};
    nanosleep(&pause, nullptr);
  }
  if (report->state.load() == Report::kTrapped) name(report->address.load(), report->where);
  _exit(0);  // ends the audio thread with the process; nothing is torn down
}

// Forks the child and waits for it; the report lives in shared memory.
Report* supervise(int syscallAtBlock) {
  void* shared =
      mmap(nullptr, sizeof(Report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return nullptr;
  report = new (shared) Report();
  const pid_t pid = fork();
  if (pid == 0) child(syscallAtBlock);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return report;
}

TEST(AudioSyscallTest, TheFilterTrapsASystemCallOfTheAudioThread) {
  Report* r = supervise(kSteadyBlocks / 2);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->state.load(), Report::kSetupFailed);
  ASSERT_NE(r->state.load(), Report::kFilterRefused) << "seccomp is not available";
  EXPECT_EQ(r->state.load(), Report::kTrapped);
  EXPECT_EQ(r->syscall.load(), SYS_getppid) << r->where;
  munmap(r, sizeof(Report));
}

TEST(AudioSyscallTest, SteadyStateBlocksMakeNoSystemCall) {
  Report* r = supervise(-1);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->state.load(), Report::kSetupFailed);
  ASSERT_NE(r->state.load(), Report::kFilterRefused) << "seccomp is not available";
  EXPECT_EQ(r->state.load(), Report::kDone)
      << "system call " << r->syscall.load() << " from " << r->where;
  EXPECT_EQ(r->blocks.load(), kSteadyBlocks);
  std::printf("%d steady-state blocks without a system call, %d controller rounds alongside\n",
              r->blocks.load(), r->controllerRounds.load());
  EXPECT_EQ(r->failures.load(), 0);
  EXPECT_GT(r->controllerRounds.load(), 0) << "the controller thread ran alongside";
  munmap(r, sizeof(Report));
}

}  // namespace
}  // namespace orvane::host::faults
