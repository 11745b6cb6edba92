// The factory's class descriptions, filled from one entry of the class list: the basic record, the
// extended one with 8-bit text and the extended one with UTF-16 text. moduleinfo.json is written
// from the same records, so a host that scans the file sees what a host that loads the module sees.
#pragma once

#include "runtime/plugin/class_registry.h"
#include "vst3/factory.h"

namespace orvane::bridge {

// One object is component and controller at once, so the classes cannot be split across
// computers: no kDistributable.
inline constexpr vst3::uint32 kClassFlags = 0;

// Each fills every field of a record whose bytes are all zero.
void fillClassInfo(const plugin::FactoryClass& entry, vst3::PClassInfo& info);
void fillClassInfo2(const plugin::FactoryClass& entry, vst3::PClassInfo2& info);
void fillClassInfoW(const plugin::FactoryClass& entry, vst3::PClassInfoW& info);

}  // namespace orvane::bridge
