// The host tool's command line as a user meets it: help, version, and mistakes that exit with 2
// and the usage; and its manual page, which must name every command and option the usage names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell_command.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The exit code starts at -1, which none of the expected codes equals.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened yields an empty string, not an error, so callers that need the
// content must check for that.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the tool through the shell with each argument quoted, so that spaces or shell characters in
// a path stay part of one argument. Standard error goes to a temporary file, which keeps it apart
// from the captured standard output. The process id in the file name keeps test processes running
// at the same time from overwriting each other's file.
ToolRun runTool(const std::vector<std::string>& args) {
  const fs::path errFile =
      fs::temp_directory_path() / ("orvane-host-err-" + std::to_string(getpid()));
  std::string command = testsupport::ShellQuote(ORVANE_HOST_TOOL);
  for (const std::string& arg : args) command += " " + testsupport::ShellQuote(arg);
  const testsupport::ShellRun run =
      testsupport::RunShell(command + " 2>" + testsupport::ShellQuote(errFile.string()));
  // The file has to be read before it is removed below.
  ToolRun result{run.exitCode, run.out, readFile(errFile)};
  fs::remove(errFile);
  return result;
}

TEST(HostTool, HelpVersionAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // the start of standard output
    std::string err;  // the start of standard error
  };
  // Mistakes made before a command is recognised show this general usage; later ones show the
  // usage of that command alone.
  const std::string full = "usage: orvane-host COMMAND ARGUMENTS...\n";
  const Case cases[] = {
      {{"--help"}, 0, full, ""},
      {{"-h"}, 0, full, ""},
      {{"--version"}, 0, std::string("orvane-host ") + ORVANE_PROJECT_VERSION + "\n", ""},
      {{"list", "--help"}, 0, "usage: orvane-host list ...\n  list BUNDLE", ""},
      {{"info", ORVANE_BUNDLE_DIR, "--help"}, 0, "usage: orvane-host info ...\n  info BUNDLE", ""},
      {{"render", "--help"}, 0, "usage: orvane-host render ...\n  render BUNDLE", ""},
      {{"editor", "--help"}, 0, "usage: orvane-host editor ...\n  editor BUNDLE", ""},
      {{}, 2, "", "orvane-host: no command given\n" + full},
      {{"lsit", ORVANE_BUNDLE_DIR}, 2, "", "orvane-host: unknown command \"lsit\"\n" + full},
      {{"--verbose"}, 2, "", "orvane-host: unknown option \"--verbose\"\n" + full},
      {{"list"}, 2, "", "orvane-host: list: no bundle given\nusage: orvane-host list ..."},
      {{"list", "--all", ORVANE_BUNDLE_DIR},
       2,
       "",
       "orvane-host: list: unknown option \"--all\"\nusage: orvane-host list ..."},
      {{"info", ORVANE_BUNDLE_DIR, "0", "extra"},
       2,
       "",
       "orvane-host: info: unexpected argument \"extra\"\nusage: orvane-host info ..."},
      {{"render", ORVANE_BUNDLE_DIR, "--loud", "out.wav"},
       2,
       "",
       "orvane-host: render: unknown option \"--loud\"\nusage: orvane-host render ..."},
      {{"editor", ORVANE_BUNDLE_DIR, "--zoom", "2"},
       2,
       "",
       "orvane-host: editor: unknown option \"--zoom\"\nusage: orvane-host editor ..."},
      // A failure of the work itself is no usage mistake.
      {{"list", "/nonexistent/X.vst3"}, 1, "", "orvane-host: no bundle or library at"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& arg : c.args) name += arg + " ";
    SCOPED_TRACE(name);
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_THAT(run.out, StartsWith(c.out));
    EXPECT_THAT(run.err, StartsWith(c.err));
    // StartsWith("") matches any text, so the table alone would let a successful run print to
    // standard error.
    if (c.exitCode == 0) {
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST(HostTool, ListShowsTheExtendedClassInformation) {
  const ToolRun run = runTool({"list", ORVANE_BUNDLE_DIR});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The line is compared with its exact indentation and double spaces, since it is searched for as
  // plain text.
  const std::string extended =
      std::string("      sub-categories \"Fx|Modulation\"  vendor \"Quenfel\"  version \"") +
      ORVANE_PROJECT_VERSION + "\"  SDK \"VST 3.7.13\"  flags 0\n";
  EXPECT_THAT(run.out, HasSubstr("\"Ring Modulator Mono (2009)\"  category \"Audio Module Class\"  "
                                 "cardinality 2147483647 (many instances)\n" +
                                 extended));
  // Counts the occurrences by restarting the search one character after each hit. The class
  // checked above is one of four that must print this same line.
  size_t count = 0;
  for (size_t at = run.out.find(extended); at != std::string::npos;
       at = run.out.find(extended, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 4u);
}

// The manual page keeps up with the tool: every command and every option that the usage names
// appears in it.
TEST(HostTool, ManualPageNamesEveryCommandAndOption) {
  const ToolRun help = runTool({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  std::set<std::string> names;
  // The tail admits hyphens, so "--state-out" is taken whole and not cut to "--state". The set
  // keeps one copy of a name that the usage repeats.
  const std::regex option("--[a-z][a-z-]*");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it) {
    names.insert(it->str());
  }
  // A command is a lower-case word after exactly two spaces at the start of a line: "\n  list
  // BUNDLE" gives "list" through group 1. Lines indented further do not match.
  const std::regex command("\n  ([a-z]+) ");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), command), end; it != end; ++it) {
    names.insert((*it)[1].str());
  }
  // Guards the two patterns: if the usage changed its layout and they found nothing, the loop over
  // the names below would pass without checking anything.
  for (const char* expected : {"--help", "--version", "list", "render", "--state-out", "--after"}) {
    EXPECT_TRUE(names.count(expected)) << expected << " is missing from the usage itself";
  }
  // roff writes a hyphen as "\-".
  std::string page = readFile(ORVANE_MAN_PAGE);
  ASSERT_FALSE(page.empty());
  // Erasing one character at the match drops the backslash and keeps the hyphen, so "\-\-help"
  // becomes "--help". Each turn removes one backslash, so the loop ends.
  for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
  // Each has an entry of its own: a tagged paragraph whose tag starts with the name.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The space or line break required after the name stops a longer option from standing in for a
    // shorter one. Names hold only letters and hyphens, so they need no escaping inside the
    // pattern.
    EXPECT_TRUE(std::regex_search(page, std::regex("\n\\.(B|BI|BR) " + name + "[ \n]")));
  }
}

}  // namespace
}  // namespace orvane
