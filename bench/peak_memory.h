// The peak resident size of the running process, for the memory figures.
#pragma once

#include <cstdint>

namespace nestwright::bench {

// Bytes, or 0 where the system does not tell.
std::int64_t peak_resident_bytes();

// Prints "peak_resident_bytes=N" on standard output, the line the memory benchmark reads.
void report_peak_resident_bytes();

} // namespace nestwright::bench
