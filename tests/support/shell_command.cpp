/*
 * Quotes arguments for the shell and runs a command line through popen, reading its output to the
 * end before the exit status is taken.
 */
#include "shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace orvane::testsupport {

std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  // A quote cannot stand inside single quotes, so it's becomes 'it'\''s'.
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ShellRun RunShell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace orvane::testsupport
