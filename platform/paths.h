// Where the suite's settings, program and temporary files live, and how the
// Windows-style paths stored in files and settings map onto this system.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The folder that plays the part of the Windows directory: it holds velmora.ini
// and the other settings files addressed by bare name. $VELMORA_HOME when set,
// else $XDG_CONFIG_HOME/velmora, else ~/.config/velmora. Created on first use.
std::string WindowsDirectory();

// The folder of the running executable.
std::string ProgramDirectory();

// $TMPDIR, else /tmp.
std::string TempDirectory();

// A settings file name as the suite uses it: a bare name ("velmora.ini") lies in
// WindowsDirectory(); a name with a folder is mapped by MapPath.
std::string SettingsFilePath(std::string_view name);

// The settings file that stands for a library's registry key: "Tailora DrawDll" keeps its
// settings in renderix.ini, "LUM Quorra Server dll" in fitora.ini, "LUM Velvex" in
// drapix.ini and "LUM Quorra Application" in tailora.ini, each in the settings folder.
// Another key names a file of its own letters and digits, lower case.
std::string RegistryKeySettingsFile(std::string_view key);

// A path as stored in files and settings ("C:\DATA\STYLE.DSN", "..\x.dsn",
// "/home/a/x.dsn"): backslashes become slashes and a drive letter is dropped, so
// "C:\DATA\STYLE.DSN" names /DATA/STYLE.DSN. Relative paths stay relative.
std::string MapPath(std::string_view stored);
// A path stored in its network form read on this machine: "\\server\share\x.cus" names the
// file under the local cifs mount of //server/share, "host:/export/x.cus" the one under the
// nfs mount of host:/export (mounts.h), "\\thismachine\share\x.cus" the folder this machine
// shares as share. A share not mounted here, or any other path, maps as MapPath does.
std::string MapNetworkPath(std::string_view stored);

// The parts of a path in the manner of the C library's _splitpath: drive ("C:"),
// directory with its trailing separator, file name, extension with its point.
// Both '\' and '/' separate folders.
struct PathParts {
    std::string drive, dir, fname, ext;
};
PathParts SplitPath(std::string_view path);
// The reverse, in the manner of _makepath: adds the separator after a directory
// that lacks one (a backslash, or a slash when the directory uses slashes) and the
// point before an extension that lacks one.
std::string MakePath(const PathParts& parts);

bool FileExists(const std::string& path);  // a regular file or folder exists
// Exists, this process may write it, and it is not marked read-only (no write permission
// at all).
bool FileWritable(const std::string& path);

}  // namespace platform
