// The network form of a local path, under which styles and pictures are recorded so that
// every workstation of the database reaches them: a path that is already a network path
// (\\server\share\... or host:/export/...) stays; a path on a mounted network share becomes
// the share's name and the rest of the path (platform/mounts.h). Shares this machine serves
// itself are not looked up: such a path has no network form and the callers ask whether
// to record the local path.
#pragma once
#include <string>
#include <vector>

#include "platform/mounts.h"

class CNetShare {
public:
    // Reads the mount table and the computer name; 1 when the mount table could be read.
    int Init();
    // The network form, or an empty text when the path has none.
    std::string GetNetworkPath(const std::string& path);
    // 2 when the path's drive root is shared, 1 when its own folder is, else 0. Without
    // share queries of this machine, always 0.
    int FindShareForPath(const std::string& fullPath, std::string* networkPath);
    int FindShare(const std::string& folder, std::string* sharePath);
    const std::string& GetComputerName() const { return m_computerName; }

private:
    std::vector<platform::MountEntry> m_mounts;
    std::string m_computerName;
};
