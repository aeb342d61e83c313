/*
 * Reads whole files up to a size limit and replaces files so that a reader finds either the old
 * contents or the new. AtomicFile's constructor clears abandoned temporary files, then creates and
 * locks its own; Write or Stream fills it, and Commit or Discard finishes it. The flock on that
 * file is the signal between saves: a temporary file that can be locked has no living writer.
 * FileLock uses the same call to make programs take turns, and PrivateTempFile gives a job a
 * folder that is deleted with the object.
 */
#include "platform/fileio.h"

#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// write may take only part of the data, so the loop goes on with the rest. An interrupted call is
// repeated; a result of 0 counts as failure, as the loop might otherwise never end.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes, ReadProblem& problem)
{
    problem = ReadProblem::None;
    // O_NONBLOCK: a pipe without a writer would hold the open for ever; a regular file
    // reads as it always does.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = errno == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable;
        return std::nullopt;
    }
    // Every failure after the open leaves through here, so that the descriptor is closed.
    const auto fail = [&](ReadProblem why) {
        ::close(fd);
        problem = why;
        return std::nullopt;
    };
    struct stat st {};
    // The open descriptor is examined, not the path, so the answers hold for the very file that is
    // read. Opening a folder for reading succeeds, which is why it is sorted out here.
    if (::fstat(fd, &st) != 0)
        return fail(ReadProblem::Unreadable);
    if (S_ISDIR(st.st_mode))
        return fail(ReadProblem::Folder);
    if (!S_ISREG(st.st_mode))
        return fail(ReadProblem::NotRegular);
    if (uint64_t(st.st_size) > maxBytes)
        return fail(ReadProblem::TooLarge);
    std::string data;
    data.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(ReadProblem::Unreadable);
        // Checked again while reading, because a file can grow after fstat or report a size of 0
        // and still deliver data. With a limit of 10, ten bytes pass and the eleventh refuses the
        // file.
        if (data.size() + size_t(n) > maxBytes)
            return fail(ReadProblem::TooLarge);
        if (n == 0)
            break;
        data.append(buf, size_t(n));
    }
    ::close(fd);
    return data;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes, bool* missing)
{
    ReadProblem problem = ReadProblem::None;
    std::optional<std::string> data = ReadWholeFile(path, maxBytes, problem);
    // Stays false for other failures, so a caller can tell a new file from one it could not read.
    if (missing)
        *missing = problem == ReadProblem::Missing;
    return data;
}

namespace {

constexpr std::string_view kTempMark = ".save-";
constexpr size_t kSuffixLength = 6;
constexpr std::string_view kSuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".<name>.save-": the fixed part of the temporary names of one target. A name too
// long to take the additions is cut and told apart from its neighbours by a hash.
std::string TempStem(std::string_view name)
{
    // Lengths are in bytes. A name of up to 242 is used whole: 1 + 242 + 6 + 6 = 255. A longer one
    // gives 1 + 200 + 1 + 16 + 6 and the suffix of 6, 230 in all.
    constexpr size_t kNameMax = 255, kKept = 200;
    if (1 + name.size() + kTempMark.size() + kSuffixLength <= kNameMax)
        return "." + std::string(name) + std::string(kTempMark);
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same on every build
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "." + std::string(name.substr(0, kKept)) + "~" + hex + std::string(kTempMark);
}

// Length, stem and alphabet must all match, since a match may be deleted: for the stem ".a.save-",
// ".a.save-Ab12Cd" is a temporary file and ".a.save-old" is not.
bool IsTempName(std::string_view entry, std::string_view stem)
{
    if (entry.size() != stem.size() + kSuffixLength || entry.substr(0, stem.size()) != stem)
        return false;
    for (char c : entry.substr(stem.size()))
        if (kSuffixChars.find(c) == std::string_view::npos)
            return false;
    return true;
}

std::string RandomSuffix()
{
    unsigned char bytes[kSuffixLength];
    // GRND_NONBLOCK fails instead of waiting for the random pool. The fallback mixes a counter,
    // the process id and the clock, which keeps names apart between threads and processes.
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        static std::atomic<uint64_t> counter{0};
        uint64_t v = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ uint64_t(::getpid()) << 32 ^
                     uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        for (unsigned char& b : bytes) {
            v = (v ^ (v >> 29)) * 0xBF58476D1CE4E5B9ull;
            b = static_cast<unsigned char>(v >> 56);
        }
    }
    std::string suffix;
    // Bytes 0 and 62 both give 'A'. A repeated suffix does no harm, because the caller creates the
    // file with O_EXCL and tries again.
    for (unsigned char b : bytes)
        suffix += kSuffixChars[b % kSuffixChars.size()];
    return suffix;
}

