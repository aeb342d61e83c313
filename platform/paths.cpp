#include "platform/paths.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string EnvOr(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view p)
{
    return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

}  // namespace

std::string WindowsDirectory()
{
    // Read the environment every time: tests point VELMORA_HOME elsewhere.
    std::string dir = EnvOr("VELMORA_HOME");
    if (dir.empty()) {
        std::string xdg = EnvOr("XDG_CONFIG_HOME");
        if (!xdg.empty())
            dir = xdg + "/velmora";
        else {
            std::string home = EnvOr("HOME");
            dir = (home.empty() ? TempDirectory() : home) + "/.config/velmora";
        }
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string ProgramDirectory()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        fs::path cwd = fs::current_path(ec);
        return ec ? std::string(".") : cwd.string();
    }
    return exe.parent_path().string();
}

std::string TempDirectory()
{
    std::string dir = EnvOr("TMPDIR");
    if (dir.empty())
        return "/tmp";
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string SettingsFilePath(std::string_view name)
{
    bool bare = !HasDrive(name) && name.find_first_of("\\/") == std::string_view::npos;
    if (bare)
        return WindowsDirectory() + "/" + std::string(name);
    return MapPath(name);
}

std::string RegistryKeySettingsFile(std::string_view key)
{
    static constexpr std::pair<std::string_view, std::string_view> kKnown[] = {
        {"Tailora DrawDll", "renderix.ini"},
        {"LUM Quorra Server dll", "fitora.ini"},
        {"LUM Velvex", "drapix.ini"},
        {"LUM Quorra Application", "tailora.ini"},
    };
    for (const auto& [known, file] : kKnown)
        if (key == known)
            return SettingsFilePath(file);
    std::string name;
    for (char c : key)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return SettingsFilePath((name.empty() ? std::string("settings") : name) + ".ini");
}

std::string MapPath(std::string_view stored)
{
    if (HasDrive(stored))
        stored.remove_prefix(2);
    std::string out(stored);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

PathParts SplitPath(std::string_view path)
{
    PathParts parts;
    if (HasDrive(path)) {
        parts.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    size_t lastSep = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSep(path[i]))
            lastSep = i;
    if (lastSep != std::string_view::npos) {
        parts.dir = std::string(path.substr(0, lastSep + 1));
        path.remove_prefix(lastSep + 1);
    }
    size_t dot = path.rfind('.');
    if (dot != std::string_view::npos) {
        parts.ext = std::string(path.substr(dot));
        path = path.substr(0, dot);
    }
    parts.fname = std::string(path);
    return parts;
}

std::string MakePath(const PathParts& parts)
{
    std::string out;
    if (!parts.drive.empty()) {
        out += parts.drive;
        if (parts.drive.size() == 1)
            out += ':';
    }
    if (!parts.dir.empty()) {
        out += parts.dir;
        if (!IsSep(parts.dir.back())) {
            // Keep the directory's own style: slashes stay slashes.
            bool slashes =
                parts.dir.find('/') != std::string::npos && parts.dir.find('\\') == std::string::npos;
            out += slashes ? '/' : '\\';
        }
    }
    out += parts.fname;
    if (!parts.ext.empty()) {
        if (parts.ext.front() != '.')
            out += '.';
        out += parts.ext;
    }
    return out;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    auto st = fs::status(path, ec);
    return !ec && (fs::is_regular_file(st) || fs::is_directory(st));
}

bool FileWritable(const std::string& path)
{
    // A file without any write permission is marked read-only: the mark holds for a
    // process that could write it anyway (root), as it does for everybody else.
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (ec || !(fs::is_regular_file(st) || fs::is_directory(st)))
        return false;
    constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (st.permissions() & anyWrite) != fs::perms::none && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace platform
