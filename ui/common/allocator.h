// How the C library hands out large blocks, set once at the start of the program, and a way to
// keep it from copying growing arrays while a very long text goes in.
#pragma once

#include <vector>

namespace tillmark {

/** Gives every block from 128 KiB a mapping of its own, for the whole run, and frees small blocks
 *  at once instead of keeping them aside. glibc otherwise raises that limit each time it frees
 *  such a block (up to 32 MiB), and from then on grows the arrays of a document of a million lines
 *  by copying them, which holds the window for about 20 ms at a time; a mapped block grows by
 *  being remapped. Small blocks kept aside (glibc's "fast bins") are merged all at once by the
 *  next large request: after a million-line document is freed, that is one request of the
 *  window's thread that takes 10–25 ms. Call first thing in main(), before any thread. */
void keepLargeBlocksMapped();

/** While it lives, the free stretches of 128 KiB and more inside the C library's heap are taken.
 *  A block that grows past 128 KiB is then given a mapping of its own at once, and grows from
 *  there by being remapped. Otherwise glibc moves it from free stretch to free stretch, copying
 *  it each time, and the last move, out to a mapping of 16 or 32 MiB, copies it into fresh pages:
 *  12–18 ms on the window's thread. Held while a long text starts going into a text field.
 *  Only the free room the heap has when it is made is taken, never more, and only reserved: no
 *  page of it is touched but those holding the blocks' headers. A block is given a mapping of
 *  its own only after keepLargeBlocksMapped(); without it, glibc may grow the heap instead. */
class HeapStretchesTaken {
public:
    HeapStretchesTaken();
    ~HeapStretchesTaken();
    HeapStretchesTaken(const HeapStretchesTaken&) = delete;
    HeapStretchesTaken& operator=(const HeapStretchesTaken&) = delete;

private:
    std::vector<void*> m_blocks;
};

} // namespace tillmark
