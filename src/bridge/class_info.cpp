/*
 * Fills the factory's three kinds of class record from one class list entry. Shared helpers write
 * the fields the records have in common, and each public function adds the texts in its record's
 * own encoding, so the records agree on identity and category.
 */
#include "bridge/class_info.h"

#include <cstring>
#include <iterator>

#include "bridge/text_fields.h"
#include "bridge/utf16.h"
#include "vst3/categories.h"

namespace orvane::bridge {
namespace {

// The fields every record shares, in the same places.
template <class Record>
void fillCommon(const plugin::FactoryClass& entry, Record& info) {
  std::memcpy(info.cid, entry.cid.data(), sizeof info.cid);
  info.cardinality = vst3::PClassInfo::kManyInstances;
  // The category is the same constant for every class; the entry's own category goes into
  // subCategories in the extended records.
  copyStringToChar8(info.category, sizeof info.category, vst3::kVstAudioEffectClass);
}

template <class Record>
void fillExtended(const plugin::FactoryClass& entry, Record& info) {
  fillCommon(entry, info);
  info.classFlags = kClassFlags;
  copyStringToChar8(info.subCategories, sizeof info.subCategories, entry.category);
}

}  // namespace

// The basic record takes only the common fields and a name, so it bypasses fillExtended.
void fillClassInfo(const plugin::FactoryClass& entry, vst3::PClassInfo& info) {
  fillCommon(entry, info);
  copyStringToChar8(info.name, sizeof info.name, entry.name);
}

void fillClassInfo2(const plugin::FactoryClass& entry, vst3::PClassInfo2& info) {
  fillExtended(entry, info);
  copyStringToChar8(info.name, sizeof info.name, entry.name);
  copyStringToChar8(info.vendor, sizeof info.vendor, entry.vendor);
  copyStringToChar8(info.version, sizeof info.version, entry.version);
  copyStringToChar8(info.sdkVersion, sizeof info.sdkVersion, vst3::kVstVersionString);
}

void fillClassInfoW(const plugin::FactoryClass& entry, vst3::PClassInfoW& info) {
  fillExtended(entry, info);
  // Sizes here count UTF-16 units, not bytes; sizeof would claim twice the room the array has.
  putUTF16(info.name, std::size(info.name), entry.name);
  putUTF16(info.vendor, std::size(info.vendor), entry.vendor);
  putUTF16(info.version, std::size(info.version), entry.version);
  putUTF16(info.sdkVersion, std::size(info.sdkVersion), vst3::kVstVersionString);
}

}  // namespace orvane::bridge
