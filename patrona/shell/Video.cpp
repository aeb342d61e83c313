/*
 * Reads an AVI file's main header and keeps a play state beside it, both only for display.
 * SetFileName loads the header and resets the state; Play, Pause and Stop then change nothing but
 * that state. Draw turns name, header and state into three text lines. HandToPlayer passes the
 * file on without touching the state.
 */
#include "patrona/shell/Video.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"

namespace {

// The header list lies at the file's start; a few kilobytes hold it.
constexpr size_t HeaderBytes = 64 * 1024;
constexpr size_t MainHeaderSize = 40;  // up to the picture's height

// Little-endian, as RIFF stores its numbers. There is no bounds check: the caller must know that
// four bytes follow.
uint32_t U32At(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

bool TagAt(const std::vector<unsigned char>& b, size_t at, const char* tag)
{
    return at + 4 <= b.size() && std::memcmp(&b[at], tag, 4) == 0;
}

// The main header chunk within the chunks from `at` to `end`, looking into the header list.
std::optional<CAviHeader> FindMainHeader(const std::vector<unsigned char>& b, size_t at, size_t end)
{
    // Each chunk has an eight-byte head, a tag and a size, and the loop goes on only while a whole
    // head fits.
    while (at + 8 <= end) {
        const size_t size = U32At(b, at + 4);
        const size_t data = at + 8;
        // The loop condition puts data at or before end, so this subtraction cannot wrap, while
        // data + size might. A chunk reaching past the bytes read ends the search.
        if (size > end - data)
            return std::nullopt;
        if (TagAt(b, at, "avih")) {
            if (size < MainHeaderSize)
                return std::nullopt;
            // The two size tests above guarantee 40 bytes from data on, which covers the last read
            // at 36 to 39.
            CAviHeader h;
            h.microSecondsPerFrame = long(U32At(b, data));
            h.totalFrames = long(U32At(b, data + 16));
            h.width = long(U32At(b, data + 32));
            h.height = long(U32At(b, data + 36));
            return h;
        }
        // The search continues inside the header list, past its four-byte type. Its result is
        // final: chunks after this list are not tried.
        if (TagAt(b, at, "LIST") && size >= 4 && TagAt(b, data, "hdrl"))
            return FindMainHeader(b, data + 4, data + size);
        // A chunk at 12 with size 5 has its data at 20 and the next chunk at 26.
        at = data + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace

std::optional<CAviHeader> ReadAviHeader(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::ifstream in(platform::MapPath(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<unsigned char> bytes(HeaderBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer ends the read early; gcount tells how much really arrived,
    // and later bounds rest on it.
    bytes.resize(size_t(in.gcount()));
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "AVI "))
        return std::nullopt;
    // The first 12 bytes are the RIFF tag, its size and the form type, so the chunks start behind
    // them.
    return FindMainHeader(bytes, 12, bytes.size());
}

// An unreadable clip still keeps its name, with no header; Play and HandToPlayer ask only for a
// name.
void CVideo::SetFileName(const std::string& name)
{
    m_fileName = name;
    m_header = ReadAviHeader(name);
    m_state = State::Stopped;
}

short CVideo::Stop()
{
    m_state = State::Stopped;
    return 0;
}

short CVideo::Pause()
{
    if (m_state == State::Playing)
        m_state = State::Paused;
    return 0;
}

short CVideo::Play()
{
    if (!m_fileName.empty())
        m_state = State::Playing;
    return 0;
}

bool CVideo::HandToPlayer() const
{
    return !m_fileName.empty() && platform::ShellOpen(platform::FileArgument(platform::MapPath(m_fileName)));
}

std::string CVideo::DescriptionLine() const
{
    if (m_fileName.empty())
        return "No movie";
    if (!m_header)
        return "No AVI clip to show";
    std::string line = std::to_string(m_header->width) + " x " + std::to_string(m_header->height) + " pixels";
    if (m_header->microSecondsPerFrame > 0) {
        // The product is formed in long long because it can pass 32 bits: 90000 frames of 40000
        // microseconds make 3600000000, which is 3600 seconds, shown as 60:00.
        const long long seconds = (long long)m_header->totalFrames * m_header->microSecondsPerFrame / 1000000;
        const long long s = seconds % 60;
        line += ", " + std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
    }
    return line;
}

std::string CVideo::StateLine() const
{
    switch (m_state) {
    case State::Playing: {
        // Digits beyond the tenth are cut, not rounded: a speed of 1250 gives 12 tenths and "1.2
        // x".
        const long tenths = m_speed / 100;
        return "Playing at " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " x";
    }
    case State::Paused: return "Paused";
    case State::Stopped: break;
    }
    return "Stopped";
}

void CVideo::Draw(platform::DC& dc, const platform::Rect& rect) const
{
    dc.FillRect(rect, platform::RGB(0, 0, 0));
    const platform::Color oldText = dc.SetTextColor(platform::RGB(255, 255, 255));
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const int x = rect.left + 8;
    int y = rect.top + 8;
    // An empty file name still takes up its line height, so the other two lines keep their places.
    // The device context's text colour and background mode are put back afterwards.
    for (const std::string& line : {m_fileName, DescriptionLine(), StateLine()}) {
        if (!line.empty())
            dc.TextOut({x, y}, line);
        y += 18;
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}
