#include "fitora/database/NetShare.h"

#include <unistd.h>

#include <filesystem>

#include "platform/messagebox.h"

int CNetShare::Init()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        m_computerName = name;
    while (!m_computerName.empty() && (m_computerName.front() == ' ' || m_computerName.front() == '\t'))
        m_computerName.erase(0, 1);
    m_mounts = platform::MountTable();
    m_shares = platform::SambaShares();
    return m_computerName.empty() ? 0 : 1;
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
    const std::string normal = full.lexically_normal().string();
    const std::string network = platform::NetworkPathOf(normal, m_mounts);
    if (!network.empty())
        return network;
    std::string shared;
    return FindShareForPath(normal, &shared) ? shared : std::string();
}

namespace {

std::string Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

}  // namespace

int CNetShare::FindShareForPath(const std::string& fullPath, std::string* networkPath)
{
    const std::size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos)
        return 0;
    // The folder to match loses its trailing separators: a file in the root folder has an
    // empty one, which no share matches.
    std::string folder = fullPath.substr(0, slash);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string file = fullPath.substr(slash + 1);
    std::string share;
    const int found = FindShare(folder, &share);
    if (found == 2)
        *networkPath = share + Backslashed(folder) + "\\" + file;
    else if (found == 1)
        *networkPath = share + "\\" + file;
    return found;
}

int CNetShare::FindShare(const std::string& folder, std::string* sharePath)
{
    if (m_computerName.empty() || folder.empty())
        return 0;
    const std::string server = "\\\\" + m_computerName;
    // The first share that matches ends the search.
    for (const platform::LocalShare& share : m_shares) {
        if (share.path == "/" || share.path == folder) {
            *sharePath = server + "\\" + share.name;
            return share.path == "/" ? 2 : 1;
        }
    }
    return 0;
}
