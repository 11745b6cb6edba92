// The editor contract: the interfaces through which the plug view drives an editor, and the
// optional ones it looks for at the point of use (a dynamic type test each time). A view that
// implements none of the optional interfaces is a fixed-size view that takes no input. Every
// call arrives on the host's user-interface thread, one at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error.h"
#include "runtime/editor/editor_context.h"
#include "runtime/editor/editor_types.h"
#include "runtime/state/reader.h"
#include "runtime/state/writer.h"

namespace orvane::editor {

// Every editor.
class EditorView {
 public:
  virtual ~EditorView() = default;
  // Makes the native window as a child of `parent`, at the current size. Called only while
  // detached and only for a platform that SupportsPlatform accepted just before; timers may be
  // started from inside. An error reports failure to the host.
  virtual Error Attach(EditorPlatform platform, uintptr_t parent) = 0;
  // Asked once, right after creation; at least 1x1, or the host gets no view.
  virtual EditorSize InitialSize() = 0;
  // Destroys the native window and closes any open edit gesture. Called once per attachment,
  // after the view stopped the editor's timers, also when the view is destroyed attached.
  virtual void Remove() = 0;
  // The host's resize, in any attachment state, to a size already checked (at least 1x1, fits
  // int32). Success makes the view adopt it; an error keeps the old size.
  virtual Error Resize(EditorSize size) = 0;
  virtual bool SupportsPlatform(EditorPlatform platform) = 0;
};

// A processor that has an editor.
class EditorProvider {
 public:
  virtual ~EditorProvider() = default;
  // Once for every host request for the "editor" view; null means no view. The editor keeps
  // its copy of `context`.
  virtual std::unique_ptr<EditorView> CreateEditor(EditorContext context) = 0;
};

// A view that wants input; calls arrive only while it is attached.
class EditorInput {
 public:
  virtual ~EditorInput() = default;
  virtual void OnFocus(bool focused) = 0;
  // Whether the key was handled.
  virtual bool OnKey(EditorKey key, bool down) = 0;
  // Whether the wheel movement was handled.
  virtual bool OnWheel(float distance) = 0;
};

// A view that lets the host resize it.
class ResizableEditor {
 public:
  virtual ~ResizableEditor() = default;
  // The nearest size the view accepts to the host's proposal.
  virtual EditorSize ConstrainSize(EditorSize size) = 0;
};

// A view that follows the host's content scale.
class ScalableEditor {
 public:
  virtual ~ScalableEditor() = default;
  // `factor` is finite and above 0.
  virtual Error SetScaleFactor(float factor) = 0;
};

// A processor that keeps the edit controller's state itself instead of the component state.
class EditorStateProvider {
 public:
  virtual ~EditorStateProvider() = default;
  // Reads the whole state the host handed to the controller.
  virtual Error LoadEditorState(state::Reader& input) = 0;
  virtual Error SaveEditorState(state::Writer& output) = 0;
};

}  // namespace orvane::editor
