// What the GDI entry-point files share: the guard of the GDI lock and the trace's form of a pointer.
//
// Each entry point takes the lock for its whole call and ends in a catch-all that answers with its failure result:
// whatever its work throws (memory running out inside a container) never reaches a caller, which may be written in C.
#pragma once

#include <cstdint>
#include <mutex>

#include "gdi/gdi_objects.h"

namespace qp {

// Holds GdiMutex() for the rest of an entry point.
using Lock = std::lock_guard<std::recursive_mutex>;

// A pointer or handle argument as the trace records it.
inline int64_t Arg(const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }

}  // namespace qp
