#include "editor_command.h"

#include <charconv>
#include <csignal>
#include <cstdio>

#include "component_handler.h"
#include "editor_host.h"
#include "instance.h"
#include "module.h"
#include "parse_number.h"
#include "vst3/iids.h"

namespace orvane::host {
namespace {

// Set by SIGINT and SIGTERM; read by the editor's run loop, which then closes the editor as
// the window's close button does.
volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) { interrupted = 1; }

// One line per edit: "begin 0", "perform 0 0.693147 30.02 Hz" (the normalized value and the
// parameter's own text of it), "end 0", "restart 0x1", "dirty 1".
void printEdit(vst3::IEditController* controller, const ComponentHandler::Call& call) {
  using Kind = ComponentHandler::Kind;
  switch (call.kind) {
    case Kind::BeginEdit:
      std::printf("begin %u\n", call.id);
      break;
    case Kind::PerformEdit: {
      vst3::String128 text = {};
      std::string shown;
      if (controller->lpVtbl->getParamStringByValue(controller, call.id, call.value, text) ==
          vst3::kResultOk) {
        shown = " " + FieldText(text);
      }
      std::printf("perform %u %.6g%s\n", call.id, call.value, shown.c_str());
      break;
    }
    case Kind::EndEdit:
      std::printf("end %u\n", call.id);
      break;
    case Kind::RestartComponent:
      std::printf("restart 0x%x\n", static_cast<unsigned>(call.flags));
      break;
    case Kind::SetDirty:
      std::printf("dirty %d\n", call.flags);
      break;
  }
  std::fflush(stdout);
}

void printResize(const vst3::ViewRect& rect) {
  std::printf("resize %dx%d\n", rect.right - rect.left, rect.bottom - rect.top);
  std::fflush(stdout);
}

Error finishEditorCommand(const EditorCommand& command, EditorHost& host, const std::string& name);

}  // namespace

Result<EditorCommand> ParseEditorCommand(const std::vector<std::string>& args) {
  EditorCommand command;
  bool afterGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue =
        arg == "--class" || arg == "--scale" || arg == "--screenshot" || arg == "--after";
    if (takesValue && i + 1 >= args.size()) return {{}, Errorf("%s needs a value", arg)};
    if (arg == "--class") {
      command.selector = args[++i];
    } else if (arg == "--scale") {
      const std::string& text = args[++i];
      if (!ParseWhole(text, command.scale) || !(command.scale > 0)) {
        return {{}, Errorf("invalid scale factor %q", text)};
      }
    } else if (arg == "--screenshot") {
      command.screenshot = args[++i];
      if (command.screenshot.empty()) return {{}, NewError("--screenshot needs a file name")};
    } else if (arg == "--after") {
      const std::string& text = args[++i];
      if (!ParseWhole(text, command.afterMs) || command.afterMs < 0) {
        return {{}, Errorf("invalid time %q: milliseconds from 0 up", text)};
      }
      afterGiven = true;
    } else if (arg.starts_with("-")) {
      return {{}, Errorf("unknown option %q", arg)};
    } else if (command.bundle.empty()) {
      command.bundle = arg;
    } else {
      return {{}, Errorf("unexpected argument %q", arg)};
    }
  }
  if (command.bundle.empty()) return {{}, NewError("no bundle given")};
  if (!command.screenshot.empty() && !afterGiven) command.afterMs = 300;
  return {std::move(command), {}};
}

Error RunEditorCommand(const EditorCommand& command) {
  // A server that goes away must end the command with a message, not kill it on a write.
  std::signal(SIGPIPE, SIG_IGN);
  auto [module, err] = Module::Load(command.bundle);
  if (err) return err;
  // Every edit the editor sends, as a host would record it, one line each and at once, so that
  // a script driving the editor can read them while it runs. It outlives the instance, which
  // may hold a reference to it until the end.
  ComponentHandler handler;
  auto [instance, instanceErr] = Instance::Create(*module, command.selector);
  if (instanceErr) return instanceErr;
  const std::string& name = instance->Class().name;
  vst3::IEditController* controller = instance->controller();
  handler.SetObserver(
      [controller](const ComponentHandler::Call& call) { printEdit(controller, call); });
  controller->lpVtbl->setComponentHandler(controller, handler.face());
  vst3::IPlugView* view = controller->lpVtbl->createView(controller, vst3::ViewType::kEditor);
  if (view == nullptr) return Errorf("%q has no editor view", name);
  auto [host, openErr] = EditorHost::Open(view, name, command.scale);
  // The host holds its own reference while it shows the view.
  view->lpVtbl->release(view);
  if (openErr) return Errorf("cannot show the editor of %q: %w", name, openErr);
  for (const vst3::ViewRect& rect : host->ResizeRequests()) printResize(rect);
  host->SetResizeObserver(printResize);

  const HostWindow& window = host->Window();
  std::printf("Editor of \"%s\": %dx%d in window 0x%x\n", name.c_str(), window.Width(),
              window.Height(), window.Id());
  std::fflush(stdout);

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction oldInt {
  }, oldTerm{};
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);
  interrupted = 0;
  host->Run(command.afterMs, &interrupted);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);

  return finishEditorCommand(command, *host, name);
}

namespace {

// What the command does after the editor ran: the screenshot, if one was asked for.
Error finishEditorCommand(const EditorCommand& command, EditorHost& host, const std::string& name) {
  if (host.Window().ConnectionLost()) return NewError("lost the connection to the X server");
  if (command.screenshot.empty()) return {};
  if (host.Window().CloseRequested() || interrupted) {
    return NewError("the editor was closed before the screenshot was taken");
  }
  if (host.Window().Client() == 0) {
    return Errorf("the editor of %q put no window into the host window", name);
  }
  auto [image, captureErr] = host.Window().Capture();
  if (captureErr) return Errorf("cannot take the screenshot: %w", captureErr);
  if (Error writeErr = WritePng(command.screenshot, image)) return writeErr;
  std::printf("Screenshot: %s (%dx%d)\n", command.screenshot.c_str(), image.width, image.height);
  return {};
}

}  // namespace

}  // namespace orvane::host
