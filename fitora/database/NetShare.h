// The network form of a local path, under which styles and pictures are recorded so that
// every workstation of the database reaches them: a path that is already a network path
// (\\server\share\... or host:/export/...) stays; a path on a mounted network share becomes
// the share's name and the rest of the path (platform/mounts.h); a path that this machine
// shares itself through Samba becomes \\computer\share\.... Only the root folder and the
// file's own folder count as shared: a share of a folder between them is not found. A path
// with no network form makes the callers ask whether to record the local path.
#pragma once
#include <string>
#include <vector>

#include "platform/mounts.h"

class CNetShare {
public:
    // Reads the mount table, this machine's shares and its name; 1 when it has a name (the
    // shares can then be looked up).
    int Init();
    // The network form, or an empty text when the path has none.
    std::string GetNetworkPath(const std::string& path);
    // 2 when the root folder is shared, 1 when the path's own folder is, else 0; the network
    // path of the file, or the share's path of the folder.
    int FindShareForPath(const std::string& fullPath, std::string* networkPath);
    int FindShare(const std::string& folder, std::string* sharePath);
    const std::string& GetComputerName() const { return m_computerName; }

private:
    std::vector<platform::MountEntry> m_mounts;
    std::vector<platform::LocalShare> m_shares;
    std::string m_computerName;
};
