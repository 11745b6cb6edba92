// Host-side interfaces a plug-in calls: the host application, messages with their attribute lists,
// and the connection points that carry messages between component and controller.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

// Declared ahead because the two structs refer to each other: the interface holds a pointer to
// this table, and the table's functions take the interface as self.
struct IHostApplicationVtbl;
struct IHostApplication {
  const IHostApplicationVtbl* lpVtbl;
};
// A call goes through the object and passes it back in, as in host->lpVtbl->getName(host, name).
// The slot order is the binary contract with the host, so entries must not be moved. The first
// three match FUnknownVtbl, which lets any interface pointer be used as an FUnknown.
struct IHostApplicationVtbl {
  tresult (*queryInterface)(IHostApplication* self, const TUID iid, void** obj);
  uint32 (*addRef)(IHostApplication* self);
  uint32 (*release)(IHostApplication* self);
  // The array parameter decays to a plain pointer, so the compiler does not check its size; the
  // caller has to supply room for all 128 units.
  tresult (*getName)(IHostApplication* self, String128 name);
  // cid and iid are 16 raw ID bytes each (e.g. to create an IMessage); the caller owns *obj.
  tresult (*createInstance)(IHostApplication* self, TUID cid, TUID iid, void** obj);
};
// Five pointers of 8 bytes make 40, so adding or dropping a slot stops the build. Swapping addRef
// and release would still pass, since their types and the total stay the same.
static_assert(sizeof(IHostApplicationVtbl) == 5 * 8);
static_assert(offsetof(IHostApplicationVtbl, createInstance) == 4 * 8);

struct IAttributeListVtbl;
struct IAttributeList {
  using AttrID = const char*;  // attribute key text

  const IAttributeListVtbl* lpVtbl;
};
struct IAttributeListVtbl {
  using AttrID = IAttributeList::AttrID;

  tresult (*queryInterface)(IAttributeList* self, const TUID iid, void** obj);
  uint32 (*addRef)(IAttributeList* self);
  uint32 (*release)(IAttributeList* self);
  tresult (*setInt)(IAttributeList* self, AttrID id, int64 value);
  tresult (*getInt)(IAttributeList* self, AttrID id, int64* value);
  tresult (*setFloat)(IAttributeList* self, AttrID id, double value);
  tresult (*getFloat)(IAttributeList* self, AttrID id, double* value);
  // No length is passed, so the text has to mark its own end with a NUL.
  tresult (*setString)(IAttributeList* self, AttrID id, const TChar* string);
  // sizeInBytes counts bytes, not characters.
  tresult (*getString)(IAttributeList* self, AttrID id, TChar* string, uint32 sizeInBytes);
  tresult (*setBinary)(IAttributeList* self, AttrID id, const void* data, uint32 sizeInBytes);
  // Unlike getString, this fills no caller buffer: *data receives the address of the bytes and
  // *sizeInBytes their length, and the const forbids writing through that address.
  tresult (*getBinary)(IAttributeList* self, AttrID id, const void** data, uint32* sizeInBytes);
};
static_assert(sizeof(IAttributeListVtbl) == 11 * 8);
// Slots count from 0, so getString, the ninth entry, sits at byte 64.
static_assert(offsetof(IAttributeListVtbl, getString) == 8 * 8);
static_assert(offsetof(IAttributeListVtbl, getBinary) == 10 * 8);

struct IMessageVtbl;
struct IMessage {
  const IMessageVtbl* lpVtbl;
};
struct IMessageVtbl {
  tresult (*queryInterface)(IMessage* self, const TUID iid, void** obj);
  uint32 (*addRef)(IMessage* self);
  uint32 (*release)(IMessage* self);
  FIDString (*getMessageID)(IMessage* self);
  void (*setMessageID)(IMessage* self, FIDString id);
  IAttributeList* (*getAttributes)(IMessage* self);  // borrowed: no reference is added
};
static_assert(sizeof(IMessageVtbl) == 6 * 8);
static_assert(offsetof(IMessageVtbl, getAttributes) == 5 * 8);

struct IConnectionPointVtbl;
struct IConnectionPoint {
  const IConnectionPointVtbl* lpVtbl;
};
struct IConnectionPointVtbl {
  tresult (*queryInterface)(IConnectionPoint* self, const TUID iid, void** obj);
  uint32 (*addRef)(IConnectionPoint* self);
  uint32 (*release)(IConnectionPoint* self);
  tresult (*connect)(IConnectionPoint* self, IConnectionPoint* other);
  tresult (*disconnect)(IConnectionPoint* self, IConnectionPoint* other);
  // The receiver reads the message's ID and attribute list through the IMessage table above.
  tresult (*notify)(IConnectionPoint* self, IMessage* message);
};
static_assert(sizeof(IConnectionPointVtbl) == 6 * 8);
static_assert(offsetof(IConnectionPointVtbl, notify) == 5 * 8);

}  // namespace orvane::vst3
