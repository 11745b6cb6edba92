// A small JSON reader for tests that check the files the build writes, such as moduleinfo.json.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace orvane::testsupport {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;              // a String's characters, UTF-8; a Number as written
  std::vector<JsonValue> items;  // an Array's elements, or an Object's members in file order
  std::string key;               // the member's name, for a member of an Object

  // The member called `name`, or null when there is none or this is no object.
  const JsonValue* Find(std::string_view name) const;
};

// The one value that `text` holds (surrounding white space allowed); an error names the byte
// offset where reading stopped.
Result<JsonValue> ParseJson(std::string_view text);

}  // namespace orvane::testsupport
