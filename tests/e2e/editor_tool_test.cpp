// `orvane-host editor`, run as a user runs it, against a private X server.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"
#include "x_server_fixture.h"

// Starts the host tool's editor command as a child process and checks its exit status, its two
// output streams and the screenshots it writes. Each test goes through run(), which captures one
// launch in a ToolRun, and the expected strings then pin the wording of the tool's messages. Three
// statuses are told apart: 0 for success, 1 for a failure while doing the work and 2 for arguments
// the tool cannot accept. The files of a test live in dir_, which SetUp creates and TearDown
// deletes.
extern char** environ;

namespace orvane::host::testing {
namespace {

constexpr const char* kMonoName = "Ring Modulator Mono";

struct ToolRun {
  // Stays at -1 when the spawn itself fails. A child that ran cannot produce it, because exit
  // statuses go from 0 to 255 and signals are mapped above 128.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class EditorToolTest : public XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process reuse the name one after another.
    dir_ =
        std::filesystem::temp_directory_path() / ("orvane_editor_tool_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the tool with `args` after "editor"; `display` null runs it without DISPLAY.
  ToolRun run(const std::vector<std::string>& args, const char* display) {
    // The child gets its own copy of the environment, so this process keeps its DISPLAY. An
    // inherited DISPLAY is dropped in either case; otherwise the "no DISPLAY" case would still
    // reach a server, and the other cases would pass two entries.
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
      if (std::string_view(*var).starts_with("DISPLAY=")) continue;
      env.emplace_back(*var);
    }
    if (display != nullptr) env.push_back(std::string("DISPLAY=") + display);
    std::vector<std::string> argv = {ORVANE_HOST_TOOL, "editor"};
    argv.insert(argv.end(), args.begin(), args.end());
    // These arrays point into the strings of argv and env, so both vectors must be complete by
    // now: a later push_back could move the strings. posix_spawn finds the end of each array by
    // its null pointer.
    std::vector<char*> argp, envp;
    for (auto& arg : argv) argp.push_back(arg.data());
    argp.push_back(nullptr);
    for (auto& var : env) envp.push_back(var.data());
    envp.push_back(nullptr);

    const std::string outPath = (dir_ / "stdout").string();
    const std::string errPath = (dir_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes take the output, so the child cannot block on a full pipe while this
    // process sits in waitpid. O_TRUNC clears the text of the previous run, since tests that loop
    // over cases reuse both paths.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ToolRun result;
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, ORVANE_HOST_TOOL, &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    // There is no time limit here, so a test has to pass arguments that make the tool end by
    // itself. The output files are read only after the child has gone, when they are complete.
    waitpid(pid, &status, 0);
    // A child ended by a signal is reported as a shell would do it: signal 11 gives 139, which
    // matches none of the expected statuses.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
  }

  std::filesystem::path dir_;
};

TEST_F(EditorToolTest, ScreenshotHasThePanelSizeAndShowsThePanel) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    // The sizes are in pixels at the given scale: factor 2 turns 147x129 into 294x258. The 2009
    // class has a panel one pixel taller.
    int width, height;
  } cases[] = {
      {"Ring Modulator Mono", {}, 147, 129},
      {"Ring Modulator Mono (2009)", {}, 147, 130},
      {"Ring Modulator Stereo", {"--scale", "2"}, 294, 258},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = (dir_ / "shot.png").string();
    std::vector<std::string> args = {ORVANE_BUNDLE_DIR, "--class", c.name, "--screenshot", png,
                                     "--after",         "300"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolRun tool = run(args, display().c_str());
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.err, "");
    EXPECT_NE(tool.out.find("Screenshot: " + png + " (" + std::to_string(c.width) + "x" +
                            std::to_string(c.height) + ")"),
              std::string::npos)
        << tool.out;
    auto [image, err] = ReadPng(png);
    ASSERT_FALSE(err) << err.Message();
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // The panel is drawn: its pixels are not all one colour.
    bool varied = false;
    // Pixels take four bytes. The loop starts at the second pixel, compares red, green and blue
    // with the first one and stops at the first difference; a difference in alpha alone does not
    // count.
    for (size_t i = 4; i < image.rgba.size() && !varied; i += 4) {
      varied = image.rgba[i] != image.rgba[0] || image.rgba[i + 1] != image.rgba[1] ||
               image.rgba[i + 2] != image.rgba[2];
    }
    EXPECT_TRUE(varied);
    // The cases share one path. Without this, a run that wrote no picture could pass on the one
    // left by the case before.
    std::filesystem::remove(png);
  }
}

TEST_F(EditorToolTest, WithoutAScreenshotItShowsTheEditorForTheGivenTime) {
  const ToolRun tool =
      run({ORVANE_BUNDLE_DIR, "--class", "3", "--after", "100"}, display().c_str());
  EXPECT_EQ(tool.exitCode, 0) << tool.err;
  EXPECT_EQ(tool.err, "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The window id after "0x" differs between runs and is left out.
  EXPECT_EQ(tool.out.rfind("Editor of \"Ring Modulator Mono (2009)\": 147x130 in window 0x", 0), 0u)
      << tool.out;
}

TEST_F(EditorToolTest, FailuresAreClearMessagesWithExitCode1) {
  const std::string bundle = ORVANE_BUNDLE_DIR;
  const std::string png = (dir_ / "never.png").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool withDisplay;
    std::string want;
  } cases[] = {
      {"no DISPLAY",
       {bundle, "--class", kMonoName, "--screenshot", png},
       false,
       "orvane-host: cannot show the editor of \"Ring Modulator Mono\": DISPLAY is not set: the "
       "editor needs an X server\n"},
      {"unknown class",
       {bundle, "--class", "Ring Modulator Octo"},
       true,
       "orvane-host: no class \"Ring Modulator Octo\" in the module\n"},
      {"scale the editor refuses",
       {bundle, "--class", kMonoName, "--scale", "0.4", "--after", "0"},
       true,
       "orvane-host: cannot show the editor of \"Ring Modulator Mono\": the view refused the "
       "content scale factor 0.4 (result 1)\n"},
      {"unwritable screenshot",
       {bundle, "--screenshot", "/nonexistent-dir/x.png", "--after", "50"},
       true,
       "orvane-host: cannot write \"/nonexistent-dir/x.png\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun tool = run(c.args, c.withDisplay ? display().c_str() : nullptr);
    EXPECT_EQ(tool.exitCode, 1);
    // Only the start of the message is compared, because the last case leaves open what follows
    // the path.
    EXPECT_EQ(tool.err.substr(0, c.want.size()), c.want);
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

TEST_F(EditorToolTest, AServerThatGoesAwayEndsTheCommandWithAMessage) {
  XvfbServer doomed;
  std::string error;
  ASSERT_TRUE(doomed.Start("640x480x24", error)) << error;
  // run() blocks until the tool ends, so the kill has to come from another thread. The server is a
  // separate one, which leaves the fixture's server running for other tests. The 20000 ms given to
  // the tool far exceed the 700 ms delay, so the server goes away while the editor is showing.
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    doomed.Kill();
  });
  const ToolRun tool = run({ORVANE_BUNDLE_DIR, "--after", "20000"}, doomed.Display().c_str());
  // The thread uses doomed by reference and must finish before that object is destroyed;
  // destroying a std::thread that was not joined would end the process.
  killer.join();
  EXPECT_EQ(tool.exitCode, 1);
  EXPECT_EQ(tool.err, "orvane-host: lost the connection to the X server\n");
}

TEST_F(EditorToolTest, MalformedArgumentsShowTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{ORVANE_BUNDLE_DIR, "--scale"}, "orvane-host: editor: --scale needs a value\n"},
      {{ORVANE_BUNDLE_DIR, "--scale", "two"},
       "orvane-host: editor: invalid scale factor \"two\"\n"},
      {{ORVANE_BUNDLE_DIR, "--after", "-5"},
       "orvane-host: editor: invalid time \"-5\": milliseconds from 0 up\n"},
      {{ORVANE_BUNDLE_DIR, "--zoom", "2"}, "orvane-host: editor: unknown option \"--zoom\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const ToolRun tool = run(c.args, display().c_str());
    EXPECT_EQ(tool.exitCode, 2);
    // The specific complaint must come first; the usage text may stand anywhere in the output.
    EXPECT_EQ(tool.err.substr(0, c.want.size()), c.want);
    EXPECT_NE(tool.err.find("usage: orvane-host"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvane::host::testing
