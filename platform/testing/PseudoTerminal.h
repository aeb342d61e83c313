// A pseudo-terminal pair for the serial-port tests: the program opens the slave as its
// port, the test plays the device on the master side.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace platform::testing {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            const char* name = ptsname(master_);
            if (name)
                slave_ = name;
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    const std::string& slavePath() const { return slave_; }
    int master() const { return master_; }

    // The device sends these bytes to the program.
    bool Send(const std::string& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (!WaitFor(POLLOUT, 1000))
                return false;
        }
        return true;
    }

    // Everything the program has written so far: reads until the line stays quiet for
    // quietMs milliseconds.
    std::string Received(int quietMs = 50) const
    {
        std::string out;
        char buf[512];
        for (;;) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) {
                out.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (!WaitFor(POLLIN, quietMs))
                return out;
        }
    }

private:
    bool WaitFor(short events, int ms) const
    {
        pollfd p{master_, events, 0};
        return poll(&p, 1, ms) > 0 && (p.revents & events);
    }

    int master_ = -1;
    std::string slave_;
};

}  // namespace platform::testing
