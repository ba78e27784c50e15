// A hint for large blocks that are filled at once, such as the rows of a long catalogue.
#pragma once

#include <cstddef>

namespace tillmark {

/** Asks the system to back the 2 MiB-aligned inside of a block that is about to be filled with
 *  transparent huge pages, so that filling it costs one page fault per 2 MiB rather than one per
 *  4 KiB (tens of milliseconds for a 100,000-crop table). Only a hint: it does nothing for a
 *  block too small to hold such a page, or where the system has no such pages or declines. */
void adviseHugePages(const void* data, std::size_t bytes);

} // namespace tillmark
