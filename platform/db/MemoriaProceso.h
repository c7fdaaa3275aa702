#pragma once
// The allocator's thresholds, fixed once for the whole run.
//
// Results are read in blocks: the server's result of a thousand rows and
// the rows held built from it take a few hundred kilobytes and are given
// back a moment later, when the next block comes. With glibc's starting
// thresholds the freed top of the heap beyond 128 KiB is returned to the
// system at once and taken again for the next block, a page fault for every
// page (a keyed table's 1,000 × Next in blocks of 1,000 rows cost two to four
// times its reading so). glibc raises these thresholds by itself only after
// the program has freed a large mapped piece, which a run of blocks may never
// do. Here they start where glibc's own sliding rule stops: pieces below
// 32 MiB come from the heap and up to 64 MiB of freed top is kept for reuse,
// memory the program takes again at its next block anyway.
//
// Called at the start of the program (app, tests, benchmarks), before any
// thread. With another C library it does nothing and answers false.

namespace fw::db {

bool FijarMemoriaProceso();

} // namespace fw::db
