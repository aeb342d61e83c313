#include "fitora/database/NetShare.h"

#include <unistd.h>

#include <filesystem>

#include "platform/messagebox.h"

int CNetShare::Init()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        m_computerName = name;
    m_mounts = platform::MountTable();
    return m_mounts.empty() ? 0 : 1;
}

std::string CNetShare::GetNetworkPath(const std::string& path)
{
    // Already a network path: \\server\share\... (or its slash form) and host:/export/....
    if (path.size() > 2 && (path.compare(0, 2, "\\\\") == 0 || path.compare(0, 2, "//") == 0))
        return path;
    if (const std::size_t colon = path.find(":/");
        !path.empty() && path[0] != '/' && colon != std::string::npos && colon > 1)
        return path;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec || path.empty()) {
        platform::ShowMessage("full path function failed!", "", platform::MB_OK);
        return {};
    }
    const std::string network = platform::NetworkPathOf(full.lexically_normal().string(), m_mounts);
    if (!network.empty())
        return network;
    std::string shared;
    return FindShareForPath(full.string(), &shared) ? shared : std::string();
}

int CNetShare::FindShareForPath(const std::string& fullPath, std::string* networkPath)
{
    return FindShare(std::filesystem::path(fullPath).parent_path().string(), networkPath);
}

int CNetShare::FindShare(const std::string&, std::string*) { return 0; }
