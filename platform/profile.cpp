#include "platform/profile.h"

#include "platform/fileio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

namespace {

// One read-modify-write at a time, so that two writers in this process never
// lose each other's change.
std::mutex& ProfileMutex()
{
    static std::mutex m;
    return m;
}

bool IsBlank(char c) { return kWhiteSpace.find(c) != std::string_view::npos; }

// Folded the way EqualNoCase compares: two names are equal without regard to case
// exactly when their folded forms are equal.
std::string FoldCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names in first-seen order, each once without regard to case; a set keeps long
// lists linear.
struct NameList {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;

    void Add(const std::string& name)
    {
        if (seen.insert(FoldCase(name)).second)
            names.push_back(name);
    }
};

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string raw;   // as in the file, without its line ending
    std::string name;  // section or key name, trimmed
    std::string wide;  // of a UTF-16 file: the line as read, in UTF-8 (raw is its Windows-1252 form)
};

// A settings file as lines, so that a rewrite keeps everything it does not touch.
struct IniFile {
    std::vector<Line> lines;
    std::string eol = "\n";  // the file's line ending, as its first line ends: LF, CR LF or CR alone
    bool bom = false;
    bool utf16 = false;  // UTF-16 little-endian with its byte order mark, as Windows writes Unicode

    // Index of the first [section] header of that name, or npos.
    size_t FindSection(std::string_view section) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && EqualNoCase(lines[i].name, section))
                return i;
        return npos;
    }
    // One past the last line that belongs to the section starting at header.
    size_t SectionEnd(size_t header) const
    {
        size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != Line::Section)
            ++i;
        return i;
    }
    size_t FindKey(size_t header, std::string_view key) const
    {
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
            if (lines[i].kind == Line::Key && EqualNoCase(lines[i].name, key))
                return i;
        return npos;
    }
    // Removes the marked lines in one pass, keeping the order of the rest: a name
    // repeated thousands of times costs no more than one pass over the file.
    void Erase(const std::vector<bool>& drop)
    {
        size_t kept = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!drop[i]) {
                if (kept != i)
                    lines[kept] = std::move(lines[i]);
                ++kept;
            }
        lines.resize(kept);
    }
    static constexpr size_t npos = static_cast<size_t>(-1);
};

Line ParseLine(std::string raw, bool inSection)
{
    Line line;
    std::string_view t = TrimView(raw);
    if (!t.empty() && t.front() == '[') {
        size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Section;
            line.name = std::string(TrimView(t.substr(1, close - 1)));
        }
    } else if (inSection && !t.empty() && t.front() != ';') {
        size_t eq = t.find('=');
        if (eq != std::string_view::npos) {
            std::string_view key = TrimView(t.substr(0, eq));
            if (!key.empty()) {
                line.kind = Line::Key;
                line.name = std::string(key);
            }
        }
    }
    line.raw = std::move(raw);
    return line;
}

