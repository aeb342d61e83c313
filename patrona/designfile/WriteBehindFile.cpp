#include "patrona/designfile/WriteBehindFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Disk writing is started every this many bytes written.
constexpr off_t KickBytes = off_t(8) << 20;
// A save's written pages further back than this are let go of (those on disk).
constexpr off_t DropBehindBytes = off_t(64) << 20;

// A cookie stream's write function reports a failure by a short count, never by -1:
// stdio adds the returned count to its positions, so -1 would move them backwards and
// the next buffer copy would run past the caller's data.
constexpr ssize_t Refused = 0;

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
        if (n <= 0)  // a short count is how stdio hears of the failure (see Refused)
            return static_cast<ssize_t>(done);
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

// Blocks handed over and not yet written; a writer further ahead waits.
constexpr size_t MaxQueued = 4;
constexpr size_t BlockBytes = size_t(1) << 20;

bool WriteAllAt(int fd, const char* bytes, size_t size, off_t at)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The stream's position and length are the caller's: every write is queued with the
// offset it belongs at, so that a seek back to patch a length needs no waiting.
class CWriteBehindThread {
public:
    CWriteBehindThread(int fd, off_t at, off_t size)
        : fd(fd), pos(at), end(std::max(at, size)), kickFrom(at), dropFrom(at)
    {}
    CWriteBehindThread(const CWriteBehindThread&) = delete;
    CWriteBehindThread& operator=(const CWriteBehindThread&) = delete;
    ~CWriteBehindThread() { Stop(); }

    void Start()
    {
        writer = std::thread([this] { Run(); });
    }

    // The stream's writes (stdio's own buffer is small) are gathered into blocks of about
    // a megabyte, so that the thread is woken a few hundred times in a large save.
    ssize_t Write(const char* bytes, size_t size)
    {
        if (!pending.empty() && pendingAt + static_cast<off_t>(pending.size()) != pos && HandOver() != 0)
            return Refused;
        if (pending.empty())
            pendingAt = pos;
        try {
            pending.insert(pending.end(), bytes, bytes + size);
        } catch (const std::bad_alloc&) {
            return Refused;
        }
        pos += static_cast<off_t>(size);
        end = std::max(end, pos);
        if (pending.size() >= BlockBytes && HandOver() != 0)
            return Refused;
        return static_cast<ssize_t>(size);
    }

    ssize_t Read(char* buffer, size_t size)
    {
        if (Drain() != 0)
            return -1;
        for (;;) {
            const ssize_t n = ::pread(fd, buffer, size, pos);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0)
                pos += static_cast<off_t>(n);
            return n;
        }
    }

    int Seek(off64_t* offset, int whence)
    {
        off_t at = static_cast<off_t>(*offset);
        if (whence == SEEK_CUR)
            at += pos;
        else if (whence == SEEK_END)
            at += end;
        else if (whence != SEEK_SET)
            at = -1;
        if (at < 0) {
            errno = EINVAL;
            return -1;
        }
        pos = at;
        *offset = at;
        return 0;
    }

    int Drain()
    {
        if (!pending.empty() && HandOver() != 0)
            return -1;
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return queue.empty() && !busy; });
        return Failure();
    }

    int Close()
    {
        const int drained = Drain();
        Stop();
        const int closed = ::close(fd);
        return drained == 0 && closed == 0 ? 0 : -1;
    }

