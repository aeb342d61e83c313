// The file systems mounted on this machine (/proc/self/mountinfo), and the two ways
// between a local path and the network name of the share that serves it: a path under a
// cifs mount of //server/share is \\server\share\... on every machine, one under an nfs
// mount of host:/export is host:/export/....
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct MountEntry {
    std::string mountPoint;  // where it is mounted here, octal escapes decoded
    std::string fsType;      // "cifs", "nfs4", "ext4", ...
    std::string source;      // "//server/share", "host:/export", "/dev/sda1"
};

// The mount table that MountTable() reads: /proc/self/mountinfo, or a file put in its
// place (tests); an empty path puts the system's back.
void SetMountTableFile(const std::string& path);
std::vector<MountEntry> MountTable();
// Parses the text of a mountinfo file; lines that do not parse are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The network form of an absolute local path: the share of the deepest network mount that
// holds it followed by the rest of the path; empty when no network mount holds it.
std::string NetworkPathOf(const std::string& absolutePath, const std::vector<MountEntry>& mounts);

// The folders this machine shares itself, from the Samba configuration
// (/etc/samba/smb.conf, or a file put in its place: tests; an empty path puts the system's
// back): each share's name and folder, in the file's order. Printers, shares without a
// folder and shares marked unavailable are left out.
struct LocalShare {
    std::string name;
    std::string path;
};
void SetSambaConfigFile(const std::string& path);
std::vector<LocalShare> SambaShares();

// The local path of a network path under the mounts; empty when none of them serves it.
std::string LocalPathOf(std::string_view networkPath, const std::vector<MountEntry>& mounts);

}  // namespace platform