IniFile Parse(std::string_view text)
{
    IniFile ini;
    std::string decoded;
    if (text.substr(0, 2) == "\xFF\xFE") {
        // A Unicode settings file: read in the programs' Windows-1252, each line's own text
        // kept, so that a rewrite gives back what it did not change as it was.
        ini.utf16 = true;
        decoded = Utf16LeToUtf8(text.substr(2));
        text = decoded;
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        ini.bom = true;
        text.remove_prefix(3);
    }
    bool inSection = false;
    bool firstEnding = true;
    while (!text.empty()) {
        // A line ends at LF, CR LF or a carriage return alone (as an old Mac or another
        // system writes them); a rewrite ends every line as the file's first one ended.
        size_t nl = text.find_first_of("\r\n");
        std::string_view raw = text.substr(0, nl);
        if (nl == std::string_view::npos) {
            text = std::string_view();
        } else {
            const size_t len = text[nl] == '\r' && nl + 1 < text.size() && text[nl + 1] == '\n' ? 2 : 1;
            if (firstEnding)
                ini.eol = std::string(text.substr(nl, len));
            firstEnding = false;
            text.remove_prefix(nl + len);
        }
        Line line = ParseLine(ini.utf16 ? Utf8ToAnsi(raw) : std::string(raw), inSection);
        if (ini.utf16)
            line.wide = std::string(raw);
        if (line.kind == Line::Section)
            inSection = true;
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

std::string Serialize(const IniFile& ini)
{
    if (ini.utf16) {
        std::string text;
        for (const Line& l : ini.lines) {
            text += l.raw == Utf8ToAnsi(l.wide) ? l.wide : AnsiToUtf8(l.raw);
            text += ini.eol;
        }
        return "\xFF\xFE" + Utf8ToUtf16Le(text);
    }
    std::string out;
    if (ini.bom)
        out += "\xEF\xBB\xBF";
    for (const Line& l : ini.lines) {
        out += l.raw;
        out += ini.eol;
    }
    return out;
}

std::string ResolvePath(const std::string& file) { return SettingsFilePath(file); }

// An empty file name resolves to the settings folder itself: it names no settings file, and
// reading it (as a caller does before a file is chosen) or writing it fails without a word.
bool NamesAFile(const std::string& path) { return !path.empty() && path.back() != '/'; }

constexpr std::size_t kMaxSettingsFile = std::size_t(1) << 30;

// The settings files told so far, each once in the process: those whose changes were not
// saved, and those that could not be read.
struct RefusedFiles {
    std::mutex lock;
    std::unordered_set<std::string> told, toldUnread;
    std::function<void(const std::string& path, const std::string& text)> sink;
};
RefusedFiles& Refused()
{
    static RefusedFiles refused;
    return refused;
}

void ForgetRefusedFiles()
{
    RefusedFiles& r = Refused();
    std::lock_guard hold(r.lock);
    r.told.clear();
    r.toldUnread.clear();
}
VELMORA_STATE_RESET(Document, ForgetRefusedFiles);

// What a CatchSettingsNotSaved keeps: each failure not saved (its file, or its file and the
// name refused) with its text.
using NotSaved = std::vector<std::pair<std::string, std::string>>;
// The innermost CatchSettingsNotSaved of this thread.
thread_local NotSaved* t_catch = nullptr;

// Tells text of the file at path, once for the file; a name the file cannot hold (name, as
// the text shows it) is told once for the file and that name, apart from what else the file
// met.
void TellOnce(std::unordered_set<std::string> RefusedFiles::*told, const std::string& path,
              const std::string& text, const std::string& name = {})
{
    const std::string what = name.empty() ? path : path + '\n' + name;
    RefusedFiles& r = Refused();
    std::function<void(const std::string&, const std::string&)> sink;
    {
        std::lock_guard hold(r.lock);
        const bool first = (r.*told).insert(what).second;
        // A change not saved while a caller catches them is that caller's to tell.
        if (told == &RefusedFiles::told && t_catch) {
            if (std::none_of(t_catch->begin(), t_catch->end(),
                             [&](const auto& t) { return t.first == what; }))
                t_catch->emplace_back(what, text);
            return;
        }
        if (!first)
            return;
        sink = r.sink;
    }
    if (sink)
        sink(path, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Why a settings file that is there gave nothing to read; error is the errno of the failed
// read.
std::string ReadProblemText(ReadProblem problem, int error)
{
    switch (problem) {
    case ReadProblem::Folder: return "it is a folder, not a file";
    case ReadProblem::NotRegular: return "it is not a regular file (a pipe, socket or device)";
    case ReadProblem::TooLarge: return "it is too large to be read";
    default:
        return error == EACCES || error == EPERM ? "it may not be read"
                                                 : std::strerror(error != 0 ? error : EIO);
    }
}

// What tells one state of a file on disk from another.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && Same(modified, o.modified) &&
               Same(changed, o.changed);
    }
    static bool Same(const timespec& a, const timespec& b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed less than this before it was looked at may change again within the same
// tick of the file system's clock and keep its stamp: its stamp alone does not prove it
// unchanged, its bytes are compared.
constexpr std::chrono::seconds kStampSettles{2};

std::chrono::nanoseconds Age(const timespec& t)
{
    return std::chrono::system_clock::now().time_since_epoch() -
           (std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

bool Settled(const FileStamp& stamp)
{
    return Age(stamp.modified) >= kStampSettles && Age(stamp.changed) >= kStampSettles;
}

// Settings files parsed once and read again only when the file on disk changed: some
// settings are asked for once per drawn object.
struct CachedFile {
    FileStamp stamp;
    bool settled = false;
    std::string bytes;
    std::shared_ptr<const IniFile> ini;
};

std::mutex& CacheMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<std::string, CachedFile>& Cache()
{
    static std::unordered_map<std::string, CachedFile> cache;
    return cache;
}

void Forget(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    Cache().erase(path);
}

std::shared_ptr<const IniFile> Load(const std::string& path)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    if (stamp) {
        std::lock_guard lock(CacheMutex());
        if (const auto it = Cache().find(path);
            it != Cache().end() && it->second.settled && it->second.stamp == *stamp)
            return it->second.ini;
    }
    ReadProblem problem = ReadProblem::None;
    errno = 0;
    std::optional<std::string> data = ReadWholeFile(path, kMaxSettingsFile, problem);
    if (!data) {
        const int error = errno;
        Forget(path);
        if (problem != ReadProblem::Missing && NamesAFile(path))
            TellOnce(&RefusedFiles::toldUnread, path,
                     SettingsUnreadText(path, ReadProblemText(problem, error)));
        return std::make_shared<const IniFile>();
    }
    // The stamp was taken before the read: the bytes are at least as new as it, and a later
    // change gives another stamp.
    std::lock_guard lock(CacheMutex());
    CachedFile& entry = Cache()[path];
    if (!entry.ini || entry.bytes != *data) {
        entry.ini = std::make_shared<const IniFile>(Parse(*data));
        entry.bytes = std::move(*data);
    }
    entry.stamp = stamp.value_or(FileStamp{});
    entry.settled = stamp && Settled(*stamp);
    return entry.ini;
}

// For a change: a file that exists but cannot be read must not be replaced by
// one holding only the new key; why says what stands in its way.
std::optional<IniFile> LoadForChange(const std::string& path, std::string& why)
{
    ReadProblem problem = ReadProblem::None;
    errno = 0;
    std::optional<std::string> data = ReadWholeFile(path, kMaxSettingsFile, problem);
    if (data)
        return Parse(*data);
    if (problem == ReadProblem::Missing)
        return IniFile{};
    why = ReadProblemText(problem, errno);
    return std::nullopt;
}

// Saves the changed file; a file that did not change is left alone. A file marked read-only
// is the user's word that it stays as it is: it is not replaced (the rename of a save would
// replace it, its folder being writable). A file not saved leaves in unsaved what to tell.
bool Store(const std::string& path, const IniFile& before, const IniFile& after, std::string& unsaved)
{
    std::string data = Serialize(after);
    if (Serialize(before) == data)
        return true;
    if (FileExists(path) && !FileWritable(path)) {
        unsaved = SettingsRefusedText(path);
        return false;
    }
    errno = 0;
    const bool written = WriteFileAtomically(path, data);
    const int error = errno;
    Forget(path);
    if (!written) {
        // What stands in the way of the file, else what its write said.
        std::string why = WriteProblem(path);
        if (why.empty())
            why = WriteErrorText(error != 0 ? error : EIO);
        unsaved = SettingsNotSavedText(path, why);
    }
    return written;
}

// An advisory lock (flock) on the settings file itself, held through one
// read-modify-write, so that another program changing the same file at the same
// moment waits for this change and then reads it, instead of writing its own older
// copy over it. A save replaces the file, so the lock taken is checked to be on the
// file now at the path, and taken again on the new one where it is not. A missing
// file is made empty to be locked; when the change then writes nothing it goes
// again. Where no lock can be had (an unreadable file, a folder that does not
// exist, a holder that keeps it ten seconds) the change goes ahead unlocked.
class SettingsFileLock {
public:
    explicit SettingsFileLock(const std::string& path) : m_path(path)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() <= until) {
            bool created = false;
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0 && errno == ENOENT) {
                fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0 && errno == EEXIST) {
                    struct stat st {};
                    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                        return;  // a link to nothing: the save makes its target
                    continue;    // made by another program meanwhile
                }
                created = fd >= 0;
            }
            if (fd < 0)
                return;
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
                    ::close(fd);
                    return;
                }
                ::usleep(2000);
            }
            struct stat held {
            }, now{};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
                held.st_ino == now.st_ino) {
                m_fd = fd;
                m_created = created;
                return;
            }
            ::close(fd);  // replaced or removed while this one waited
        }
    }
    ~SettingsFileLock()
    {
        if (m_fd < 0)
            return;
        // The empty file made only to hold the lock, when nothing was written into its place.
        struct stat held {
        }, now{};
        if (m_created && ::fstat(m_fd, &held) == 0 && held.st_size == 0 &&
            ::stat(m_path.c_str(), &now) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
            ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

private:
    std::string m_path;
    int m_fd = -1;
    bool m_created = false;
};

// One read-modify-write under the locks: edit changes the lines, and the file is
// written only when they differ. False when it cannot be read or written. The
// file's lock comes first, so that a thread waiting for another program holds no
// lock of this process.
// A change not saved is told after the locks are let go: the telling may run the event
// loop, whose handlers change settings too.
template <class Edit>
bool ChangeProfile(const std::string& file, Edit edit)
{
    const std::string path = ResolvePath(file);
    std::string unsaved;
    bool stored = false;
    {
        const SettingsFileLock fileLock(path);
        std::lock_guard lock(ProfileMutex());
        std::string why;
        if (std::optional<IniFile> loaded = LoadForChange(path, why)) {
            const IniFile before = *loaded;
            edit(*loaded);
            stored = Store(path, before, *loaded, unsaved);
        } else if (NamesAFile(path)) {
            unsaved = SettingsNotSavedText(path, why);
        }
    }
    if (!unsaved.empty())
        TellOnce(&RefusedFiles::told, path, unsaved);
    return stored;
}

// A name as a message shows it: in quotes, a line break in it as \r or \n.
std::string ShownName(std::string_view name)
{
    std::string shown = "\"";
    for (char c : name)
        shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return shown + "\"";
}

// Why a name cannot stand in the file: it would break the line structure of the file.
std::string NameProblem(std::string_view name, char ends, const char* what)
{
    const std::string_view t = TrimView(name);
    if (t.empty())
        return "it is empty or blank";
    if (t.find_first_of("\r\n") != std::string_view::npos)
        return "it holds a line break";
    if (t.find(ends) != std::string_view::npos)
        return std::string("it holds \"") + ends + "\", which ends " + what + " in the file";
    return {};
}

// A value is written so that reading gives it back: line breaks cannot be kept,
// and blanks at the ends or enclosing quotes are protected by a pair of quotes.
std::string EncodeValue(std::string_view value)
{
    std::string v(value);
    std::replace(v.begin(), v.end(), '\r', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
    if (!v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) || quoted))
        v = '"' + v + '"';
    return v;
}

