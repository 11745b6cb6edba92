/*
 * Turns a class ID string into a repeatable 16-byte UID and formats UIDs as hex.
 */
#include "runtime/plugin/info.h"

#include "base/md5.h"

namespace orvane::plugin {

ClassUID generateDeterministicUID(std::string_view id) {
  const base::Md5Digest digest = base::Md5(id);
  ClassUID uid;
  std::copy(digest.begin(), digest.end(), uid.begin());
  // Keeps the low nibble and forces the high one: 0xAB becomes 0x4B.
  uid[6] = (uid[6] & 0x0F) | 0x40;
  uid[8] = (uid[8] & 0x3F) | 0x80;
  return uid;
}

std::string UIDHex(const ClassUID& uid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(32);
  for (uint8_t byte : uid) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

Error Info::ValidateUID() const {
  // An empty ID would still hash to a UID, so it is rejected here.
  if (ID.empty()) return ErrEmptyPluginID;
  return {};
}

}  // namespace orvane::plugin
