#ifndef FLUSHMARK_H
#define FLUSHMARK_H

// The line that bench_flushmark writes to standard error for each frame flushed.
inline constexpr char cFlushMark[] = "bench_flushmark: frame flushed\n";

#endif
