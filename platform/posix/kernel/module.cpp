// Modules loaded as data files and their resources: LoadLibraryExA, FreeLibrary, FindResourceA, LoadResource,
// LockResource, SizeofResource and FreeResource.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "diagnostics.h"
#include "kernel/handles.h"
#include "kernel/pe_resources.h"
#include "qorvel_win32.h"

namespace {

// The largest module file read; PE offsets are 32 bits, and no resource module comes near this.
constexpr uint64_t kMaxModuleBytes = uint64_t{1} << 30;

using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;

// What FindResourceA hands out: the place of one resource's data in its module's file.
struct FoundResource {
  qp::PeResourceData data;
};

struct Module {
  FileBytes bytes;
  qp::PeImage image;
  std::mutex mutex;                 // guards found
  std::deque<FoundResource> found;  // HRSRC values point here; a deque keeps them in place as it grows
};

// Behind an HGLOBAL of LoadResource. It shares the file bytes, so the data stays readable until FreeResource
// even when the module is freed first.
struct LoadedResource {
  FileBytes bytes;
  qp::PeResourceData data;
  int locks = 0;
};

std::mutex& ResourceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Reads a whole regular file; null when it cannot be opened or read, or is too large.
FileBytes ReadWholeFile(const char* path) {
  // Without waiting: a FIFO or a device in a module's place is refused below, not waited on.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  FileBytes result;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      static_cast<uint64_t>(info.st_size) <= kMaxModuleBytes) {
    std::shared_ptr<std::vector<uint8_t>> bytes;
    try {
      bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
      close(fd);
      return nullptr;
    }
    size_t done = 0;
    while (done < bytes->size()) {
      ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    if (done == bytes->size()) result = std::move(bytes);
  }
  close(fd);
  return result;
}

// A resource type or name as Win32 passes it: an integer identifier, "#" and a decimal number, or a name.
qp::PeResourceKey KeyOf(LPCSTR text) {
  if (IS_INTRESOURCE(text)) return qp::PeResourceKey{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), nullptr};
  if (text[0] == '#') {
    uint32_t id = 0;
    const char* digit = text + 1;
    for (; *digit >= '0' && *digit <= '9' && id <= 0xFFFF; ++digit) id = id * 10 + static_cast<uint32_t>(*digit - '0');
    // Anything but digits, or a number too large, names nothing: an out-of-range identifier never matches.
    if (*digit != '\0' || digit == text + 1 || id > 0xFFFF) id = 0x10000;
    return qp::PeResourceKey{id, nullptr};
  }
  return qp::PeResourceKey{0, text};
}

std::shared_ptr<Module> ModuleOf(HMODULE module) { return qp::HandleGet<Module>(module, qp::HandleKind::Module); }

// The found resource behind an HRSRC of a module, or null when the HRSRC did not come from that module.
const FoundResource* FoundOf(Module& module, HRSRC resource) {
  std::lock_guard<std::mutex> lock(module.mutex);
  for (const FoundResource& found : module.found) {
    if (reinterpret_cast<const void*>(&found) == reinterpret_cast<const void*>(resource)) return &found;
  }
  return nullptr;
}

}  // namespace

