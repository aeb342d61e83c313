#pragma once
// The default body and scene from the maker's download server: a cabinet fetched over HTTP,
// its first member checked to read as a drape file, kept in the drape folder and its path
// stored, so that later starts load it from disk. The same download serves the control's
// loads by address.

#include <string>

namespace drapix {

// The settings section and key of the server's address ("http://host[:port]").
inline constexpr const char* kDownloadSection = "Download";
inline constexpr const char* kDownloadServerKey = "Server";
// A cabinet holds at most this many files.
inline constexpr int kMaxCabinetFiles = 100;

struct DownloadSettings {
    // The drape control's settings file (drapix.ini) when empty.
    std::string settingsFile;
    // The server's address; the settings file's [Download] Server when empty.
    std::string server;
    long timeoutMs = 60000;
};

enum class DefaultFile { Body, Scene };

struct DefaultFileInfo {
    const char* serverPath;  // "/client/DefaultBody.cab"
    const char* fileName;    // "DefaultBody.pleq"
    const char* section;     // "Avatar": its "Path" names the file once fetched
    int add;                 // read into the scene beside what is there
};
const DefaultFileInfo& InfoOf(DefaultFile kind);

// The settings file the settings name.
std::string SettingsFileOf(const DownloadSettings& settings);
// The folder default files go to: [Dirs] DrapeDir, a relative one taken in the settings
// folder; the settings folder's "Drape" when the value is empty.
std::string DrapeFolder(const DownloadSettings& settings);
// The path stored for the kind, empty when none.
std::string StoredPath(DefaultFile kind, const DownloadSettings& settings);

// The bytes at url; an address ending in ".cab" (any case) gives the cabinet's first
// member instead. False with error when the server does not answer 200 within the time,
// or the cabinet does not read, is empty, holds more than kMaxCabinetFiles files or a name
// that leads outside a folder. Nothing is left on disk.
bool DownloadUrl(const std::string& url, long timeoutMs, std::string* bytes, std::string* error);

// Downloads the kind's cabinet, checks that its first member reads as a drape file holding
// objects, writes it as the kind's file in the drape folder (a file there before is
// replaced whole or kept) and stores its path. On any failure nothing is written, the
// stored path stays as it was, and error says why. A path the settings cannot keep is no
// failure of the fetch: the file written is given for this run, and error says why its path
// is not kept (left empty when it is). bytesOut, when given, receives the drape file's bytes
// for the caller's scene.
bool FetchDefaultFile(DefaultFile kind, const DownloadSettings& settings, std::string* pathOut,
                      std::string* error, std::string* bytesOut = nullptr);
bool FetchDefaultBody(const DownloadSettings& settings, std::string* pathOut, std::string* error);

// The body a start loads: the stored path when one is set (no request is made), else the
// default body fetched. fetched tells which; error says why when it fails, or why the path
// of the body fetched is not kept.
bool StartupBodyPath(const DownloadSettings& settings, std::string* pathOut, bool* fetched,
                     std::string* error);

}  // namespace drapix