std::string DecodeValue(std::string_view raw)
{
    size_t eq = raw.find('=');
    std::string_view v = TrimView(raw.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::optional<std::string> Lookup(const std::string& file, const std::string& section, const std::string& key)
{
    const std::shared_ptr<const IniFile> loaded = Load(ResolvePath(file));
    const IniFile& ini = *loaded;
    size_t s = ini.FindSection(TrimView(section));
    if (s == IniFile::npos)
        return std::nullopt;
    size_t k = ini.FindKey(s, TrimView(key));
    if (k == IniFile::npos)
        return std::nullopt;
    return DecodeValue(ini.lines[k].raw);
}

}  // namespace

void SetSettingsRefusedSink(std::function<void(const std::string& path, const std::string& text)> sink)
{
    RefusedFiles& r = Refused();
    std::lock_guard hold(r.lock);
    r.sink = std::move(sink);
}

std::string CatchSettingsNotSaved(const std::function<void()>& save)
{
    NotSaved kept;
    NotSaved* const outer = std::exchange(t_catch, &kept);
    struct Restore {
        NotSaved* outer;
        ~Restore() { t_catch = outer; }
    } restore{outer};
    save();
    std::string text;
    for (const auto& k : kept)
        text += (text.empty() ? "" : "\n") + k.second;
    return text;
}

std::string SettingsRefusedText(const std::string& path)
{
    return "The settings file " + path + " is read-only: the settings changed now are not saved.";
}

std::string SettingsNotSavedText(const std::string& path, const std::string& why)
{
    return "The settings file " + path + " could not be written (" + why +
           "): the settings changed now are not saved.";
}

std::string SettingsSectionNameProblem(std::string_view name)
{
    return NameProblem(name, ']', "a section name");
}

std::string SettingsKeyNameProblem(std::string_view name)
{
    std::string problem = NameProblem(name, '=', "a key name");
    const std::string_view t = TrimView(name);
    if (problem.empty() && t.front() == ';')
        problem = "it begins with \";\", which makes the line a comment";
    if (problem.empty() && t.front() == '[')
        problem = "it begins with \"[\", which makes the line a section heading";
    return problem;
}

std::string SettingsNameRefusedText(const std::string& path, const std::string& name,
                                    const std::string& problem)
{
    return "The settings file " + path + " cannot hold the " + name + " (" + problem +
           "): the setting is not saved.";
}

std::string SettingsUnreadText(const std::string& path, const std::string& why)
{
    return "The settings file " + path + " could not be read (" + why + "): the default settings are used.";
}

std::string GetProfileString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& def, std::size_t maxChars)
{
    std::optional<std::string> v = Lookup(file, section, key);
    std::string out = v ? std::move(*v) : def;
    if (out.size() > maxChars)
        out.resize(maxChars);
    return out;
}

