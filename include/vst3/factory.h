// The plug-in factory a module hands out from GetPluginFactory, its info records and constants.
#pragma once

#include <cstddef>

#include "vst3/categories.h"
#include "vst3/types.h"

namespace orvane::vst3 {

// Vendor information of the whole module. Text fields are NUL-terminated 8-bit text.
struct PFactoryInfo {
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,  // deprecated
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,  // class infos carry UTF-16 text; every VST3 factory sets it
  };
  enum : int32 { kURLSize = 256, kEmailSize = 128, kNameSize = 64 };

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;  // FactoryFlags bits
};
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, vendor) == 0 && offsetof(PFactoryInfo, url) == 64 &&
              offsetof(PFactoryInfo, email) == 320 && offsetof(PFactoryInfo, flags) == 448);

// The factory flags a VST3 module reports.
inline constexpr int32 kDefaultFactoryFlags = PFactoryInfo::kUnicode;

// Basic description of one exported class.
struct PClassInfo {
  enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };
  enum : int32 { kCategorySize = 32, kNameSize = 64 };

  TUID cid;                       // class ID, 16 raw bytes
  int32 cardinality;              // kManyInstances
  char8 category[kCategorySize];  // e.g. kVstAudioEffectClass
  char8 name[kNameSize];
};
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cid) == 0 && offsetof(PClassInfo, cardinality) == 16 &&
              offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52);

// Extended class description (IPluginFactory2), 8-bit text.
struct PClassInfo2 {
  enum : int32 {
    kCategorySize = PClassInfo::kCategorySize,
    kNameSize = PClassInfo::kNameSize,
    kVendorSize = 64,
    kVersionSize = 64,
    kSubCategoriesSize = 128,
  };

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
  uint32 classFlags;                        // ComponentFlags bits for audio classes
  char8 subCategories[kSubCategoriesSize];  // entries joined with '|'
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, cid) == 0 && offsetof(PClassInfo2, cardinality) == 16 &&
              offsetof(PClassInfo2, category) == 20 && offsetof(PClassInfo2, name) == 52 &&
              offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// Extended class description (IPluginFactory3): name, vendor and versions in UTF-16; category and
// sub-categories stay 8-bit.
struct PClassInfoW {
  enum : int32 {
    kCategorySize = PClassInfo::kCategorySize,
    kNameSize = PClassInfo::kNameSize,
    kVendorSize = 64,
    kVersionSize = 64,
    kSubCategoriesSize = 128,
  };

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char16 name[kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char16 vendor[kVendorSize];
  char16 version[kVersionSize];
  char16 sdkVersion[kVersionSize];
};
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, cid) == 0 && offsetof(PClassInfoW, cardinality) == 16 &&
              offsetof(PClassInfoW, category) == 20 && offsetof(PClassInfoW, name) == 52 &&
              offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

struct IPluginFactoryVtbl;
struct IPluginFactory {
  const IPluginFactoryVtbl* lpVtbl;
};
struct IPluginFactoryVtbl {
  tresult (*queryInterface)(IPluginFactory* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPluginFactory* self);
  uint32 (*release)(IPluginFactory* self);
  tresult (*getFactoryInfo)(IPluginFactory* self, PFactoryInfo* info);
  int32 (*countClasses)(IPluginFactory* self);
  tresult (*getClassInfo)(IPluginFactory* self, int32 index, PClassInfo* info);
  // cid and iid are 16 raw ID bytes each, not text. The caller owns the reference in *obj.
  tresult (*createInstance)(IPluginFactory* self, FIDString cid, FIDString iid, void** obj);
};
static_assert(sizeof(IPluginFactoryVtbl) == 7 * 8);
static_assert(offsetof(IPluginFactoryVtbl, createInstance) == 6 * 8);

struct IPluginFactory2Vtbl;
struct IPluginFactory2 {
  const IPluginFactory2Vtbl* lpVtbl;
};
struct IPluginFactory2Vtbl {
  tresult (*queryInterface)(IPluginFactory2* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPluginFactory2* self);
  uint32 (*release)(IPluginFactory2* self);
  tresult (*getFactoryInfo)(IPluginFactory2* self, PFactoryInfo* info);
  int32 (*countClasses)(IPluginFactory2* self);
  tresult (*getClassInfo)(IPluginFactory2* self, int32 index, PClassInfo* info);
  tresult (*createInstance)(IPluginFactory2* self, FIDString cid, FIDString iid, void** obj);
  tresult (*getClassInfo2)(IPluginFactory2* self, int32 index, PClassInfo2* info);
};
static_assert(sizeof(IPluginFactory2Vtbl) == 8 * 8);
static_assert(offsetof(IPluginFactory2Vtbl, getClassInfo2) == 7 * 8);

struct IPluginFactory3Vtbl;
struct IPluginFactory3 {
  const IPluginFactory3Vtbl* lpVtbl;
};
struct IPluginFactory3Vtbl {
  tresult (*queryInterface)(IPluginFactory3* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPluginFactory3* self);
  uint32 (*release)(IPluginFactory3* self);
  tresult (*getFactoryInfo)(IPluginFactory3* self, PFactoryInfo* info);
  int32 (*countClasses)(IPluginFactory3* self);
  tresult (*getClassInfo)(IPluginFactory3* self, int32 index, PClassInfo* info);
  tresult (*createInstance)(IPluginFactory3* self, FIDString cid, FIDString iid, void** obj);
  tresult (*getClassInfo2)(IPluginFactory3* self, int32 index, PClassInfo2* info);
  tresult (*getClassInfoUnicode)(IPluginFactory3* self, int32 index, PClassInfoW* info);
  // On Linux the host context may offer IRunLoop.
  tresult (*setHostContext)(IPluginFactory3* self, FUnknown* context);
};
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * 8);
static_assert(offsetof(IPluginFactory3Vtbl, setHostContext) == 9 * 8);

// The module's three exported entry points (C linkage, default visibility).
// ModuleEntry receives the dlopen handle and runs before GetPluginFactory; the factory returned
// carries one reference owned by the caller.
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
using GetFactoryProc = IPluginFactory* (*)();

}  // namespace orvane::vst3
