// The tool's "editor" command: shows a class's "editor" view in a window of its own until the
// window is closed, or takes a screenshot of it after a while and exits.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"

namespace orvane::host {

struct EditorCommand {
  std::string bundle;
  std::string selector;    // class name, index or 32-hex class ID; empty: the first class
  float scale = 0;         // content scale factor; 0 leaves the view's own
  std::string screenshot;  // PNG file to write; empty: none
  int afterMs = -1;        // run this long, then screenshot (if asked) and exit; -1: until closed
};

// The command's arguments after "editor": BUNDLE [--class NAME] [--scale F]
// [--screenshot FILE.png] [--after MS]. A screenshot without --after is taken after 300 ms.
Result<EditorCommand> ParseEditorCommand(const std::vector<std::string>& args);

// Loads the bundle, makes and initialises the instance, creates its "editor" view and shows it.
// Every failure comes back as an error; nothing of it is left behind.
Error RunEditorCommand(const EditorCommand& command);

}  // namespace orvane::host
