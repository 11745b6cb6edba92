/*
 * Parses JSON text by recursive descent in one forward pass. ParseJson runs a Reader, whose
 * value() looks at the next character and hands over to object, array, string or number; these
 * move the shared pos_ and fill the JsonValue given to them. object and array call value() again
 * for what they hold, one level deeper. The first error is passed straight up, with the byte
 * offset where pos_ stood when it was made.
 */
#include "json_reader.h"

#include <cstdlib>

namespace orvane::testsupport {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Error Document(JsonValue& out) {
    if (Error err = value(out, 0)) return err;
    skipSpace();
    // Without this check, input such as 1 2 would pass as 1.
    return pos_ == text_.size() ? Error{} : fail("text after the value");
  }

 private:
  // Bounds the recursion, and so the call stack: a value may sit inside up to 64 arrays or
  // objects.
  static constexpr int kMaxDepth = 64;

  Error fail(std::string_view what) const { return Errorf("JSON at byte %d: %s", pos_, what); }

  void skipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }

  bool take(char c) {
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Unlike take it skips no space. It leaves pos_ alone on a mismatch, so a caller can try one
  // word after another.
  bool word(std::string_view w) {
    if (text_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  Error value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return fail("nested too deeply");
    skipSpace();
    if (pos_ >= text_.size()) return fail("a value is missing");
    const char c = text_[pos_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::String;
      return string(out.text);
    }
    if (word("true") || word("false")) {
      out.kind = JsonValue::Kind::Bool;
      out.boolean = c == 't';
      return {};
    }
    // Null is the kind a fresh JsonValue has, so nothing needs setting.
    if (word("null")) return {};
    return number(out);
  }

  Error object(JsonValue& out, int depth) {
    ++pos_;
    out.kind = JsonValue::Kind::Object;
    if (take('}')) return {};
    do {
      skipSpace();
      std::string key;
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("a member name is missing");
      if (Error err = string(key)) return err;
      if (!take(':')) return fail("':' is missing");
      // The member goes into items first and is filled in place. The reference stays valid, as the
      // nested call grows the member's own items and not this vector. Repeated names are all kept;
      // Find returns the first.
      out.items.emplace_back();
      out.items.back().key = std::move(key);
      if (Error err = value(out.items.back(), depth + 1)) return err;
    } while (take(','));
    return take('}') ? Error{} : fail("'}' or ',' is missing");
  }

  Error array(JsonValue& out, int depth) {
    ++pos_;
    out.kind = JsonValue::Kind::Array;
    if (take(']')) return {};
    do {
      out.items.emplace_back();
      // After a comma a value has to follow, so [1,] fails in number() with "not a value".
      if (Error err = value(out.items.back(), depth + 1)) return err;
    } while (take(','));
    return take(']') ? Error{} : fail("']' or ',' is missing");
  }

  Error number(JsonValue& out) {
    const char* start = text_.data() + pos_;
    char* end = nullptr;
    // strtod needs a terminating NUL, which a string_view does not promise, hence the copy.
    const std::string copy(start, text_.size() - pos_);
    out.number = std::strtod(copy.c_str(), &end);
    const size_t length = static_cast<size_t>(end - copy.c_str());
    if (length == 0) return fail("not a value");
    out.kind = JsonValue::Kind::Number;
    out.text.assign(start, length);
    pos_ += length;
    return {};
  }

  bool hex4(uint32_t& unit) {
    if (pos_ + 4 > text_.size()) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      unit = unit << 4 | static_cast<uint32_t>(digit);
    }
    return true;
  }

  // The first byte tells the length and the later ones carry six bits each: 0x20AC becomes E2 82
  // AC.
  static void appendUTF8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  Error string(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return {};
      // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from being taken
      // for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char escaped = text_[pos_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t code = 0;
          if (!hex4(code)) return fail("bad \\u escape");
          uint32_t low = 0;
          // A high surrogate needs a low one right behind it: D83D and DE00 give 0x10000 + (0x3D
          // << 10) + 0x200 = 0x1F600. If the second half does not fit, pos_ may have moved on, but
          // the next branch then ends in an error anyway.
          if (code >= 0xD800 && code <= 0xDBFF && word("\\u") && hex4(low) && low >= 0xDC00 &&
              low <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            return fail("unpaired surrogate escape");
          }
          appendUTF8(out, code);
          break;
        }
        default:
          return fail("unknown escape");
      }
    }
    return fail("unterminated string");
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view name) const {
  if (kind != Kind::Object) return nullptr;
  for (const JsonValue& member : items) {
    if (member.key == name) return &member;
  }
  return nullptr;
}

Result<JsonValue> ParseJson(std::string_view text) {
  JsonValue value;
  // A failed parse returns an empty value, not the part read so far.
  if (Error err = Reader(text).Document(value)) return {{}, err};
  return {std::move(value), {}};
}

}  // namespace orvane::testsupport
