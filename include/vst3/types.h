// Basic VST3 types, result codes and the root interface FUnknown, laid out as a Linux x86-64 host
// expects them. Every interface is a plain struct whose only member points to its function table;
// every method receives the interface pointer it was called through as its first argument.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::vst3 {

// Fixed-width integers under the names VST3 code uses. int8 is plain char (signed here).
using int8 = char;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = int32;
using TBool = uint8;  // 0 = false, 1 = true; an 8-bit value in registers and structs
using char8 = char;
using char16 = char16_t;  // one UTF-16 code unit
using tchar = char16;
using TChar = char16;
using TSize = int64;
using UCoord = int32;

// 16 raw ID bytes. As a parameter it decays to char* / const char*.
using TUID = char[16];
// NUL-terminated 8-bit ID text (also used for view names, platform types, message IDs).
using FIDString = const char8*;
using CString = const char8*;
// NUL-terminated UTF-16 text of at most 127 units.
using String128 = TChar[128];

// Audio-side scalar types.
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ParamValue = double;  // normalized 0..1 in most methods
using ParamID = uint32;
using ProgramListID = int32;
using CtrlNumber = int16;
using TQuarterNotes = double;
using TSamples = int64;
using ColorSpec = uint32;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using SpeakerArrangement = uint64;  // bit set of Speaker bits
using Speaker = uint64;             // a single bit
using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;
using KnobMode = int32;

// Result codes. On Linux these are small integers, not the Windows HRESULT values.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

inline constexpr char8 kPlatformStringLinux[] = "Linux";

// The root interface. Slots 0-2 of every function table are these three methods.
struct FUnknownVtbl;
struct FUnknown {
  const FUnknownVtbl* lpVtbl;
};
struct FUnknownVtbl {
  // Writes the interface (adding a reference) or null to *obj; kResultOk or kNoInterface.
  tresult (*queryInterface)(FUnknown* self, const TUID iid, void** obj);
  uint32 (*addRef)(FUnknown* self);   // returns the new count
  uint32 (*release)(FUnknown* self);  // returns the new count; the object frees itself at 0
};

static_assert(sizeof(TUID) == 16 && alignof(TUID) == 1);
static_assert(sizeof(String128) == 256 && alignof(String128) == 2);
static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(void*) == 8);
static_assert(static_cast<char>(-1) < 0, "int8 must be a signed plain char");
static_assert(sizeof(FUnknown) == 8 && alignof(FUnknown) == 8);
static_assert(sizeof(FUnknownVtbl) == 3 * 8);
static_assert(offsetof(FUnknownVtbl, release) == 2 * 8);

}  // namespace orvane::vst3
