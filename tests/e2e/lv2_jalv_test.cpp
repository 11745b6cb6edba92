// The LV2 editor in a real host: jalv.gtk3 (on a JACK server of the test's own with the dummy
// driver) embeds it on a private Xvfb server. The embedded window must show the editor's
// picture, a drag on the dial must move jalv's Frequency control (read back from the state
// jalv saves through its own File > Save), and jalv loading that state must show the new value
// in the editor. Skipped when jalv.gtk3, jackd or Xvfb is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lv2_editor_picture.h"
#include "xvfb.h"

extern char** environ;

namespace orvane::lv2host {
namespace {

namespace fs = std::filesystem;
using ui::testing::XClient;
using ui::testing::XvfbServer;

bool installed(const char* path) { return access(path, X_OK) == 0; }

// A child process of the test, ended (SIGTERM, then waited for) when it goes out of scope.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool Running() const {
    int status = 0;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
};

// Polls `done` every 50 ms for up to `seconds`.
bool waitFor(const std::function<bool()>& done, int seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The window named `name` below `window`, depth first; 0 if none.
uint32_t findNamed(XClient& client, uint32_t window, const std::string& name) {
  const XClient::Property title = client.GetProperty(window, 39 /* WM_NAME */);
  if (std::string(title.bytes.begin(), title.bytes.end()) == name) return window;
  for (uint32_t child : client.Children(window)) {
    if (uint32_t found = findNamed(client, child, name)) return found;
  }
  return 0;
}

// The window's position on the root.
std::pair<int, int> rootPosition(XClient& client, uint32_t window) {
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      client.Conn(), xcb_translate_coordinates(client.Conn(), window, client.Screen().root, 0, 0),
      nullptr);
  if (reply == nullptr) return {0, 0};
  std::pair<int, int> at{reply->dst_x, reply->dst_y};
  free(reply);
  return at;
}

// Waits up to 10 s for the editor's window to show `want`: 0 once it does, else the channel
// values that differ in the last look.
size_t differencesOnceShown(XClient& client, uint32_t editor, const std::vector<uint8_t>& want) {
  size_t differences = 0;
  waitFor([&] { return (differences = RgbDifferences(CaptureWindow(client, editor), want)) == 0; });
  return differences;
}

// Runs xdotool on `display`; a failed step shows as the step it made impossible.
void xdotool(const std::string& display, const std::string& arguments) {
  const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
  (void)std::system(command.c_str());
}

TEST(Lv2JalvTest, JalvEmbedsTheEditorAndADragMovesItsFrequency) {
  if (!installed("/usr/bin/jalv.gtk3") || !installed("/usr/bin/jackd") ||
      !XvfbServer::Available()) {
    GTEST_SKIP() << "jalv.gtk3, jackd or Xvfb is not installed";
  }
  const fs::path dir = fs::path(testing::TempDir()) / ("lv2_jalv_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  XvfbServer server;
  std::string error;
  // Two servers starting at once may pick the same display, and the later one gives up: retried.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    started = server.Start("1024x768x24", error);
  }
  ASSERT_TRUE(started) << error;
  server.Export();
  const std::string jackName = "orvane-test-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", jackName.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  setenv("LV2_PATH", ORVANE_LV2_PATH, 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  Child jack({"jackd", "--no-realtime", "-n", jackName, "-d", "dummy", "-r", "48000", "-p", "256"},
             (dir / "jackd.log").string());
  const std::string uri = std::string(ORVANE_VENDOR_URL) + "/lv2/mono";
  XClient client(server.Display());
  ASSERT_TRUE(client.Ok());
  const uint32_t root = client.Screen().root;
  uint32_t editor = 0;
  {
    // jackd needs a moment before a client can connect; jalv gives up at once without it.
    std::unique_ptr<Child> jalv;
    ASSERT_TRUE(waitFor(
        [&] {
          jalv = std::make_unique<Child>(std::vector<std::string>{"jalv.gtk3", uri},
                                         (dir / "jalv.log").string());
          return waitFor(
                     [&] { return (editor = findNamed(client, root, "Ring Modulator Editor")); },
                     3) ||
                 (jalv.reset(), false);
        },
        20))
        << readFile(dir / "jalv.log") << readFile(dir / "jackd.log");

    // Embedded: the editor's window lies inside jalv's, which carries the plug-in's name.
    uint32_t top = 0;
    ASSERT_TRUE(waitFor([&] { return (top = findNamed(client, root, "Ring Modulator Mono")); }));
    ASSERT_NE(findNamed(client, top, "Ring Modulator Editor"), 0u);
    const std::vector<uint8_t> want = ExpectedEditorPicture(10);
    EXPECT_EQ(differencesOnceShown(client, editor, want), 0u);
    // The screenshot of jalv's whole window, its menu bar above the editor.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(client.Conn(), xcb_get_geometry(client.Conn(), top), nullptr);
    ASSERT_NE(geometry, nullptr);
    const ringmod::testing::Picture window =
        CaptureWindow(client, top, geometry->width, geometry->height);
    free(geometry);
    EXPECT_TRUE(ringmod::testing::WritePicture(ORVANE_SCREENSHOT, window));
    std::cout << "screenshot: " << ORVANE_SCREENSHOT << "\n";

    // A drag up from the dial's middle: the value rises.
    const auto [x, y] = rootPosition(client, editor);
    client.FakeMotion(x + 72, y + 64);
    client.FakeButton(1, true);
    for (int step = 1; step <= 4; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      client.FakeMotion(x + 72, y + 64 - 10 * step);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.FakeButton(1, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // jalv saves its control values and the plug-in's state: File > Save in its menu bar (the
    // first menu, its first item), a folder name in the dialog, Return.
    const auto [topX, topY] = rootPosition(client, top);
    uint32_t dialog = 0;
    ASSERT_TRUE(waitFor([&] {
      client.FakeMotion(topX + 19, topY + 12);
      client.FakeButton(1, true);
      client.FakeButton(1, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      client.FakeMotion(topX + 46, topY + 37);
      client.FakeButton(1, true);
      client.FakeButton(1, false);
      return waitFor([&] { return (dialog = findNamed(client, root, "Save State")); }, 2);
    })) << "no save dialog";
    // The dialog takes a moment before its name field accepts keys: retried until saved.
    ASSERT_TRUE(waitFor(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          xdotool(server.Display(), "windowfocus " + std::to_string(dialog));
          xdotool(server.Display(), "key ctrl+a");
          xdotool(server.Display(), "type --delay 10 '" + (dir / "saved").string() + "'");
          xdotool(server.Display(), "key Return");
          return waitFor([&] { return fs::exists(dir / "saved" / "state.ttl"); }, 2);
        },
        15))
        << "jalv saved no state";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const std::string saved = readFile(dir / "saved" / "state.ttl");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(
      saved, match, std::regex(R"(lv2:symbol "frequency" ;\s*pset:value ([0-9.eE+-]+))")))
      << saved;
  const double hertz = std::stod(match[1]);
  EXPECT_GT(hertz, 10.5) << saved;
  EXPECT_LT(hertz, 1000) << saved;
  EXPECT_NE(saved.find(std::string(ORVANE_VENDOR_URL) + "/lv2/state"), std::string::npos);
  std::cout << "jalv's Frequency after the drag: " << hertz << " Hz\n";

  // jalv loads that state into a new instance: the editor shows the dragged value.
  Child jalv({"jalv.gtk3", "-l", (dir / "saved").string(), uri}, (dir / "jalv2.log").string());
  ASSERT_TRUE(waitFor([&] { return (editor = findNamed(client, root, "Ring Modulator Editor")); }))
      << readFile(dir / "jalv2.log");
  const std::vector<uint8_t> want = ExpectedEditorPicture(hertz);
  EXPECT_EQ(differencesOnceShown(client, editor, want), 0u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvane::lv2host
