// A virtual X server of a benchmark's own (Xvfb), for the figures measured on X11: the
// offscreen platform skips what a real display costs, a window's pixels going to the server.
// It takes the first free display number (-displayfd) and is ended by its process id when
// the object goes, or by the system when the benchmark ends without that. Linux, with Xvfb
// installed.
#pragma once

#include <string>
#include <sys/types.h>

namespace nestwright::bench {

class VirtualDisplay {
  public:
    // Starts the server and waits until clients can connect; throws std::runtime_error with
    // the reason when it cannot.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }

  private:
    pid_t m_pid = -1;
    std::string m_name;
};

} // namespace nestwright::bench
