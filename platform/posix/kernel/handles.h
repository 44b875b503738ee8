// A typed table of live handles: every Win32 handle the platform layer gives out names an object of one kind,
// so that a stale, foreign or wrongly typed handle is refused instead of dereferenced.
//
// The table shares each object with the calls that look it up: an object lives until its handle is released and
// the last call holding it has let go, so a handle released on one thread never pulls an object from under a call
// on another. The table's lock is held only while a handle is made, found or released; what guards an object's
// state while it changes is the object's own affair (a DC's lock, a bitmap's pixels lock, gdi/gdi_entry.h).
#pragma once

#include <memory>
#include <new>

#include "diagnostics.h"

namespace qp {

enum class HandleKind { Dc, Bitmap, Palette, Brush, Region, Module, Resource, File, GlobalMemory };

// Registers an object and returns its new handle (never INVALID_HANDLE_VALUE); null when memory runs out.
void* HandleNew(HandleKind kind, std::shared_ptr<void> object) noexcept;

// The object behind a live handle of the given kind, or null.
std::shared_ptr<void> HandleObject(const void* handle, HandleKind kind) noexcept;

template <typename T>
std::shared_ptr<T> HandleGet(const void* handle, HandleKind kind) noexcept {
  return std::static_pointer_cast<T>(HandleObject(handle, kind));
}

// The kind of a live handle; false when the handle is not live.
bool HandleKindOf(const void* handle, HandleKind* kind) noexcept;

// Removes a live handle of the given kind and returns its object, or null when the handle is not such a handle.
std::shared_ptr<void> HandleRelease(const void* handle, HandleKind kind) noexcept;

template <typename T>
std::shared_ptr<T> HandleTake(const void* handle, HandleKind kind) noexcept {
  return std::static_pointer_cast<T>(HandleRelease(handle, kind));
}

// A new object for a handle, value-initialised; null when memory runs out.
template <typename T>
std::shared_ptr<T> NewObject() noexcept {
  try {
    DiagAllocation();
    return std::make_shared<T>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace qp
