// The inline text field that replaces the readout while a value is typed: its text, caret and
// selection, and the editing keys. It knows nothing of windows or parameters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::ringmod {

// The keys the editor acts on, whatever reported them (X key events or the host's key calls).
enum class ringKey {
  None,
  Character,  // a printable character
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Enter,
  Escape,
  Backspace,
  Delete,
};

struct ringKeyPress {
  ringKey key = ringKey::None;
  char character = 0;  // with ringKey::Character: printable ASCII
  bool shift = false;
  bool control = false;
};

// The field's text holds at most this many bytes.
inline constexpr size_t ringFieldMaxBytes = 32;

// What the field shows: compared to tell whether the picture must change.
struct ringFieldState {
  bool open = false;
  std::string text;
  size_t caret = 0;
  size_t anchor = 0;
  bool refused = false;

  friend bool operator==(const ringFieldState&, const ringFieldState&) = default;
};

class ringField {
 public:
  // Opens the field on `text`, all of it selected.
  void open(std::string_view text);
  void close() { open_ = false; }
  bool isOpen() const { return open_; }

  // The editing keys: characters replace the selection, Backspace and Delete remove it or one
  // character, Left, Right, Home and End move the caret (with Shift they extend the selection),
  // Ctrl-A selects everything. False for a key the field does not use (Enter, Escape, Up, ...).
  // Any key clears the refusal mark.
  bool edit(const ringKeyPress& press);
  // Replaces the selection with `text` (its printable ASCII characters, cut at the limit).
  void insert(std::string_view text);
  // The selected text; cut also removes it.
  std::string selected() const;
  std::string cut();

  // Marks the text as refused (shown in red) until the next key.
  void refuse() { refused_ = true; }

  const std::string& text() const { return text_; }
  size_t caret() const { return caret_; }
  size_t anchor() const { return anchor_; }
  bool refused() const { return refused_; }
  ringFieldState state() const {
    if (!open_) return {};
    return {true, text_, caret_, anchor_, refused_};
  }

 private:
  void removeSelection();

  bool open_ = false;
  std::string text_;
  size_t caret_ = 0;   // the caret's byte position
  size_t anchor_ = 0;  // the selection's other end; equal to caret_ when nothing is selected
  bool refused_ = false;
};

}  // namespace orvane::ringmod
