// How the C library hands out large blocks, set once at the start of the program.
#pragma once

namespace tillmark {

/** Gives every block from 128 KiB a mapping of its own, for the whole run. glibc otherwise raises
 *  that limit each time it frees such a block (up to 32 MiB) and from then on grows the arrays of
 *  a document of a million lines by copying them, which holds the window for about 20 ms at a
 *  time; a mapped block grows by being remapped. Call first thing in main(), before any thread. */
void keepLargeBlocksMapped();

} // namespace tillmark
