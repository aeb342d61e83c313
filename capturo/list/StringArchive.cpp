/*
 * Turns a vector of strings into bytes and back, and builds the player's argument list. Writing
 * goes through Put, which appends little-endian integers; reading goes through Reader, whose
 * position moves on only after a whole field was found. The two file functions wrap the two array
 * functions with whole-file reading and atomic replacement. Failures come back as an empty
 * optional or false, with the reason in the caller's error string when one was passed.
 */
#include "capturo/list/StringArchive.h"

#include <cerrno>
#include <filesystem>

#include "platform/fileio.h"

namespace capturo {

namespace {

// Lowest byte first: Put(out, 0x0102, 2) appends 02, then 01. Bits above the given width are
// dropped, so the caller has to choose a width that holds the value.
void Put(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

class Reader {
public:
    explicit Reader(std::string_view b) : m_bytes(b) {}
    bool Take(int bytes, std::uint32_t& v)
    {
        if (m_bytes.size() - m_at < static_cast<std::size_t>(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
        m_at += static_cast<std::size_t>(bytes);
        return true;
    }
    bool Text(std::uint32_t length, std::string& s)
    {
        // Compared with the bytes left rather than as m_at + length, which could wrap for a huge
        // length. m_at never passes the end, so the subtraction cannot go below zero.
        if (m_bytes.size() - m_at < length)
            return false;
        s.assign(m_bytes.substr(m_at, length));
        m_at += length;
        return true;
    }
    std::size_t Left() const { return m_bytes.size() - m_at; }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

std::string WriteStringArray(const std::vector<std::string>& strings)
{
    std::string out;
    const std::size_t n = strings.size();
    // 0xFFFF marks the long form, so a count of exactly 65,535 needs it too: it is written FF FF,
    // FF FF 00 00.
    if (n < 0xFFFF)
        Put(out, n, 2);
    else {
        Put(out, 0xFFFF, 2);
        Put(out, n, 4);
    }
    for (const std::string& s : strings) {
        const std::size_t len = s.size();
        // 254 bytes are announced as FE, 255 as FF, FF 00, and 65,534 as FF, FF FF, FE FF 00 00.
        if (len < 0xFF)
            Put(out, len, 1);
        else if (len < 0xFFFE) {
            Put(out, 0xFF, 1);
            Put(out, len, 2);
        } else {
            Put(out, 0xFF, 1);
            Put(out, 0xFFFF, 2);
            Put(out, len, 4);
        }
        out += s;
    }
    return out;
}

std::optional<std::vector<std::string>> ReadStringArray(std::string_view bytes, std::string* error)
{
    Reader in(bytes);
    std::uint32_t count = 0;
    // The second Take replaces the marker in count with the real 32-bit value.
    if (!in.Take(2, count) || (count == 0xFFFF && !in.Take(4, count))) {
        Fail(error, "the count runs past the end");
        return std::nullopt;
    }
    std::vector<std::string> strings;
    // Each string takes at least its length byte: a count beyond the bytes left is damage,
    // found before anything is allocated for it.
    if (count > in.Left()) {
        Fail(error, "the count is larger than the file");
        return std::nullopt;
    }
    strings.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t len = 0;
        bool ok = in.Take(1, len);
        if (ok && len == 0xFF) {
            ok = in.Take(2, len);
            if (ok && len == 0xFFFF)
                ok = in.Take(4, len);
        }
        std::string s;
        if (!ok || !in.Text(len, s)) {
            Fail(error, "string " + std::to_string(i + 1) + " runs past the end");
            return std::nullopt;
        }
        strings.push_back(std::move(s));
    }
    if (in.Left() != 0) {
        Fail(error, "bytes follow the last string");
        return std::nullopt;
    }
    return strings;
}

std::optional<std::vector<std::string>> LoadStringArrayFile(const std::string& path, std::string* error)
{
    platform::ReadProblem problem = platform::ReadProblem::None;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, std::size_t(1) << 30, problem);
    if (!bytes) {
        Fail(error, problem == platform::ReadProblem::Missing  ? "it does not exist"
                    : problem == platform::ReadProblem::Folder ? "it is a folder"
                                                               : "it cannot be read");
        return std::nullopt;
    }
    if (bytes->empty()) {
        Fail(error, "it is empty");
        return std::nullopt;
    }
    return ReadStringArray(*bytes, error);
}

bool SaveStringArrayFile(const std::string& path, const std::vector<std::string>& strings, std::string* error)
{
    if (const std::string problem = platform::WriteProblem(path); !problem.empty())
        return Fail(error, problem);
    // Cleared so that a failure which sets no errno is not reported with a code left by an earlier
    // call.
    errno = 0;
    if (!platform::WriteFileAtomically(path, WriteStringArray(strings)))
        return Fail(error, platform::WriteErrorText(errno));
    return true;
}

std::vector<std::string> PlayerArguments(const std::string& player, const std::string& movieFolder,
                                         const std::vector<std::string>& movies, bool repeat)
{
    std::vector<std::string> argv{player};
    // Joining puts the folder in front, so "-r.scm" reaches the player as a path and not as an
    // option. An absolute name would replace the folder.
    for (const std::string& m : movies)
        argv.push_back((std::filesystem::path(movieFolder) / m).string());
    argv.push_back("/sc");
    if (repeat)
        argv.push_back("/r");
    return argv;
}

}  // namespace capturo
