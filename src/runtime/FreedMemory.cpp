#include "runtime/FreedMemory.h"

#include <malloc.h>

namespace rt {

namespace {

// Blocks this large are mapped on their own and unmapped when freed.
constexpr int kMappedBlock = 1 << 20;
// Free space beyond this at the top of the heap goes back to the system.
constexpr int kKeptTop = 128 << 10;

}  // namespace

void returnFreedMemoryPromptly() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
#endif
}

}  // namespace rt
