/*
 * Turns an address into bytes in memory, and a default body or scene into a checked file on disk
 * whose path later starts can read. DownloadUrl fetches and, for a cabinet, unpacks it in a
 * scratch folder; FetchDefaultFile tries the bytes in a throwaway scene, writes them to the drape
 * folder and then records the path. StartupBodyPath asks for that recorded path first and fetches
 * only when there is none. The settings file is the state they share. Failures come back as false
 * with a text in the caller's optional error string.
 */
#include "drapix/view/Download.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "drapix/scene/DrapeFile.h"
#include "drapix/scene/SceneGraph.h"
#include "platform/cab/cabinet.h"
#include "platform/fileio.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace drapix {
namespace {

namespace fs = std::filesystem;

// Names the settings file used when the caller gives none; SettingsFileOf is the one place that
// applies it, so reads and writes of the stored path meet in the same file.
constexpr const char* kRegistryKey = "LUM Velvex";
// A drape file is far smaller; a longer answer is no default file.
constexpr std::size_t kMaxDownloadBytes = std::size_t(1) << 28;

bool EndsWithCab(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".cab";
}

// A private folder under the temporary folder, removed with everything in it when the
// object goes.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the folder's real name over the X's, so it needs this string's own
        // writable buffer. When it fails m_path stays empty, which the user of the object must
        // test through Path().
        std::string pattern = platform::TempDirectory() + "/drapix-download-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code form reports a failed removal without throwing, as an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Answers false every time, so a caller can store the text and leave in one return statement; a
// null error drops the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// The cabinet's first member: the cabinet is looked at whole (its count, every name)
// before anything is unpacked.
bool FirstMemberOfCabinet(const std::string& url, const std::string& cabinet, std::string* bytes,
                          std::string* error)
{
    // Lives until the function returns, so every early return below also removes the cabinet and
    // what was unpacked. The result must therefore be in memory before the end.
    ScratchFolder scratch;
    if (scratch.Path().empty())
        return Fail(error, "No folder for the download can be made in " + platform::TempDirectory() + ".");
    // The text after the last slash, or the whole address when it has none, since npos + 1 is 0.
    // It may still carry a query, so it names the file only if it passes the member name check.
    const std::string name = url.substr(url.find_last_of('/') + 1);
    const std::string cabPath =
        scratch.Path() + "/" + (platform::cab::IsSafeMemberName(name) ? name : "download.cab");
    if (!platform::WriteFileAtomically(cabPath, cabinet))
        return Fail(error, "The download of " + url + " cannot be kept in " + scratch.Path() + ".");
    const platform::cab::ListResult listed = platform::cab::List(cabPath);
    if (!listed.ok)
        return Fail(error, "The download of " + url + " is no cabinet: " + listed.error);
    if (listed.members.empty())
        return Fail(error, "The cabinet " + url + " holds no file.");
    if (listed.members.size() > std::size_t(kMaxCabinetFiles))
        return Fail(error, "The cabinet " + url + " holds " + std::to_string(listed.members.size()) +
                               " files, more than " + std::to_string(kMaxCabinetFiles) + ".");
    for (const platform::cab::Member& m : listed.members)
        if (!platform::cab::IsSafeMemberName(m.name))
            return Fail(error, "The cabinet " + url + " holds the file \"" + m.name +
                                   "\", whose name leads outside its folder.");
    // A folder of its own keeps a member that bears the cabinet's name from overwriting the
    // cabinet while it is being read.
    const std::string into = scratch.Path() + "/files";
    std::error_code ec;
    fs::create_directory(into, ec);
    const platform::cab::ExtractResult out = platform::cab::ExtractAll(cabPath, into);
    if (!out.ok || out.written.empty())
        return Fail(error, "The cabinet " + url + " cannot be unpacked: " + out.error);
    // The size limit is applied again because a cabinet within it can unpack to something far
    // larger.
    std::optional<std::string> first = platform::ReadWholeFile(out.written.front(), kMaxDownloadBytes);
    if (!first)
        return Fail(error, "The first file of the cabinet " + url + " cannot be read.");
    *bytes = std::move(*first);
    return true;
}

}  // namespace

const DefaultFileInfo& InfoOf(DefaultFile kind)
{
    // Statics, so the reference handed out stays valid after the call.
    static const DefaultFileInfo body{"/client/DefaultBody.cab", "DefaultBody.pleq", "Avatar", 0};
    static const DefaultFileInfo scene{"/client/DefaultScene.cab", "DefaultScene.pleq", "Scene", 1};
    return kind == DefaultFile::Body ? body : scene;
}

std::string SettingsFileOf(const DownloadSettings& settings)
{
    return settings.settingsFile.empty() ? platform::RegistryKeySettingsFile(kRegistryKey)
                                         : settings.settingsFile;
}

