/*
 * Drives serial lines through termios and ioctl calls on non-blocking descriptors, behind CommPort
 * objects that carry a status and a byte count. Opening yields an object even when it fails, so
 * callers read the status to learn the outcome; apart from the shared out-of-memory object, the
 * port is linked into one global list and has to be closed either way. Plain reads and writes move
 * what the driver can give or take at once. The timed ones repeat them with short waits, calling
 * the idle hook in between, and an exit handler closes the ports that are left.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <linux/serial.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include "platform/StateReset.h"

namespace platform {

namespace {

// Newest first, linked through next_. The list owns its ports: ClosePort takes them out and
// deletes them.
CommPort* g_openPorts = nullptr;
bool g_exitRegistered = false;
CommIdleFunction g_idleHook;
std::map<int, std::string> g_devices;

struct RateEntry {
    unsigned rate;
    speed_t code;
};

// termios takes speed codes, not plain numbers, so SetCommParameters refuses a rate outside this
// table with COMM_BAD_BAUD.
constexpr RateEntry Rates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool RateCode(unsigned rate, speed_t& code)
{
    for (const RateEntry& e : Rates)
        if (e.rate == rate) {
            code = e.code;
            return true;
        }
    return false;
}

int MapErrno(int error)
{
    switch (error) {
    case EACCES:
    case EBUSY:
    case EWOULDBLOCK: return COMM_PORT_IN_USE;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV: return COMM_NO_HARDWARE;
    case ENOMEM: return COMM_NO_MEMORY;
    default: return COMM_GENERAL_ERROR;
    }
}

long long Ticks()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A negative result tells the waiting loops to give up. The port is used again after the hook
// returns, so the hook must not close it.
int CallIdle(CommPort* port) { return g_idleHook ? g_idleHook(port) : 0; }

// Waits until the port has input or ms run out (at most a short slice, so that the idle
// hook keeps being called).
void WaitReadable(int fd, long long ms)
{
    pollfd p{fd, POLLIN, 0};
    // With 500 ms left this waits 20 at most; a deadline already passed gives 0, a mere check.
    poll(&p, 1, static_cast<int>(std::clamp<long long>(ms, 0, 20)));
}

void WaitWritable(int fd, long long ms)
{
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(std::clamp<long long>(ms, 0, 20)));
}

void Link(CommPort* port)
{
    if (!g_exitRegistered) {
        g_exitRegistered = true;
        std::atexit([] { CloseAllCommPorts(); });
    }
    (void)port;
}

void SetModemLine(int fd, int line, bool on)
{
    // TIOCMBIS and TIOCMBIC change just the given bits and leave the other lines alone. The result
    // is ignored, so a device without modem lines passes.
    int bits = line;
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

}  // namespace

CommPort* FailedCommPort()
{
    // Shared by its callers and kept for the whole run: it is not linked into the list, and
    // ClosePort leaves it alone.
    static CommPort failed = [] {
        CommPort p;
        p.status = COMM_NO_MEMORY;
        p.portNumber = -1;
        return p;
    }();
    return &failed;
}

bool IsSupportedCommRate(unsigned rate)
{
    speed_t code;
    return RateCode(rate, code);
}

void SetCommPortDevice(int portNumber, const std::string& path)
{
    if (path.empty())
        g_devices.erase(portNumber);
    else
        g_devices[portNumber] = path;
}

std::string CommPortDevice(int portNumber)
{
    // Without an entry, port 3 is /dev/ttyS3. A changed entry counts for later openings, as an
    // open port keeps its descriptor.
    auto it = g_devices.find(portNumber);
    if (it != g_devices.end())
        return it->second;
    return "/dev/ttyS" + std::to_string(portNumber);
}

void ResetCommPortDevices() { g_devices.clear(); }

void SetCommIdleHook(CommIdleFunction hook) { g_idleHook = std::move(hook); }

CommPort* OpenCommPort(int portNumber, unsigned rate, char parity, int dataBits, int stopBits)
{
    if (portNumber < 0) {
        CommPort* port = OpenCommDevice("", portNumber, rate, parity, dataBits, stopBits);
        port->status = COMM_INVALID_PORT;
        return port;
    }
    return OpenCommDevice(CommPortDevice(portNumber), portNumber, rate, parity, dataBits, stopBits);
}

CommPort* OpenCommDevice(const std::string& path, int portNumber, unsigned rate, char parity, int dataBits,
                         int stopBits)
{
    CommPort* port = new (std::nothrow) CommPort;
    if (!port)
        return FailedCommPort();
    Link(port);
    port->next_ = g_openPorts;
    g_openPorts = port;
    port->portNumber = portNumber;
    if (path.empty()) {
        port->status = COMM_INVALID_PORT;
        return port;
    }
    // O_NONBLOCK keeps open from waiting for a carrier and later reads and writes from blocking;
    // O_NOCTTY keeps the line from becoming the program's controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        port->status = MapErrno(errno);
        return port;
    }
    // Not shared: a second opening, from this program or another, finds the port in use.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        port->status = COMM_PORT_IN_USE;
        close(fd);
        return port;
    }
    // flock binds just the programs that ask for it; TIOCEXCL makes the kernel refuse further
    // openings by ordinary users as well.
    ioctl(fd, TIOCEXCL);
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        port->status = MapErrno(errno);
        close(fd);
        return port;
    }
    // Raw bytes both ways; reads return at once with what has arrived.
    cfmakeraw(&t);
    // CLOCAL ignores the carrier line, so a cable without it works, and CREAD turns the receiver
    // on. Flow control stays off until UseXonXoff or UseRtsCts asks for it.
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag &= ~CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
    // fd_ is set before SetCommParameters, which refuses a port without one. Bad parameters leave
    // the port open with the error in its status.
    port->fd_ = fd;
    SetModemLine(fd, TIOCM_DTR | TIOCM_RTS, true);
    port->SetCommParameters(rate, parity, dataBits, stopBits);
    return port;
}

int CommPort::Fail(int code)
{
    status = code;
    return code;
}

// The arguments are checked before the line is touched, so a bad one leaves the settings as they
// were. Success returns the status as it stands, which may be an earlier error until
// ClearPortError.
int CommPort::SetCommParameters(unsigned rate, char parity, int dataBits, int stopBits)
{
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    speed_t code;
    if (!RateCode(rate, code))
        return Fail(COMM_BAD_BAUD);
    tcflag_t size;
    switch (dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return Fail(COMM_BAD_WORD_LENGTH);
    }
    tcflag_t parityFlags;
    // Clearing bit 0x20 folds ASCII letters to upper case: 'e' (0x65) becomes 'E' (0x45).
    switch (parity & ~0x20) {
    case 'E': parityFlags = PARENB; break;
    case 'O': parityFlags = PARENB | PARODD; break;
    case 'N': parityFlags = 0; break;
    // CMSPAR fixes the parity bit: at mark with PARODD, at space without it.
    case 'M': parityFlags = PARENB | CMSPAR | PARODD; break;
    case 'S': parityFlags = PARENB | CMSPAR; break;
    default: return Fail(COMM_BAD_PARITY);
    }
    if (stopBits != 1 && stopBits != 2)
        return Fail(COMM_BAD_STOP_BITS);
    termios t{};
    if (tcgetattr(fd_, &t) != 0)
        return Fail(MapErrno(errno));
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    constexpr tcflag_t Framing = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    // The old framing is kept for the second attempt below, which puts it back and changes the
    // rate alone.
    const tcflag_t held = t.c_cflag & Framing;
    t.c_cflag = (t.c_cflag & ~Framing) | size | parityFlags;
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
        // A pseudo-terminal carries no framing and may refuse a change of it: the rate
        // alone is what such a line takes.
        if (errno != EINVAL)
            return Fail(MapErrno(errno));
        t.c_cflag = (t.c_cflag & ~Framing) | held;
        if (tcsetattr(fd_, TCSANOW, &t) != 0)
            return Fail(MapErrno(errno));
    }
    return status;
}

int CommPort::UseXonXoff(bool on)
{
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0)
        return Fail(fd_ < 0 ? COMM_NOT_SUPPORTED : MapErrno(errno));
    if (on)
        t.c_iflag |= IXON | IXOFF;
    else
        t.c_iflag &= ~(IXON | IXOFF);
    if (tcsetattr(fd_, TCSANOW, &t) != 0)
        return Fail(MapErrno(errno));
    return 0;
}

int CommPort::UseRtsCts(bool on)
{
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0)
        return Fail(fd_ < 0 ? COMM_NOT_SUPPORTED : MapErrno(errno));
    if (on)
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~CRTSCTS;
    if (tcsetattr(fd_, TCSANOW, &t) != 0)
        return Fail(MapErrno(errno));
    // While CRTSCTS is set the driver moves RTS itself, so the line is lowered after that is off.
    if (!on)
        SetModemLine(fd_, TIOCM_RTS, false);
    return 0;
}

int CommPort::SetDtr(bool on)
{
    if (fd_ >= 0)
        SetModemLine(fd_, TIOCM_DTR, on);
    return 0;
}

int CommPort::SetRts(bool on)
{
    if (fd_ >= 0)
        SetModemLine(fd_, TIOCM_RTS, on);
    return 0;
}

void CommPort::QueryErrors()
{
    serial_icounter_struct ic{};
    if (fd_ < 0 || ioctl(fd_, TIOCGICOUNT, &ic) != 0)
        return;  // a pseudo-terminal keeps no line counts
    const int now[4] = {ic.frame, ic.overrun, ic.parity, ic.brk};
    constexpr unsigned bits[4] = {CE_FRAME, CE_OVERRUN, CE_RXPARITY, CE_BREAK};
    // The driver's counts may run on from before this port was opened, so the first query just
    // records them. If the frame count was 3 then and is 5 now, CE_FRAME is set, and it stays in
    // lineErrors_ until ClearLineStatus.
    for (int i = 0; i < 4; ++i) {
        if (countsKnown_ && now[i] != counts_[i])
            lineErrors_ |= bits[i];
        counts_[i] = now[i];
    }
    if (countsKnown_ && ic.buf_overrun)
        lineErrors_ |= CE_RXOVER;
    countsKnown_ = true;
}

int CommPort::TxSpaceUsed()
{
    QueryErrors();
    int n = 0;
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    if (ioctl(fd_, TIOCOUTQ, &n) != 0)
        return 0;
    return n;
}

int CommPort::TxSpaceFree()
{
    const int used = TxSpaceUsed();
    // A negative value is an error code and passes through; more waiting bytes than CommQueueSize
    // give 0.
    return used < 0 ? used : std::max(0, static_cast<int>(CommQueueSize) - used);
}

int CommPort::RxSpaceUsed()
{
    QueryErrors();
    int n = 0;
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    if (ioctl(fd_, FIONREAD, &n) != 0)
        return 0;
    return n;
}

int CommPort::RxSpaceFree()
{
    const int used = RxSpaceUsed();
    return used < 0 ? used : std::max(0, static_cast<int>(CommQueueSize) - used);
}

int CommPort::ClearTxBuffer()
{
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    if (tcflush(fd_, TCOFLUSH) != 0)
        return Fail(MapErrno(errno));
    return 0;
}

int CommPort::WriteBuffer(const void* bytes, unsigned length)
{
    count = 0;
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    QueryErrors();
    const ssize_t n = write(fd_, bytes, length);
    if (n > 0)
        count = static_cast<unsigned>(n);
    // A short write counts as a full queue: with 4 of 10 bytes taken, count is 4 and COMM_TX_FULL
    // is returned and kept in status. The caller resumes after count bytes.
    if (count >= length)
        return COMM_OK;
    return Fail(COMM_TX_FULL);
}

int CommPort::ReadBuffer(void* buffer, unsigned length)
{
    count = 0;
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    const int waiting = RxSpaceUsed();
    if (waiting <= 0)
        return COMM_RX_EMPTY;
    // Asks for no more than has arrived: 10 wanted and 4 waiting gives 4 bytes, count 4 and
    // COMM_RX_EMPTY. That result does not go through Fail, so it leaves status alone.
    const ssize_t n = read(fd_, buffer, std::min<unsigned>(length, static_cast<unsigned>(waiting)));
    if (n > 0)
        count = static_cast<unsigned>(n);
    else if (n < 0 && errno != EAGAIN)
        QueryErrors();
    return count >= length ? COMM_OK : COMM_RX_EMPTY;
}

int CommPort::ReadChar()
{
    unsigned char byte = 0;
    const int r = ReadBuffer(&byte, 1);
    return r == COMM_OK ? byte : r;
}

int CommPort::WriteChar(unsigned char byte) { return WriteBuffer(&byte, 1); }

int CommPort::SendBreak(int ms)
{
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    ioctl(fd_, TIOCSBRK);
    // The result is ignored on purpose of the next step: even when the hook ends the wait early,
    // the break is taken off the line.
    CommWait(this, ms);
    ioctl(fd_, TIOCCBRK);
    return 0;
}

int CommPort::GetModemStatus()
{
    int bits = 0;
    if (fd_ < 0)
        return Fail(COMM_NOT_SUPPORTED);
    if (ioctl(fd_, TIOCMGET, &bits) != 0)
        return 0;
    return ((bits & TIOCM_CTS) ? MS_CTS_ON : 0) | ((bits & TIOCM_DSR) ? MS_DSR_ON : 0) |
           ((bits & TIOCM_RI) ? MS_RING_ON : 0) | ((bits & TIOCM_CD) ? MS_RLSD_ON : 0);
}

int CommPort::GetLineStatus()
{
    QueryErrors();
    return static_cast<int>(lineErrors_ & 0x1E);
}

int CommPort::ClearLineStatus()
{
    lineErrors_ = 0;
    return 0;
}

int CommPort::ClearPortError()
{
    status = COMM_OK;
    return COMM_OK;
}

int CommPort::ClosePort()
{
    if (this == FailedCommPort())
        return 0;
    int result = 0;
    if (fd_ >= 0) {
        SetModemLine(fd_, TIOCM_DTR, false);
        SetModemLine(fd_, TIOCM_RTS, false);
        if (close(fd_) != 0)
            result = MapErrno(errno);
        fd_ = -1;
    }
    // p points at the link that leads to the port, so the head and a middle entry are unlinked
    // alike.
    for (CommPort** p = &g_openPorts; *p; p = &(*p)->next_)
        if (*p == this) {
            *p = next_;
            break;
        }
    // The object is gone after this, so the result sits in a local and callers must drop their
    // pointer.
    delete this;
    return result;
}

int CloseAllCommPorts()
{
    while (g_openPorts)
        g_openPorts->ClosePort();
    return 0;
}

int OpenCommPortCount()
{
    int n = 0;
    for (CommPort* p = g_openPorts; p; p = p->next_)
        ++n;
    return n;
}

int WriteBufferTimed(CommPort* port, const void* bytes, unsigned length, int ms)
{
    const long long deadline = Ticks() + ms;
    const int before = port->status;
    const auto* at = static_cast<const unsigned char*>(bytes);
    unsigned left = length;
    unsigned total = 0;
    for (;;) {
        port->status = 0;
        const int r = port->WriteBuffer(at, left);
        port->status = r < 0 ? r : before;
        // If 6 of 10 bytes were taken, at moves on by 6, left is 4, and count shows the total sent
        // so far instead of the last try's share.
        at += port->count;
        left -= port->count;
        total += port->count;
        port->count = total;
        if (r == COMM_TX_FULL || r == COMM_TX_BUSY) {
            // Checked after a try, so ms 0 still writes once; -1 sets no limit.
            if (ms != -1 && Ticks() >= deadline)
                return port->status;
        } else if (r < 0) {
            return port->status;
        }
        if (left == 0) {
            port->status = before;
            return COMM_OK;
        }
        const int idle = CallIdle(port);
        if (idle < 0)
            return port->status = idle;
        WaitWritable(port->fd_, ms == -1 ? 20 : deadline - Ticks());
    }
}

int ReadBufferTimed(CommPort* port, void* buffer, unsigned length, int ms)
{
    port->count = 0;
    if (!port->IsOpen())
        return port->status < 0 ? port->status : COMM_NOT_SUPPORTED;
    const long long deadline = Ticks() + ms;
    auto* at = static_cast<unsigned char*>(buffer);
    unsigned total = 0;
    for (;;) {
        if (total >= length)
            return COMM_OK;
        // Input is looked at before the deadline, so ms 0 still takes what has arrived.
        if (port->RxSpaceUsed() <= 0) {
            if (ms != -1 && Ticks() >= deadline) {
                port->count = total;
                return COMM_RX_EMPTY;
            }
            const int idle = CallIdle(port);
            if (idle < 0)
                return idle;
            WaitReadable(port->fd_, ms == -1 ? 20 : deadline - Ticks());
            continue;
        }
        // New bytes go after those already read: 3 of 5 in the first turn leave 2 to come, and a
        // timeout then returns COMM_RX_EMPTY with count 3.
        port->ReadBuffer(at + total, length - total);
        total += port->count;
        port->count = total;
        if (total >= length)
            return COMM_OK;
        if (port->status < 0)
            return port->status;
    }
}

int CommWait(CommPort* port, int ms)
{
    // With ms 0 or less the loop is not entered and the hook not called. A negative hook result
    // ends the wait and is returned.
    const long long end = Ticks() + ms;
    while (Ticks() < end) {
        const int idle = CallIdle(port);
        if (idle < 0)
            return idle;
        pollfd none{-1, 0, 0};
        poll(&none, 0, static_cast<int>(std::min<long long>(end - Ticks(), 20)));
    }
    return 0;
}

namespace {
// Every port still open is closed, and port numbers name their own devices again.
void ResetCommPorts()
{
    CloseAllCommPorts();
    ResetCommPortDevices();
    SetCommIdleHook({});
}
VELMORA_STATE_RESET(Tools, ResetCommPorts);
}  // namespace

}  // namespace platform
