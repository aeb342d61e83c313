// The nesting queue's files, the description check of marker files and result names.
#include "laymor/nesting/NestQueue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "laymor/marker/MarkerState.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace laymor {

namespace {

constexpr int kHeaderLines = 32;
constexpr int kDescriptionLines = 32768;
constexpr std::size_t kLineChars = 255;
constexpr int kMaxWidthColumns = 64;
constexpr int kMaxColumnWidth = 100000;

void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads fixed-width little-endian values off the front of a byte range.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool U32(std::uint32_t& v)
    {
        if (m_bytes.size() - m_pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(
                     static_cast<unsigned char>(m_bytes[m_pos + static_cast<std::size_t>(i)]))
                 << (8 * i);
        m_pos += 4;
        return true;
    }
    bool Bytes(std::size_t n, std::string& out)
    {
        if (m_bytes.size() - m_pos < n)
            return false;
        out.assign(m_bytes.substr(m_pos, n));
        m_pos += n;
        return true;
    }
    std::size_t Left() const { return m_bytes.size() - m_pos; }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

QueueFileRead LoadFile(const std::string& path, std::string& bytes, std::string& error)
{
    platform::ReadProblem problem = platform::ReadProblem::None;
    auto data = platform::ReadWholeFile(path, std::size_t(64) << 20, problem);
    if (!data) {
        if (problem == platform::ReadProblem::Missing)
            return QueueFileRead::Missing;
        error =
            problem == platform::ReadProblem::TooLarge ? "the file is too large" : "the file cannot be read";
        return QueueFileRead::Damaged;
    }
    bytes = std::move(*data);
    return QueueFileRead::Loaded;
}

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int QueueAlgorithmOf(const std::string& cell)
{
    std::size_t first = 0, last = cell.size();
    while (first < last && cell[first] == ' ')
        ++first;
    while (last > first && cell[last - 1] == ' ')
        --last;
    const std::string text = cell.substr(first, last - first);
    if (text.empty())
        return -1;
    for (std::size_t i = 0; i < kQueueAlgorithmNames.size(); ++i) {
        std::string name = kQueueAlgorithmNames[i];
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (text == name)
            return static_cast<int>(i);
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || v < -1000000 || v > 1000000)
        return -1;
    return static_cast<int>(v);
}

std::string QueueNumberText(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string QueueAlgorithmText(int index)
{
    if (index < 0 || index >= static_cast<int>(kQueueAlgorithmNames.size()))
        return std::to_string(index);
    return kQueueAlgorithmNames[static_cast<std::size_t>(index)];
}

std::string EncodeQueueTable(const QueueTable& table)
{
    std::string out;
    const int rows = std::clamp(table.rowCount, 0, kMaxQueueRows);
    PutU32(out, static_cast<std::uint32_t>(rows));
    for (int r = 0; r <= rows; ++r)
        for (int c = 1; c <= kQueueColumns; ++c) {
            const std::string empty;
            const std::string& cell =
                static_cast<std::size_t>(r) < table.cells.size() ? table.At(r, c) : empty;
            const std::size_t n = std::min(cell.size(), kMaxQueueCell);
            PutU32(out, static_cast<std::uint32_t>(n));
            out.append(cell, 0, n);
        }
    return out;
}

bool DecodeQueueTable(std::string_view bytes, QueueTable& table, std::string& error)
{
    Reader in(bytes);
    std::uint32_t rows = 0;
    if (!in.U32(rows)) {
        error = "the file ends before its row count";
        return false;
    }
    // Every row holds nine cells of at least their four-byte length.
    if (rows > static_cast<std::uint32_t>(kMaxQueueRows) ||
        (std::size_t(rows) + 1) * kQueueColumns * 4 > in.Left()) {
        error = "the row count " + std::to_string(rows) + " does not fit the file";
        return false;
    }
    QueueTable read;
    read.rowCount = static_cast<int>(rows);
    read.cells.resize(std::size_t(rows) + 1);
    for (std::uint32_t r = 0; r <= rows; ++r)
        for (int c = 1; c <= kQueueColumns; ++c) {
            std::uint32_t n = 0;
            if (!in.U32(n) || n > kMaxQueueCell || !in.Bytes(n, read.At(static_cast<int>(r), c))) {
                error = "the cells of row " + std::to_string(r) + " are damaged or cut short";
                return false;
            }
        }
    if (in.Left() != 0) {
        error = "the file goes on after its last row";
        return false;
    }
    if (read.rowCount < 1) {
        read.rowCount = 1;
        read.cells.resize(2);
    }
    table = std::move(read);
    return true;
}

QueueFileRead LoadQueueTable(const std::string& path, QueueTable& table, std::string& error)
{
    std::string bytes;
    const QueueFileRead r = LoadFile(path, bytes, error);
    if (r != QueueFileRead::Loaded)
        return r;
    return DecodeQueueTable(bytes, table, error) ? QueueFileRead::Loaded : QueueFileRead::Damaged;
}

bool SaveQueueTable(const std::string& path, const QueueTable& table)
{
    return !path.empty() && platform::WriteFileAtomically(path, EncodeQueueTable(table));
}

std::string EncodeColumnWidths(const std::vector<int>& widths)
{
    std::string out;
    const std::size_t n = std::min(widths.size(), static_cast<std::size_t>(kMaxWidthColumns));
    PutU32(out, static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        PutU32(out, static_cast<std::uint32_t>(std::clamp(widths[i], 0, kMaxColumnWidth)));
    return out;
}

bool DecodeColumnWidths(std::string_view bytes, std::vector<int>& widths, std::string& error)
{
    Reader in(bytes);
    std::uint32_t n = 0;
    if (!in.U32(n) || n > static_cast<std::uint32_t>(kMaxWidthColumns) || in.Left() != std::size_t(n) * 4) {
        error = "the column widths are damaged";
        return false;
    }
    std::vector<int> read;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t w = 0;
        in.U32(w);
        if (w > static_cast<std::uint32_t>(kMaxColumnWidth)) {
            error = "a column width is out of range";
            return false;
        }
        read.push_back(static_cast<int>(w));
    }
    widths = std::move(read);
    return true;
}

QueueFileRead LoadColumnWidths(const std::string& path, std::vector<int>& widths, std::string& error)
{
    std::string bytes;
    const QueueFileRead r = LoadFile(path, bytes, error);
    if (r != QueueFileRead::Loaded)
        return r;
    // An empty file holds no widths yet.
    if (bytes.empty())
        return QueueFileRead::Missing;
    return DecodeColumnWidths(bytes, widths, error) ? QueueFileRead::Loaded : QueueFileRead::Damaged;
}

bool SaveColumnWidths(const std::string& path, const std::vector<int>& widths)
{
    return platform::WriteFileAtomically(path, EncodeColumnWidths(widths));
}

std::string QueueColumnWidthsPath() { return platform::SettingsFilePath("MultNestColWidths.grd"); }

void ParseDescriptionLine(const std::string& line, MarkerDescription& description)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size() && tokens.size() < 4) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(line.substr(start, i - start));
    }
    description.length = tokens.size() > 1 ? std::atof(tokens[1].c_str()) : 0.0;
    if (tokens.size() > 2)
        description.width = std::atof(tokens[2].c_str());
    if (tokens.size() > 3)
        description.efficiency = std::atof(tokens[3].c_str());
}

