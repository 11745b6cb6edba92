// Counting references on a module's objects (handlers, views) through their function tables,
// with care for tables that leave the slots empty.
#pragma once

namespace orvane::host {

template <class Face>
void AddRefFace(Face* face) {
  if (face != nullptr && face->lpVtbl != nullptr && face->lpVtbl->addRef != nullptr) {
    face->lpVtbl->addRef(face);
  }
}

template <class Face>
void ReleaseFace(Face* face) {
  if (face != nullptr && face->lpVtbl != nullptr && face->lpVtbl->release != nullptr) {
    face->lpVtbl->release(face);
  }
}

}  // namespace orvane::host
