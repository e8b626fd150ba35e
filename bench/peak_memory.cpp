#include "bench/peak_memory.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace nestwright::bench {

std::int64_t peak_resident_bytes() {
#if defined(__linux__)
    // Linux keeps the high-water mark of the resident set in /proc; the benchmarks are run
    // and judged on Linux, and elsewhere this reports nothing rather than a guess.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            std::int64_t kibibytes = 0;
            status >> kibibytes;
            return kibibytes * 1024;
        }
        std::getline(status, key);
    }
#endif
    return 0;
}

void report_peak_resident_bytes() {
    std::printf("peak_resident_bytes=%lld\n", static_cast<long long>(peak_resident_bytes()));
    std::fflush(stdout);
}

} // namespace nestwright::bench