int GetProfileInt(const std::string& file, const std::string& section, const std::string& key, int def)
{
    std::optional<std::string> v = Lookup(file, section, key);
    if (!v || v->empty())
        return def;
    std::string_view s = *v;
    // A value kept with its blanks (written in quotes) reads as the number after them,
    // as a value that was trimmed would.
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        n = std::min<long long>(n * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative)
        n = -n;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value)
{
    std::string_view sec = TrimView(section), k = TrimView(key);
    std::string problem = SettingsSectionNameProblem(section), name = "section name " + ShownName(sec);
    if (problem.empty()) {
        problem = SettingsKeyNameProblem(key);
        name = "key name " + ShownName(k) + " in [" + std::string(sec) + "]";
    }
    if (!problem.empty()) {
        const std::string path = ResolvePath(file);
        if (NamesAFile(path))
            TellOnce(&RefusedFiles::told, path, SettingsNameRefusedText(path, name, problem), name);
        return false;
    }
    return ChangeProfile(file, [&](IniFile& ini) {
        std::string text = std::string(k) + "=" + EncodeValue(value);
        size_t s = ini.FindSection(sec);
        if (s == IniFile::npos) {
            if (!ini.lines.empty() && !TrimView(ini.lines.back().raw).empty())
                ini.lines.push_back(ParseLine("", true));
            ini.lines.push_back(ParseLine("[" + std::string(sec) + "]", true));
            ini.lines.push_back(ParseLine(text, true));
        } else if (size_t at = ini.FindKey(s, k); at != IniFile::npos) {
            // Keep the key's spelling and the spacing around '=' as the file had them.
            std::string& raw = ini.lines[at].raw;
            size_t eq = raw.find('=') + 1;
            while (eq < raw.size() && (raw[eq] == ' ' || raw[eq] == '\t'))
                ++eq;
            raw = raw.substr(0, eq) + EncodeValue(value);
        } else {
            // After the section's last key, so that comments heading the next section stay with it.
            size_t last = s;
            for (size_t i = s + 1, end = ini.SectionEnd(s); i < end; ++i)
                if (ini.lines[i].kind == Line::Key)
                    last = i;
            ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                             ParseLine(text, true));
        }
    });
}

