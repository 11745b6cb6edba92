// The editor's wheel, keys and typed values through the built bundle and `orvane-host editor`,
// driven with xdotool on a private X server, read from the edits the tool prints; and the
// editor's window made larger by the host, as Ardour does, with nothing left unpainted.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"
#include "ringmod/editor/dial.h"
#include "ringmod/editor/ring_controls.h"
#include "x_server_fixture.h"

extern char** environ;

namespace orvane::host::testing {
namespace {

using namespace std::chrono_literals;

// The dial's middle and the readout, in root pixels at scale 1: nothing moves the host window
// away from the root's origin on the private server, and the editor fills it.
constexpr int kKnobX = 72, kKnobY = 64;
constexpr int kReadoutX = 72, kReadoutY = 102;

// One printed perform: the plain value its text gives.
struct Perform {
  double hz = 0;
};

class EditorGesturesTest : public XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xdotool is not installed";
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("orvane_editor_gestures_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(dir_);
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
      if (!std::string_view(*var).starts_with("DISPLAY=")) env.emplace_back(*var);
    }
    env.push_back("DISPLAY=" + display());
    return env;
  }

  // Spawns `argv` with this server as DISPLAY and its standard output in `out` (if not empty).
  pid_t spawn(std::vector<std::string> argv, const std::string& out) {
    std::vector<std::string> env = environment();
    std::vector<char*> argp, envp;
    for (auto& arg : argv) argp.push_back(arg.data());
    argp.push_back(nullptr);
    for (auto& var : env) envp.push_back(var.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) {
      pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Shows the Mono editor for up to `ms` milliseconds, with more arguments.
  void Start(int ms = 20000, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {ORVANE_HOST_TOOL,      "editor",  ORVANE_BUNDLE_DIR, "--class",
                                     "Ring Modulator Mono", "--after", std::to_string(ms)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    out_ = (dir_ / "stdout").string();
    tool_ = spawn(argv, out_);
    ASSERT_GT(tool_, 0);
    ASSERT_TRUE(WaitFor([&] { return !Lines().empty(); })) << "the editor did not show";
    // The first ticks of the editor's timer.
    std::this_thread::sleep_for(200ms);
  }
  // Ends the tool as SIGTERM does (the window is closed and the editor removed); its exit code.
  int Stop() {
    if (tool_ <= 0) return -1;
    kill(tool_, SIGTERM);
    int status = 0;
    waitpid(tool_, &status, 0);
    tool_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int Wait() {
    int status = 0;
    waitpid(tool_, &status, 0);
    tool_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Runs xdotool with `args`, then gives the editor `settle` for its ticks.
  void Xdo(std::vector<std::string> args, std::chrono::milliseconds settle = 150ms) {
    args.insert(args.begin(), "xdotool");
    const pid_t pid = spawn(args, "");
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::this_thread::sleep_for(settle);
  }
  void Click(int x, int y, int button = 1) {
    Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
  }
  void DoubleClickReadout() {
    Xdo({"mousemove", std::to_string(kReadoutX), std::to_string(kReadoutY), "click", "--repeat",
         "2", "--delay", "60", "1"});
  }

  // Every line the tool printed, and the edit lines among them.
  std::vector<std::string> Lines() const {
    std::ifstream in(out_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> Edits() const {
    std::vector<std::string> edits;
    for (const std::string& line : Lines()) {
      if (!line.starts_with("Editor of ") && !line.starts_with("resize ")) edits.push_back(line);
    }
    return edits;
  }
  bool WaitFor(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      if (done()) return true;
    }
    return false;
  }
  // Waits until `count` edit lines are there, and a little more for any that should not come.
  std::vector<std::string> EditsAfter(size_t count) {
    WaitFor([&] { return Edits().size() >= count; });
    std::this_thread::sleep_for(100ms);
    return Edits();
  }
  // The words of each line: kind, id, and for a perform the normalized value and the text.
  static std::vector<std::string> Kinds(const std::vector<std::string>& lines) {
    std::vector<std::string> kinds;
    for (const std::string& line : lines) kinds.push_back(line.substr(0, line.find(' ')));
    return kinds;
  }
  // The hertz of a "perform 0 N 12.5 Hz" or "... 1 kHz" line.
  static double Hertz(const std::string& line) {
    std::istringstream words(line);
    std::string kind, id, normalized, unit;
    double value = 0;
    words >> kind >> id >> normalized >> value >> unit;
    return unit == "kHz" ? value * 1000 : value;
  }

  std::filesystem::path dir_;
  std::string out_;
  pid_t tool_ = -1;
};

// The value `steps` dial positions from `hz`, as the readout shows it (4 significant digits).
double stepped(double hz, double steps) {
  return ringmod::dialValue(ringmod::dialPosition(hz) + steps);
}

TEST_F(EditorGesturesTest, ThreeWheelNotchesAreOneGestureOfThreeSteps) {
  Start();
  Xdo({"mousemove", std::to_string(kKnobX), std::to_string(kKnobY), "click", "--repeat", "3",
       "--delay", "30", "4"});
  const std::vector<std::string> edits = EditsAfter(5);
  ASSERT_EQ(Kinds(edits),
            (std::vector<std::string>{"begin", "perform", "perform", "perform", "end"}))
      << ::testing::PrintToString(edits);
  double hz = 10;
  for (int i = 1; i <= 3; ++i) {
    hz = stepped(hz, ringmod::wheelStep);
    EXPECT_NEAR(Hertz(edits[size_t(i)]), hz, hz * 5e-4) << edits[size_t(i)];
  }
}

TEST_F(EditorGesturesTest, TypedValues) {
  Start();
  // "440" and Enter: exactly 440 Hz in one gesture.
  DoubleClickReadout();
  Xdo({"type", "440"});
  Xdo({"key", "Return"});
  std::vector<std::string> edits = EditsAfter(3);
  ASSERT_EQ(Kinds(edits), (std::vector<std::string>{"begin", "perform", "end"}));
  EXPECT_EQ(edits[1].substr(edits[1].rfind(' ', edits[1].size() - 4) + 1), "440 Hz");
  EXPECT_DOUBLE_EQ(Hertz(edits[1]), 440);

  // "abc" and Enter changes nothing; Escape then leaves the field, and "55" and Enter with it.
  DoubleClickReadout();
  Xdo({"type", "abc"});
  Xdo({"key", "Return"});
  Xdo({"key", "Escape"});
  DoubleClickReadout();
  Xdo({"type", "55"});
  Xdo({"key", "Escape"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Edits().size(), 3u) << ::testing::PrintToString(Edits());
}

TEST_F(EditorGesturesTest, KeysOnTheFocusedDial) {
  Start();
  Click(kKnobX, kKnobY);  // takes the keyboard; a click without a move edits nothing
  struct Case {
    const char* key;
    double hz;
  };
  const double up = stepped(10, ringmod::keyStep);
  const Case cases[] = {
      {"Up", up}, {"Page_Down", stepped(up, -ringmod::pageStep)}, {"Home", 0.01}, {"End", 1000}};
  size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Xdo({"key", c.key});
    count += 3;
    const std::vector<std::string> edits = EditsAfter(count);
    ASSERT_EQ(edits.size(), count) << ::testing::PrintToString(edits);
    EXPECT_EQ(Kinds({edits.end() - 3, edits.end()}),
              (std::vector<std::string>{"begin", "perform", "end"}));
    EXPECT_NEAR(Hertz(edits[count - 2]), c.hz, c.hz * 5e-4) << edits[count - 2];
  }
}

TEST_F(EditorGesturesTest, ClosingMidGestureLeavesNoGestureOpen) {
  // In a wheel burst: the close ends it.
  Start();
  // Closed well within the burst's quiet time of 400 ms.
  Xdo({"mousemove", std::to_string(kKnobX), std::to_string(kKnobY), "click", "4"}, 0ms);
  ASSERT_TRUE(WaitFor([&] { return Edits().size() >= 2; }));
  ASSERT_EQ(Kinds(Edits()), (std::vector<std::string>{"begin", "perform"}))
      << "the burst is still open";
  EXPECT_EQ(Stop(), 0);
  EXPECT_EQ(Kinds(Edits()), (std::vector<std::string>{"begin", "perform", "end"}));

  // In a typed edit: nothing was sent, nothing is.
  Start();
  DoubleClickReadout();
  Xdo({"type", "44"});
  EXPECT_EQ(Stop(), 0);
  EXPECT_TRUE(Edits().empty()) << ::testing::PrintToString(Edits());
}

TEST_F(EditorGesturesTest, TheToolPrintsTheEditorsResizeRequests) {
  Start(300, {"--scale", "2"});
  EXPECT_EQ(Wait(), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "resize 294x258"), lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(Edits().empty());
}

TEST_F(EditorGesturesTest, AWindowLargerThanTheEditorIsPaintedEverywhere) {
  const std::string png = (dir_ / "wide.png").string();
  Start(1500, {"--screenshot", png});
  // The host window's id from the tool's first line, and the editor's window inside it.
  const std::string first = Lines().at(0);
  ASSERT_TRUE(first.starts_with("Editor of ")) << first;
  const uint32_t host = uint32_t(std::stoul(first.substr(first.rfind("0x")), nullptr, 16));
  XClient client(display());
  ASSERT_TRUE(client.Ok());
  const std::vector<uint32_t> children = client.Children(host);
  ASSERT_FALSE(children.empty());
  const uint32_t size[] = {392, 129};
  for (const uint32_t window : {host, children.back()}) {
    xcb_configure_window(client.Conn(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
  }
  client.Sync();
  ASSERT_EQ(Wait(), 0);
  auto [image, err] = ReadPng(png);
  ASSERT_FALSE(err) << err.Message();
  ASSERT_EQ(image.width, 392);
  ASSERT_EQ(image.height, 129);
  int black = 0;
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] < 16 && image.rgba[i + 1] < 16 && image.rgba[i + 2] < 16) ++black;
  }
  EXPECT_EQ(black, 0);
  // Beside the editor, the panel colour.
  const uint8_t* beside = image.rgba.data() + (size_t(64) * 392 + 300) * 4;
  EXPECT_EQ(beside[0], 141);
  EXPECT_EQ(beside[1], 132);
  EXPECT_EQ(beside[2], 112);
}

}  // namespace
}  // namespace orvane::host::testing
