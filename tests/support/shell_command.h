// Command lines for tests that run a tool as a user does, through the shell.
#pragma once

#include <string>

namespace orvane::testsupport {

// `arg` in single quotes, safe for any bytes but NUL.
std::string ShellQuote(const std::string& arg);

struct ShellRun {
  int exitCode = -1;  // -1 when the command did not exit normally
  std::string out;    // its standard output
};

// Runs `command` with /bin/sh and collects its standard output.
ShellRun RunShell(const std::string& command);

}  // namespace orvane::testsupport