bool WriteProfileInt(const std::string& file, const std::string& section, const std::string& key, int value)
{
    return WriteProfileString(file, section, key, std::to_string(value));
}

bool WriteProfileStruct(const std::string& file, const std::string& section, const std::string& key,
                        const void* data, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string value;
    unsigned sum = 0;
    const auto put = [&](unsigned b) {
        value += digits[(b >> 4) & 0xF];
        value += digits[b & 0xF];
    };
    for (std::size_t i = 0; i < size; ++i) {
        put(bytes[i]);
        sum += bytes[i];
    }
    put(sum & 0xFF);
    return WriteProfileString(file, section, key, value);
}

bool GetProfileStruct(const std::string& file, const std::string& section, const std::string& key, void* data,
                      std::size_t size)
{
    // One character more than the form holds: a longer value is refused, not cut.
    const std::string value = GetProfileString(file, section, key, "", 2 * size + 3);
    if (value.size() != 2 * size + 2)
        return false;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < value.size(); i += 2) {
        const int high = HexDigitValue(value[i]), low = HexDigitValue(value[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += bytes[i];
    if ((sum & 0xFF) != bytes[size])
        return false;
    std::copy_n(bytes.begin(), size, static_cast<unsigned char*>(data));
    return true;
}

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key)
{
    return ChangeProfile(file, [&](IniFile& ini) {
        size_t s = ini.FindSection(TrimView(section));
        if (s == IniFile::npos)
            return;
        std::string_view k = TrimView(key);
        std::vector<bool> drop(ini.lines.size());
        for (size_t i = s + 1, end = ini.SectionEnd(s); i < end; ++i)
            drop[i] = ini.lines[i].kind == Line::Key && EqualNoCase(ini.lines[i].name, k);
        ini.Erase(drop);
    });
}

bool DeleteProfileSection(const std::string& file, const std::string& section)
{
    return ChangeProfile(file, [&](IniFile& ini) {
        std::string_view sec = TrimView(section);
        std::vector<bool> drop(ini.lines.size());
        for (size_t s = 0; s < ini.lines.size();) {
            if (ini.lines[s].kind != Line::Section || !EqualNoCase(ini.lines[s].name, sec)) {
                ++s;
                continue;
            }
            const size_t next = ini.SectionEnd(s);
            size_t end = next;
            // Comments right before the next header describe that section: they stay.
            if (end < ini.lines.size()) {
                while (end > s + 1) {
                    std::string_view t = TrimView(ini.lines[end - 1].raw);
                    if (!t.empty() && t.front() != ';')
                        break;
                    --end;
                }
            }
            std::fill(drop.begin() + static_cast<std::ptrdiff_t>(s),
                      drop.begin() + static_cast<std::ptrdiff_t>(end), true);
            s = next;
        }
        ini.Erase(drop);
    });
}

std::vector<std::string> GetProfileSections(const std::string& file)
{
    const std::shared_ptr<const IniFile> loaded = Load(ResolvePath(file));
    const IniFile& ini = *loaded;
    NameList names;
    for (const Line& l : ini.lines)
        if (l.kind == Line::Section)
            names.Add(l.name);
    return std::move(names.names);
}

std::vector<std::string> GetProfileKeys(const std::string& file, const std::string& section)
{
    const std::shared_ptr<const IniFile> loaded = Load(ResolvePath(file));
    const IniFile& ini = *loaded;
    NameList names;
    size_t s = ini.FindSection(TrimView(section));
    if (s == IniFile::npos)
        return {};
    for (size_t i = s + 1, end = ini.SectionEnd(s); i < end; ++i)
        if (ini.lines[i].kind == Line::Key)
            names.Add(ini.lines[i].name);
    return std::move(names.names);
}

}  // namespace platform

namespace platform {

std::vector<std::pair<std::string, std::string>> GetProfileSectionValues(const std::string& file,
                                                                         const std::string& section)
{
    const std::shared_ptr<const IniFile> loaded = Load(ResolvePath(file));
    const IniFile& ini = *loaded;
    std::vector<std::pair<std::string, std::string>> values;
    size_t s = ini.FindSection(TrimView(section));
    if (s == IniFile::npos)
        return values;
    std::unordered_set<std::string> seen;
    for (size_t i = s + 1, end = ini.SectionEnd(s); i < end; ++i)
        if (ini.lines[i].kind == Line::Key && seen.insert(FoldCase(ini.lines[i].name)).second)
            values.emplace_back(ini.lines[i].name, DecodeValue(ini.lines[i].raw));
    return values;
}

}  // namespace platform
