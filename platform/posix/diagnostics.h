// The platform layer's own side of the diagnostics: counting acquisitions and releases, and recording the trace.
#pragma once

#include <initializer_list>

#include "qorvel_diagnostics.h"

namespace qp {

// Counts one acquisition of a kind; false when an injected failure says this one must fail (then nothing is
// counted and the caller fails as the real call would).
bool DiagAcquire(QdiagKind kind);

// Counts one release of a kind.
void DiagRelease(QdiagKind kind);

// Called before each allocation of an object behind a handle, of its handle-table entry, and of the snapshot a
// BitBlt within one bitmap reads from: throws std::bad_alloc when an injected failure says this one must fail, as
// an exhausted heap would.
void DiagAllocation();

// Appends an operation to the trace when tracing is enabled.
void DiagTrace(const char* operation, std::initializer_list<int64_t> arguments);

// The bits per pixel and size of the simulated screen.
int DiagScreenBitsPerPixel();
int DiagScreenWidth();
int DiagScreenHeight();

}  // namespace qp
