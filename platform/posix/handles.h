// A typed table of live handles: every Win32 handle the platform layer gives out names an object of one kind,
// so that a stale, foreign or wrongly typed handle is refused instead of dereferenced.
#pragma once

namespace qp {

enum class HandleKind { Dc, Bitmap, Palette, Brush, Region, Module, Resource, File, GlobalMemory };

// Registers an object and returns its new handle (never null, never INVALID_HANDLE_VALUE).
void* HandleNew(HandleKind kind, void* object);

// The object behind a live handle of the given kind, or null.
void* HandleObject(const void* handle, HandleKind kind);

// The kind of a live handle; false when the handle is not live.
bool HandleKindOf(const void* handle, HandleKind* kind);

// Removes a live handle of the given kind and returns its object, or null when the handle is not such a handle.
void* HandleRelease(const void* handle, HandleKind kind);

}  // namespace qp