// Each entry point ends in a catch-all that answers with its failure result: whatever its work throws (memory
// running out inside a container) never reaches a caller, which may be written in C.
extern "C" {

// Every load is a load as a data file: no module code is ever run here, and the resources are read from the file
// through its section table. A plain load of a resource-only module thus gives what Windows gives.
HMODULE WINAPI LoadLibraryExA(LPCSTR path, HANDLE file, DWORD flags) try {
  (void)flags;
  if (path == nullptr || file != nullptr) return nullptr;
  FileBytes bytes = ReadWholeFile(path);
  if (!bytes) return nullptr;
  std::shared_ptr<Module> module = qp::NewObject<Module>();
  if (module == nullptr) return nullptr;
  module->bytes = std::move(bytes);
  if (!qp::PeOpen(module->bytes->data(), module->bytes->size(), &module->image) ||
      !qp::DiagAcquire(QDIAG_MODULE))
    return nullptr;
  HMODULE result = static_cast<HMODULE>(qp::HandleNew(qp::HandleKind::Module, module));
  if (result == nullptr) qp::DiagRelease(QDIAG_MODULE);
  return result;
} catch (...) {
  return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE handle) try {
  if (qp::HandleRelease(handle, qp::HandleKind::Module) == nullptr) return FALSE;
  qp::DiagRelease(QDIAG_MODULE);
  return TRUE;
} catch (...) {
  return FALSE;
}

// A null module means the program's own executable, which on POSIX is no PE file and has no resources. A null
// name is the integer name 0, which real modules use (a resource numbered 0); a null type finds nothing.
HRSRC WINAPI FindResourceA(HMODULE handle, LPCSTR name, LPCSTR type) try {
  std::shared_ptr<Module> module = ModuleOf(handle);
  if (module == nullptr || type == nullptr) return nullptr;
  qp::PeResourceData data{};
  if (!qp::PeFindResource(module->image, KeyOf(type), KeyOf(name), &data)) return nullptr;
  std::lock_guard<std::mutex> lock(module->mutex);
  // One HRSRC per resource however often it is looked up, so repeated lookups do not grow the module.
  for (FoundResource& found : module->found) {
    if (found.data.offset == data.offset && found.data.size == data.size) return reinterpret_cast<HRSRC>(&found);
  }
  try {
    module->found.push_back(FoundResource{data});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(&module->found.back());
} catch (...) {
  return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE handle, HRSRC resource) try {
  std::shared_ptr<Module> module = ModuleOf(handle);
  if (module == nullptr) return nullptr;
  const FoundResource* found = FoundOf(*module, resource);
  if (found == nullptr) return nullptr;
  std::shared_ptr<LoadedResource> loaded = qp::NewObject<LoadedResource>();
  if (loaded == nullptr) return nullptr;
  loaded->bytes = module->bytes;
  loaded->data = found->data;
  if (!qp::DiagAcquire(QDIAG_RESOURCE)) return nullptr;
  HGLOBAL result = qp::HandleNew(qp::HandleKind::Resource, loaded);
  if (result == nullptr) qp::DiagRelease(QDIAG_RESOURCE);
  return result;
} catch (...) {
  return nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL resource) try {
  std::shared_ptr<LoadedResource> loaded = qp::HandleGet<LoadedResource>(resource, qp::HandleKind::Resource);
  if (loaded == nullptr || !qp::DiagAcquire(QDIAG_RESOURCE_LOCK)) return nullptr;
  {
    std::lock_guard<std::mutex> lock(ResourceMutex());
    ++loaded->locks;
  }
  // Callers only read resource data, as on Windows where it is mapped read-only.
  return const_cast<uint8_t*>(loaded->bytes->data() + loaded->data.offset);
} catch (...) {
  return nullptr;
}

DWORD WINAPI SizeofResource(HMODULE handle, HRSRC resource) try {
  std::shared_ptr<Module> module = ModuleOf(handle);
  if (module == nullptr) return 0;
  const FoundResource* found = FoundOf(*module, resource);
  return found != nullptr ? found->data.size : 0;
} catch (...) {
  return 0;
}

// Releases the handle and every lock taken on it. Zero is the result whatever the handle, as Windows returns.
BOOL WINAPI FreeResource(HGLOBAL resource) try {
  std::shared_ptr<LoadedResource> loaded = qp::HandleTake<LoadedResource>(resource, qp::HandleKind::Resource);
  if (loaded == nullptr) return FALSE;
  int locks;
  {
    std::lock_guard<std::mutex> lock(ResourceMutex());
    locks = loaded->locks;
  }
  for (int i = 0; i < locks; ++i) qp::DiagRelease(QDIAG_RESOURCE_LOCK);
  qp::DiagRelease(QDIAG_RESOURCE);
  return FALSE;
} catch (...) {
  return FALSE;
}

}  // extern "C"
