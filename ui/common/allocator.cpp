#include "common/allocator.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
// The end of the executable's own data, which its heap follows: the linker's "end" (see end(3)).
extern "C" char executableDataEnd[] __asm__("end");
#endif

namespace tillmark {

namespace {

// From this size a block gets a mapping of its own: glibc's own starting value.
constexpr std::size_t kMappedFrom = std::size_t{128} << 10;

} // namespace

void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // Setting the limit at all is what stops glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom));
    mallopt(M_MXFAST, 0);
#endif
}

HeapStretchesTaken::HeapStretchesTaken() {
#if defined(__GLIBC__)
    constexpr std::size_t kLargest = std::size_t{64} << 20;
    // The heap that brk grows lies between the executable's data and the break. A block wholly
    // inside it as it stands now was a free stretch; any other block has a mapping of its own
    // (above the heap, or below the executable in the legacy memory layout) or made the heap
    // grow, and says that no stretch of its size is left. So the taking ends, whatever glibc
    // does with a request, once the heap's free room is taken.
    const char* const heapEnd = static_cast<const char*>(sbrk(0));
    // Largest first, so that a wide stretch is taken in few blocks.
    for (std::size_t size = kLargest; size >= kMappedFrom; size /= 2) {
        for (;;) {
            void* p = std::malloc(size);
            if (!p)
                break;
            const auto* c = static_cast<const char*>(p);
            if (c <= executableDataEnd || c >= heapEnd ||
                size > static_cast<std::size_t>(heapEnd - c)) {
                std::free(p);
                break;
            }
            m_blocks.push_back(p);
        }
    }
#endif
}

HeapStretchesTaken::~HeapStretchesTaken() {
    for (void* p : m_blocks)
        std::free(p);
}

} // namespace tillmark