std::string DrapeFolder(const DownloadSettings& settings)
{
    const std::string stored = platform::GetProfileString(SettingsFileOf(settings), "Dirs", "DrapeDir");
    const fs::path home = platform::WindowsDirectory();
    if (stored.empty())
        return (home / "Drape").string();
    fs::path dir = platform::MapPath(stored);
    if (dir.is_relative())
        dir = home / dir;
    // Works on the text alone, so the folder need not exist yet. A stored "Bodies/" under the
    // settings folder ends without a file name here, and the step below takes its parent, which
    // drops the slash; a bare root is left as it is.
    dir = dir.lexically_normal();
    // "folder/" and "folder" are one folder: the file name is joined to it either way.
    if (!dir.has_filename() && dir.has_parent_path() && dir != dir.root_path())
        dir = dir.parent_path();
    return dir.string();
}

std::string StoredPath(DefaultFile kind, const DownloadSettings& settings)
{
    return platform::GetProfileString(SettingsFileOf(settings), InfoOf(kind).section, "Path");
}

bool DownloadUrl(const std::string& url, long timeoutMs, std::string* bytes, std::string* error)
{
    platform::HttpGetOptions options;
    options.timeoutMs = timeoutMs;
    options.maxBytes = kMaxDownloadBytes;
    platform::HttpResponse got = platform::HttpGet(url, options);
    if (!got.ok)
        return Fail(error, got.error);
    // The requested address decides, not the content received. In both branches bytes is assigned
    // only once everything has succeeded, so a failure leaves the caller's string untouched.
    if (!EndsWithCab(url)) {
        *bytes = std::move(got.body);
        return true;
    }
    return FirstMemberOfCabinet(url, got.body, bytes, error);
}

bool FetchDefaultFile(DefaultFile kind, const DownloadSettings& settings, std::string* pathOut,
                      std::string* error, std::string* bytesOut)
{
    const DefaultFileInfo& info = InfoOf(kind);
    const std::string settingsFile = SettingsFileOf(settings);
    std::string server = settings.server.empty()
                             ? platform::GetProfileString(settingsFile, kDownloadSection, kDownloadServerKey)
                             : settings.server;
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    if (server.empty())
        return Fail(error, std::string("No download server is set: the default ") +
                               (kind == DefaultFile::Body ? "body" : "scene") + " cannot be fetched (" +
                               settingsFile + ", [" + kDownloadSection + "] " + kDownloadServerKey + ").");
    const std::string url = server + info.serverPath;
    std::string bytes;
    if (!DownloadUrl(url, settings.timeoutMs, &bytes, error))
        return false;
    // Only a file that reads back as a drape file may become the default: a broken one
    // would be loaded at every later start.
    CSceneGraph check;
    // An empty answer means the bytes were read. The scene is local, so the caller's own scene is
    // not touched by the trial; a file that reads but holds no object is turned away separately.
    const std::string why =
        ReadDrapeStreamQuietly(check, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
    if (!why.empty())
        return Fail(error, "The file in " + url + " is no drape file: " + why);
    if (check.GetSize() == 0)
        return Fail(error, "The drape file in " + url + " holds nothing.");

    const std::string folder = DrapeFolder(settings);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string target = (fs::path(folder) / info.fileName).string();
    if (!platform::WriteFileAtomically(target, bytes)) {
        const std::string problem = platform::WriteProblem(target);
        return Fail(error, "The default file " + target + " cannot be written" +
                               (problem.empty() ? std::string(".") : ": " + problem + "."));
    }
    // A settings file that refuses the path is told in the caller's report alone, with why
    // (without a report, by the settings as any failed save); the file fetched serves this
    // run all the same.
    bool kept = false;
    const auto keep = [&] {
        // Comes after the file is written, so a failed write leaves the stored path alone.
        // StoredPath reads the same section and key.
        kept = platform::WriteProfileString(settingsFile, info.section, "Path", target);
    };
    std::string unsaved;
    if (error)
        unsaved = platform::CatchSettingsNotSaved(keep);
    else
        keep();
    // A true result can still come with a text here: it then warns that the path was not kept.
    // Callers must judge success by the return value, not by an empty error.
    if (error)
        *error = kept ? std::string()
                      : "The path of " + target + " cannot be kept" +
                            (unsaved.empty() ? " in " + settingsFile + "." : ":\n" + unsaved);
    if (pathOut)
        *pathOut = target;
    // Moved last, since the write above needed the bytes.
    if (bytesOut)
        *bytesOut = std::move(bytes);
    return true;
}

bool FetchDefaultBody(const DownloadSettings& settings, std::string* pathOut, std::string* error)
{
    return FetchDefaultFile(DefaultFile::Body, settings, pathOut, error);
}

bool StartupBodyPath(const DownloadSettings& settings, std::string* pathOut, bool* fetched,
                     std::string* error)
{
    // Both outputs are reset first, so the early return for a stored path reports no fetch and no
    // error.
    if (fetched)
        *fetched = false;
    if (error)
        error->clear();
    const std::string stored = StoredPath(DefaultFile::Body, settings);
    if (!stored.empty()) {
        // The stored path is mapped but not opened, so a file that has since gone shows up only
        // when the caller loads it.
        if (pathOut)
            *pathOut = platform::MapPath(stored);
        return true;
    }
    if (!FetchDefaultBody(settings, pathOut, error))
        return false;
    if (fetched)
        *fetched = true;
    return true;
}

}  // namespace drapix
