#include "common/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tillmark {

void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // glibc's own starting value; setting it at all is what stops it from moving.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace tillmark