// Removes what killed saves of one target left: temporary files of its pattern
// whose lock can be taken at once. A live save holds its lock, whatever its process
// id; a file under the name that is not the one locked is left alone.
void RemoveStaleTemps(const std::string& folder, std::string_view stem)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempName(e->d_name, stem))
            continue;
        // A link under the name is not followed, and a pipe does not block the open.
        int fd = ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        // A temporary file takes over its target's mode and may deny reading; flock needs only an
        // open descriptor, so one for writing serves too.
        if (fd < 0 && errno == EACCES)
            fd = ::openat(dfd, e->d_name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {
        }, named{};
        // The name is looked up again once the lock is held. Device and inode must match, because
        // the file opened may meanwhile have been renamed and the name given to another.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

// Each early return leaves m_fd at -1, which IsOpen reports as failure.
AtomicFile::AtomicFile(const std::string& target) : m_target(target)
{
    std::error_code ec;
    // rename replaces a link itself, not the file it points to, so the link is resolved first. If
    // that fails the path is used as given.
    if (std::filesystem::is_symlink(m_target, ec)) {
        auto resolved = std::filesystem::weakly_canonical(m_target, ec);
        if (!ec)
            m_target = resolved.string();
    }
    const size_t slash = m_target.find_last_of('/');
    // Keeps the slash: "/d/a.txt" splits into "/d/" and "a.txt", and a bare name has an empty
    // folder. The temporary file must share the target's folder, as rename does not cross file
    // systems.
    const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
    const std::string name = m_target.substr(folder.size());
    if (name.empty() || name == "." || name == "..")
        return;
    struct stat st {};
    const bool exists = ::stat(m_target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return;
    const std::string stem = TempStem(name);
    RemoveStaleTemps(folder.empty() ? "." : folder, stem);
    // A continue leaves m_fd at -1 and so leads to another random name, up to 100 times.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        std::string temp = folder + stem + RandomSuffix();
        // Created with 0666: the kernel takes the umask off, as for any new file.
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return;
        }
        // Another save's cleaner may have opened the new file before it was locked:
        // it then holds the lock or has removed the file, and this one starts over.
        // Where the file system has no locks the save goes on without one.
        struct stat own {};
        const bool lockTaken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // The link count is read after locking: 0 means a cleaner has already removed the name,
        // and Commit would have nothing to rename. Once the lock is held, other cleaners pass the
        // file by.
        if ((!lockTaken && errno == EWOULDBLOCK) || ::fstat(fd, &own) != 0 || own.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        // fchmod is not subject to the umask, so the old permissions carry over exactly. On
        // failure the file is removed by hand, because Discard acts only once m_fd is set.
        if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
            ::unlink(temp.c_str());
            ::close(fd);
            return;
        }
        m_fd = fd;
        m_temp = std::move(temp);
    }
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Write(std::string_view data)
{
    // A failed write is remembered: later writes are refused and Commit fails, so a file with a
    // gap cannot replace the target.
    if (m_fd < 0 || m_failed)
        return false;
    if (!WriteAll(m_fd, data))
        m_failed = true;
    return !m_failed;
}

FILE* AtomicFile::Stream()
{
    if (!m_stream && m_fd >= 0) {
        // The stream gets a duplicate because fclose closes its descriptor, while m_fd must stay
        // open for the lock, fsync and rename. fdopen with "w" does not truncate.
        const int fd = DuplicateDescriptor();
        if (fd >= 0 && !(m_stream = ::fdopen(fd, "w+b")))
            ::close(fd);
    }
    return m_stream;
}

// Duplicates share the write position and the lock, which lasts until the last of them is closed.
int AtomicFile::DuplicateDescriptor() const { return m_fd < 0 ? -1 : ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0); }

