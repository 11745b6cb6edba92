// Path commands: the low four bits of a command are its kind, the high bits flags.
#pragma once

#include <cstdint>

namespace orvane::render {

using PathCommand = uint32_t;

inline constexpr PathCommand CmdStop = 0;
inline constexpr PathCommand CmdMoveTo = 1;
inline constexpr PathCommand CmdLineTo = 2;
inline constexpr PathCommand CmdCurve3 = 3;
inline constexpr PathCommand CmdCurve4 = 4;
inline constexpr PathCommand CmdEndPoly = 8;
inline constexpr PathCommand CmdMask = 15;

inline constexpr PathCommand FlagCCW = 0x10;
inline constexpr PathCommand FlagCW = 0x20;
inline constexpr PathCommand FlagClose = 0x40;

// A vertex command carries a point: 1...7 (5, 6 and 7 are never produced here but count as
// vertices wherever they appear).
constexpr bool IsVertex(PathCommand cmd) { return cmd >= CmdMoveTo && cmd < CmdEndPoly; }
constexpr bool IsStop(PathCommand cmd) { return cmd == CmdStop; }
constexpr bool IsMoveTo(PathCommand cmd) { return cmd == CmdMoveTo; }
constexpr bool IsLineTo(PathCommand cmd) { return cmd == CmdLineTo; }
constexpr bool IsCurve3(PathCommand cmd) { return cmd == CmdCurve3; }
constexpr bool IsCurve4(PathCommand cmd) { return cmd == CmdCurve4; }
constexpr bool IsEndPoly(PathCommand cmd) { return (cmd & CmdMask) == CmdEndPoly; }
constexpr bool IsClose(PathCommand cmd) { return IsEndPoly(cmd) && (cmd & FlagClose) != 0; }

}  // namespace orvane::render