private:
    struct CBlock {
        off_t at;
        std::vector<char> bytes;
    };

    // Queues the gathered block (waiting while the thread is far enough behind) and takes
    // a spare one; -1 once a write has failed.
    int HandOver()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return failed || queue.size() < MaxQueued; });
        if (!failed) {
            try {
                queue.push_back({pendingAt, std::move(pending)});
            } catch (const std::bad_alloc&) {
                failed = true;
                failedError = ENOMEM;
            }
        }
        if (failed) {
            pending.clear();
            return Failure();
        }
        pending = std::vector<char>();
        if (!spare.empty()) {
            pending = std::move(spare.back());
            spare.pop_back();
        }
        changed.notify_all();
        return 0;
    }

    void Stop()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stop = true;
            changed.notify_all();
        }
        if (writer.joinable())
            writer.join();
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [this] { return stop || !queue.empty(); });
            if (queue.empty())
                return;
            CBlock block = std::move(queue.front());
            queue.pop_front();
            busy = true;
            const bool dropped = failed;  // after a failure nothing more is written
            hold.unlock();
            const bool ok = dropped || WriteAllAt(fd, block.bytes.data(), block.bytes.size(), block.at);
            const int error = ok ? 0 : errno;
            if (ok && !dropped)
                Kick(block.at + static_cast<off_t>(block.bytes.size()));
            hold.lock();
            if (!ok && !failed)
                failedError = error;
            failed = failed || !ok;
            busy = false;
            if (spare.size() < MaxQueued) {
                block.bytes.clear();
                spare.push_back(std::move(block.bytes));
            }
            changed.notify_all();
        }
    }

    // Under the lock: -1 with errno the failed write's once a write has failed, else 0.
    int Failure() const
    {
        if (!failed)
            return 0;
        errno = failedError != 0 ? failedError : EIO;
        return -1;
    }

    // Writer thread: starts the disk writing of what lies before the furthest byte
    // written once enough has come in.
    void Kick(off_t upTo)
    {
        furthest = std::max(furthest, upTo);
        if (furthest - kickFrom < KickBytes)
            return;
        // Only a hint: the final flush to disk does the real work if this fails.
        ::sync_file_range(fd, kickFrom, furthest - kickFrom, SYNC_FILE_RANGE_WRITE);
        kickFrom = furthest;
        DropBehind();
    }

    // Writer thread: the pages of what lies well behind the furthest byte written, on
    // disk by then as a rule, are let go of (those still on their way are kept; nothing
    // waits for them), so that a large save holds a few dozen megabytes of the system's
    // file cache, not its whole size. Otherwise the system makes room for the whole file,
    // freeing other cached files on the way, and the larger the save the more of its
    // time that takes.
    void DropBehind()
    {
        const off_t upTo = (furthest - DropBehindBytes) & ~(KickBytes - 1);
        if (upTo <= dropFrom)
            return;
        ::posix_fadvise(fd, dropFrom, upTo - dropFrom, POSIX_FADV_DONTNEED);
        dropFrom = upTo;
    }

    const int fd;
    off_t pos;                  // caller's thread
    off_t end;                  // caller's thread
    std::vector<char> pending;  // caller's thread: bytes from pendingAt on, not yet queued
    off_t pendingAt = 0;
    off_t kickFrom;
    off_t furthest = 0;  // writer thread
    off_t dropFrom;      // writer thread: where the pages still held begin
    std::mutex lock;
    std::condition_variable changed;
    std::deque<CBlock> queue;
    std::vector<std::vector<char>> spare;
    bool busy = false;
    bool stop = false;
    bool failed = false;
    int failedError = 0;  // the errno of the write that failed
    std::thread writer;
};

namespace {

cookie_io_functions_t ThreadedFunctions()
{
    return cookie_io_functions_t{[](void* c, char* buffer, size_t size) {
                                     return static_cast<CWriteBehindThread*>(c)->Read(buffer, size);
                                 },
                                 [](void* c, const char* bytes, size_t size) {
                                     return static_cast<CWriteBehindThread*>(c)->Write(bytes, size);
                                 },
                                 [](void* c, off64_t* offset, int whence) {
                                     return static_cast<CWriteBehindThread*>(c)->Seek(offset, whence);
                                 },
                                 [](void* c) {
                                     auto* w = static_cast<CWriteBehindThread*>(c);
                                     const int result = w->Close();
                                     delete w;
                                     return result;
                                 }};
}

// The stream with a writer thread of its own, or null when none can be had.
FILE* OpenThreaded(int fd, off_t at, CWriteBehindThread** thread)
{
    struct stat info {};
    const off_t size = ::fstat(fd, &info) == 0 ? info.st_size : at;
    auto* w = new (std::nothrow) CWriteBehindThread(fd, at, size);
    if (!w)
        return nullptr;
    try {
        w->Start();
    } catch (const std::system_error&) {
        delete w;
        return nullptr;
    }
    FILE* file = fopencookie(w, "w+", ThreadedFunctions());
    if (!file) {
        delete w;  // stops the thread; fd stays open
        return nullptr;
    }
    *thread = w;
    return file;
}

}  // namespace

FILE* OpenWriteBehindFile(int fd, CWriteBehindThread** thread)
{
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        at = 0;
    if (thread) {
        *thread = nullptr;
        if (FILE* file = OpenThreaded(fd, at, thread))
            return file;
    }
    auto* w = new (std::nothrow) CWriteBehind;
    if (!w)
        return nullptr;
    w->fd = fd;
    w->from = at;
    FILE* file = fopencookie(w, "w+", cookie_io_functions_t{Read, Write, Seek, Close});
    if (!file)
        delete w;
    return file;
}

int FinishWriteBehindFile(FILE* file, CWriteBehindThread* thread)
{
    // errno tells the first failure: the stream's own, else the writer thread's.
    const int flushed = std::fflush(file);
    const int flushError = errno;
    const int drained = thread ? thread->Drain() : 0;
    if (flushed != 0 && flushError != 0)
        errno = flushError;
    return flushed == 0 && drained == 0 ? 0 : -1;
}