DescriptionCheck ReadMarkerDescription(const std::string& path, MarkerDescription& description)
{
    description = MarkerDescription{};
    if (path.empty())
        return DescriptionCheck::EmptyPath;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0)
        return DescriptionCheck::Unreadable;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return DescriptionCheck::OpenFailure;
    // Lines of up to 255 characters, as the marker writer's text block has them; a longer
    // line is read in pieces, each counting as a line.
    char buffer[kLineChars + 1];
    const auto next = [&]() -> bool { return std::fgets(buffer, sizeof buffer, f) != nullptr; };
    bool begun = false;
    for (int n = 0; n < kHeaderLines && next(); ++n)
        if (std::strstr(buffer, "@ Begin") != nullptr) {
            begun = true;
            break;
        }
    if (!begun) {
        std::fclose(f);
        return DescriptionCheck::HeaderMissing;
    }
    bool ended = false;
    for (int n = 0; n < kDescriptionLines && next(); ++n) {
        if (buffer[0] == '-' && buffer[1] == 'D') {
            ParseDescriptionLine(buffer, description);
            ended = true;
            break;
        }
        if (std::strstr(buffer, "@ End") != nullptr) {
            ended = true;
            break;
        }
    }
    std::fclose(f);
    if (!ended)
        return DescriptionCheck::HeaderMissing;
    if (Marker().GarmentEdition != 1) {
        description.length /= 10.0;
        description.width /= 10.0;
    }
    return DescriptionCheck::Accepted;
}

std::string MakeResultFileName(const std::string& suffix, const std::string& path)
{
    platform::PathParts parts = platform::SplitPath(path);
    const std::size_t room = suffix.size() < 255 ? 255 - suffix.size() : 0;
    if (parts.fname.size() > room)
        parts.fname.resize(room);
    parts.fname += suffix;
    return platform::MakePath(parts);
}

std::string MakeResultFileName(int row, const std::string& path)
{
    return MakeResultFileName("_Result" + std::to_string(row), path);
}

}  // namespace laymor
