/*
 * Keeps a short line of text with a caret and an anchor, and applies editing keys to them. The
 * selection is what lies between the two, in either order. Typing, deleting and cutting go through
 * removeSelection, which leaves both at the lower end, so neither points past the shortened text.
 */
#include "ringmod/editor/ring_field.h"

#include <algorithm>

namespace orvane::ringmod {

void ringField::open(std::string_view text) {
  open_ = true;
  text_.assign(text.substr(0, std::min(text.size(), ringFieldMaxBytes)));
  anchor_ = 0;
  caret_ = text_.size();
  refused_ = false;
}

std::string ringField::selected() const {
  const size_t from = std::min(caret_, anchor_);
  return text_.substr(from, std::max(caret_, anchor_) - from);
}

void ringField::removeSelection() {
  const size_t from = std::min(caret_, anchor_);
  text_.erase(from, std::max(caret_, anchor_) - from);
  caret_ = anchor_ = from;
}

std::string ringField::cut() {
  std::string taken = selected();
  removeSelection();
  return taken;
}

void ringField::insert(std::string_view text) {
  removeSelection();
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; elsewhere
    // they fail the second.
    if (c < 0x20 || c > 0x7e || text_.size() >= ringFieldMaxBytes) continue;
    text_.insert(caret_, 1, c);
    ++caret_;
  }
  anchor_ = caret_;
}

bool ringField::edit(const ringKeyPress& press) {
  refused_ = false;
  auto moveTo = [&](size_t to) {
    caret_ = to;
    if (!press.shift) anchor_ = caret_;
  };
  switch (press.key) {
    case ringKey::Character:
      // Other Ctrl combinations are reported as unused, so they are not typed as letters.
      if (press.control) {
        if (press.character != 'a' && press.character != 'A') return false;
        anchor_ = 0;
        caret_ = text_.size();
        return true;
      }
      insert(std::string_view(&press.character, 1));
      return true;
    case ringKey::Backspace:
      // With nothing selected, the character before the caret is selected first; at position 0 the
      // selection stays empty and nothing is removed.
      if (caret_ == anchor_ && caret_ > 0) anchor_ = caret_ - 1;
      removeSelection();
      return true;
    case ringKey::Delete:
      if (caret_ == anchor_ && caret_ < text_.size()) anchor_ = caret_ + 1;
      removeSelection();
      return true;
    case ringKey::Left:
      // Without Shift, a selection collapses to its edge instead of moving the caret one step:
      // caret 5 and anchor 2 both end at 2.
      if (!press.shift && caret_ != anchor_) {
        moveTo(std::min(caret_, anchor_));
      } else {
        moveTo(caret_ > 0 ? caret_ - 1 : 0);
      }
      return true;
    case ringKey::Right:
      if (!press.shift && caret_ != anchor_) {
        moveTo(std::max(caret_, anchor_));
      } else {
        moveTo(std::min(caret_ + 1, text_.size()));
      }
      return true;
    case ringKey::Home:
      moveTo(0);
      return true;
    case ringKey::End:
      moveTo(text_.size());
      return true;
    default:
      return false;
  }
}

}  // namespace orvane::ringmod