// The order matters: buffered data goes to the file, fsync puts it on disk, and only then does
// rename make it visible under the target's name.
bool AtomicFile::Commit()
{
    if (m_fd < 0)
        return false;
    bool ok = !m_failed;
    if (m_stream) {
        // ok stands last in both lines, so that the stream is flushed and closed even after an
        // earlier failure. The result of fclose counts too, as it can report a late write error.
        ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream) && ok;
        ok = std::fclose(m_stream) == 0 && ok;
        m_stream = nullptr;
    }
    // Renamed while still locked, so that no cleaner takes the finished file.
    ok = ok && ::fsync(m_fd) == 0 && ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        Discard();
        return false;
    }
    ::close(m_fd);
    // Marks the save as finished: the destructor's Discard then does nothing, and a second Commit
    // returns false.
    m_fd = -1;
    return true;
}

// May be called repeatedly, or after Commit. The file is unlinked before its lock is released.
void AtomicFile::Discard()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_fd >= 0) {
        ::unlink(m_temp.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
}

std::string WriteProblem(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The order of the tests decides the message: a missing folder is reported before anything
    // about the file.
    if (!fs::is_directory(folder, ec))
        return "its folder " + folder.string() + " does not exist";
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status))
        return "it is a folder, not a file";
    if (fs::exists(status) && !fs::is_regular_file(status))
        return "it is not a regular file (a pipe, socket or device)";
    // Replacing a file by rename needs rights on its folder, not on the file, so a read-only file
    // has to be asked about here.
    if (fs::exists(status) && ::access(path.c_str(), W_OK) != 0)
        return "the file is read-only";
    // Needed for an existing file too, since the save creates its temporary file in this folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder " + folder.string() + " may not be written";
    return std::string();
}

std::string WriteErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file would be larger than the file-size limit";
    case EACCES:
    case EPERM:
    case EROFS: return "the file or its folder is read-only";
    case ENOENT:
    case ENOTDIR: return "its folder does not exist";
    case EISDIR: return "it is a folder, not a file";
    default: return std::strerror(error);
    }
}

bool WriteFileAtomically(const std::string& path, std::string_view data)
{
    AtomicFile file(path);
    // Stops at the first step that fails; the destructor then removes the temporary file.
    return file.IsOpen() && file.Write(data) && file.Commit();
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

FileLock::FileLock(const std::string& path)
{
    // The lock is on a file of its own because an atomic save puts a new file at path: a lock on
    // the old one would not be met by programs opening the new one.
    const std::string lockPath = path + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (m_fd < 0)
        return;
    // A holder that never lets go (a program hanging with the lock) costs a wait, not a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        // Only a busy lock or an interrupted call is tried again, every 2 ms; another error gives
        // up at once with m_held still false.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until)
            return;
        ::usleep(2000);
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // closing the descriptor releases the lock
}

namespace fs = std::filesystem;

PrivateTempFile::PrivateTempFile(const std::string& prefix, const std::string& extension)
{
    std::string folder = (fs::path(TempDirectory()) / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(folder.data()))
        return;
    // Kept before the file is made, so that Remove can delete the folder if mkstemps fails.
    m_folder = folder;
    // mkstemps fills in the X's in place and needs the length of what follows them: "job" and
    // ".txt" give "jobXXXXXX.txt" with 4.
    std::string file = (fs::path(folder) / (prefix + "XXXXXX" + extension)).string();
    const int fd = ::mkstemps(file.data(), int(extension.size()));
    if (fd < 0) {
        Remove();
        return;
    }
    ::close(fd);
    m_path = file;
}

PrivateTempFile::~PrivateTempFile() { Remove(); }

void PrivateTempFile::Remove()
{
    // An empty folder name means nothing was made or it is already gone, so the destructor may
    // follow an explicit Remove.
    if (m_folder.empty())
        return;
    // With an error code a failed removal is ignored rather than thrown out of the destructor.
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    m_folder.clear();
    m_path.clear();
}

}  // namespace platform
