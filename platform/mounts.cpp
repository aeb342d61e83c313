/*
 * Translates between local paths and network paths (backslash paths of SMB shares, host:/dir paths
 * of NFS) by way of the kernel's mount table. ParseMountInfo turns the table's text into entries,
 * which NetworkPathOf and LocalPathOf search, one in each direction. MapNetworkPath is the whole
 * chain for a stored path: mounted shares first, then folders this machine shares itself by its
 * Samba configuration, then plain MapPath. An empty string stands for no match between these
 * steps. Both system files are read anew on each use, and a test can name others in their place.
 */
#include "platform/mounts.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

namespace {

// The mount table's and the Samba configuration's files when a test put its own in place of
// the system's.
std::string& MountTableFile()
{
    static std::string file;
    return file;
}
std::string& SambaConfigFile()
{
    static std::string file;
    return file;
}
void ResetMountTableFile()
{
    // Empty names send both readers back to the system's files.
    MountTableFile().clear();
    SambaConfigFile().clear();
}
VELMORA_STATE_RESET(Drawing, ResetMountTableFile);

// mountinfo writes a space, tab, newline and backslash in a field as \ooo.
std::string Unescape(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three octal digits, the first at most 3 so that the value fits a byte: \040 is 0 * 64 +
        // 4 * 8 + 0 = 32, a space. A backslash without them stays as it is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsCifs(const std::string& type) { return type == "cifs" || type == "smb3" || type == "smbfs"; }

bool IsNfs(const std::string& type) { return type == "nfs" || type == "nfs4"; }

// The part of path below mountPoint ("" when it is the mount point), or false when the
// mount does not hold it.
bool Below(const std::string& path, const std::string& mountPoint, std::string* rest)
{
    // The root already ends in the slash that the code below expects after a mount point, so it
    // needs its own case.
    if (mountPoint == "/") {
        *rest = path.size() > 1 ? path.substr(1) : "";
        return !path.empty() && path[0] == '/';
    }
    if (path.compare(0, mountPoint.size(), mountPoint) != 0)
        return false;
    if (path.size() == mountPoint.size()) {
        rest->clear();
        return true;
    }
    // /mnt/database starts with /mnt/data but is not below it: the next character must be a slash.
    if (path[mountPoint.size()] != '/')
        return false;
    *rest = path.substr(mountPoint.size() + 1);
    return true;
}

}  // namespace

void SetMountTableFile(const std::string& path) { MountTableFile() = path; }

std::vector<MountEntry> ParseMountInfo(std::string_view text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            f.push_back(w);
        // Six fixed fields come first, then any number of optional ones up to a lone dash. In "36
        // 35 0:50 / /mnt/d rw shared:1 - cifs //srv/data rw" the dash is field 7, the type 8 and
        // the source 9, counted from 0.
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (f.size() < 5 || dash + 2 >= f.size())
            continue;
        // Unescaped after the split, so that a space inside a mount point doesn't cut it in two.
        mounts.push_back({Unescape(f[4]), Unescape(f[dash + 1]), Unescape(f[dash + 2])});
    }
    return mounts;
}

std::vector<MountEntry> MountTable()
{
    const std::string& file = MountTableFile();
    std::ifstream in(file.empty() ? std::string("/proc/self/mountinfo") : file);
    std::stringstream text;
    // A file that can't be opened leaves the text empty, and so the table.
    text << in.rdbuf();
    return ParseMountInfo(text.str());
}

void SetSambaConfigFile(const std::string& path) { SambaConfigFile() = path; }

std::vector<LocalShare> SambaShares()
{
    const std::string& file = SambaConfigFile();
    std::ifstream in(file.empty() ? std::string("/etc/samba/smb.conf") : file);
    struct Section {
        std::string name, path;
        bool printable = false, available = true;
    };
    std::vector<Section> sections;
    const auto trim = [](std::string t) {
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!t.empty() && blank(t.back()))
            t.pop_back();
        std::size_t i = 0;
        while (i < t.size() && blank(t[i]))
            ++i;
        return t.substr(i);
    };
    const auto lower = [](std::string t) {
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const auto yes = [&](const std::string& v) {
        const std::string l = lower(v);
        return l == "yes" || l == "true" || l == "1";
    };
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            sections.push_back({trim(line.substr(1, line.size() - 2)), "", false, true});
            continue;
        }
        const std::size_t eq = line.find('=');
        if (sections.empty() || eq == std::string::npos)
            continue;
        // Parameter names ignore case, blanks and underscores.
        std::string key;
        for (char c : lower(line.substr(0, eq)))
            if (c != ' ' && c != '\t' && c != '_')
                key += c;
        const std::string value = trim(line.substr(eq + 1));
        Section& s = sections.back();
        if (key == "path" || key == "directory")
            s.path = value;
        else if (key == "printable" || key == "printok")
            s.printable = yes(value);
        else if (key == "available")
            s.available = yes(value);
    }
    std::vector<LocalShare> shares;
    for (const Section& s : sections) {
        const std::string name = lower(s.name);
        // The three names are Samba's special sections, not shared folders of that name, and a %
        // in a path stands for a value Samba fills in per connection, so no single folder can be
        // given.
        if (name == "global" || name == "homes" || name == "printers" || s.printable || !s.available ||
            s.path.empty() || s.path.find('%') != std::string::npos)
            continue;
        std::string path = s.path;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        shares.push_back({s.name, path});
    }
    return shares;
}

