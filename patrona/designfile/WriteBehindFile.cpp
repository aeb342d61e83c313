#include "patrona/designfile/WriteBehindFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

// Disk writing is started every this many bytes written.
constexpr off_t KickBytes = off_t(8) << 20;

struct CWriteBehind {
    int fd = -1;
    off_t written = 0;  // bytes handed to the descriptor since the last start
    off_t from = 0;     // where the bytes not yet started begin
};

ssize_t Read(void* cookie, char* buffer, size_t size)
{
    auto* w = static_cast<CWriteBehind*>(cookie);
    for (;;) {
        const ssize_t n = ::read(w->fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

ssize_t Write(void* cookie, const char* buffer, size_t size)
{
    auto* w = static_cast<CWriteBehind*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(w->fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<size_t>(n);
    }
    w->written += static_cast<off_t>(size);
    if (w->written >= KickBytes) {
        const off_t end = ::lseek(w->fd, 0, SEEK_CUR);
        // Only a hint: the final flush to disk does the real work if this fails.
        if (end > w->from)
            ::sync_file_range(w->fd, w->from, end - w->from, SYNC_FILE_RANGE_WRITE);
        w->from = end > w->from ? end : w->from;
        w->written = 0;
    }
    return static_cast<ssize_t>(size);
}

int Seek(void* cookie, off64_t* offset, int whence)
{
    auto* w = static_cast<CWriteBehind*>(cookie);
    const off_t at = ::lseek(w->fd, static_cast<off_t>(*offset), whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int Close(void* cookie)
{
    auto* w = static_cast<CWriteBehind*>(cookie);
    const int result = ::close(w->fd);
    delete w;
    return result;
}

}  // namespace

FILE* OpenWriteBehindFile(int fd)
{
    auto* w = new (std::nothrow) CWriteBehind;
    if (!w)
        return nullptr;
    w->fd = fd;
    w->from = ::lseek(fd, 0, SEEK_CUR);
    if (w->from < 0)
        w->from = 0;
    FILE* file = fopencookie(w, "w+", cookie_io_functions_t{Read, Write, Seek, Close});
    if (!file)
        delete w;
    return file;
}
