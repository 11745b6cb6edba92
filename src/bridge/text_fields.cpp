#include "bridge/text_fields.h"

#include <cstring>

namespace orvane::bridge {

void copyStringToChar8(char* field, size_t size, std::string_view text) {
  if (field == nullptr || size == 0) return;
  size_t n = text.size();
  if (n > size - 1) {
    n = size - 1;
    // Byte n would start the part that is cut off; never split a sequence.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

}  // namespace orvane::bridge