std::string NetworkPathOf(const std::string& absolutePath, const std::vector<MountEntry>& mounts)
{
    // The deepest mount that holds the path serves it (later mounts hide earlier ones on
    // the same point).
    const MountEntry* best = nullptr;
    std::string bestRest;
    for (const MountEntry& m : mounts) {
        std::string rest;
        // With / and /mnt/d both holding /mnt/d/a.txt the longer one wins, and the rest is a.txt.
        if (Below(absolutePath, m.mountPoint, &rest) &&
            (!best || m.mountPoint.size() >= best->mountPoint.size())) {
            best = &m;
            bestRest = rest;
        }
    }
    if (!best)
        return {};
    // The deepest mount decides even when it is a local disk inside a mounted share: the result is
    // then empty.
    if (IsCifs(best->fsType) && best->source.size() > 2 && best->source.compare(0, 2, "//") == 0) {
        std::string share = best->source;
        while (share.size() > 2 && share.back() == '/')
            share.pop_back();
        // Source //srv/data and rest a/b.txt become \\srv\data\a\b.txt.
        std::string out = "\\\\" + share.substr(2);
        if (!bestRest.empty())
            out += "/" + bestRest;
        for (char& c : out)
            if (c == '/')
                c = '\\';
        return out;
    }
    if (IsNfs(best->fsType) && best->source.find(":/") != std::string::npos) {
        std::string out = best->source;
        while (out.size() > 1 && out.back() == '/')
            out.pop_back();
        if (!bestRest.empty())
            out += "/" + bestRest;
        return out;
    }
    return {};
}

std::string LocalPathOf(std::string_view networkPath, const std::vector<MountEntry>& mounts)
{
    std::string path(networkPath);
    // Both slash styles are taken as the same SMB form; it is answered in this branch and doesn't
    // go on to the NFS search.
    const bool unc = path.size() > 2 && (path.compare(0, 2, "\\\\") == 0 || path.compare(0, 2, "//") == 0);
    if (unc) {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        // //server/share/rest: server and share name the mount, whatever their case.
        const std::size_t server = path.find('/', 2);
        // A server without a share names no mount.
        if (server == std::string::npos)
            return {};
        const std::size_t share = path.find('/', server + 1);
        const std::string root = path.substr(0, share);
        const std::string rest = share == std::string::npos ? "" : path.substr(share);
        for (const MountEntry& m : mounts) {
            std::string source = m.source;
            while (source.size() > 2 && source.back() == '/')
                source.pop_back();
            if (IsCifs(m.fsType) && EqualNoCase(source, root))
                return m.mountPoint + rest;
        }
        return {};
    }
    for (const MountEntry& m : mounts) {
        if (!IsNfs(m.fsType))
            continue;
        std::string source = m.source;
        // An export of the server's root, srv:/, is cut to srv: so that the slash test below also
        // fits srv:/a.
        while (source.size() > 1 && source.back() == '/')
            source.pop_back();
        // Compared with case, unlike an SMB name; srv:/database is not taken for srv:/data.
        if (path.compare(0, source.size(), source) == 0 &&
            (path.size() == source.size() || path[source.size()] == '/'))
            return m.mountPoint + path.substr(source.size());
    }
    return {};
}

namespace {

// A network path of one of this machine's own shares: the folder it shares.
std::string OwnSharePathOf(std::string_view stored)
{
    std::string path = MapPath(stored);
    if (path.size() < 3 || path.compare(0, 2, "//") != 0)
        return {};
    const std::size_t server = path.find('/', 2);
    if (server == std::string::npos)
        return {};
    // Zeroed and one byte longer than the call may fill, so the name is terminated even if cut.
    char host[256] = {};
    // A share counts when the server part is this machine's own name, so the Samba file is read
    // just for those.
    if (::gethostname(host, sizeof host - 1) != 0 || !EqualNoCase(path.substr(2, server - 2), host))
        return {};
    const std::size_t share = path.find('/', server + 1);
    const std::string name =
        path.substr(server + 1, share == std::string::npos ? std::string::npos : share - server - 1);
    // For a share of / the path adds nothing: /etc/x follows as it is and doesn't become //etc/x.
    for (const LocalShare& s : SambaShares())
        if (EqualNoCase(s.name, name))
            return (s.path == "/" ? "" : s.path) + (share == std::string::npos ? "" : path.substr(share));
    return {};
}

}  // namespace

std::string MapNetworkPath(std::string_view stored)
{
    std::string local = LocalPathOf(stored, MountTable());
    if (local.empty())
        local = OwnSharePathOf(stored);
    return local.empty() ? MapPath(stored) : local;
}

}  // namespace platform
