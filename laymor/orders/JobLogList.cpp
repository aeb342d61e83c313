/*
 * Reads the job log back for display. ReadJobLogList turns each finished entry into one line of
 * fixed columns, and ParseJobLogLine takes the numbers out of such a line again for the sums and
 * totals. ReadJobLogEntryDetails goes through the file separately for one entry and gathers its
 * styles, with areas and perimeters converted by ConvertLogDetailLine. The columns are a contract
 * on both sides: ListLine with ParseJobLogLine, and the entry writer with the detail reader.
 */
#include "laymor/orders/JobLogList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace laymor {

namespace {

// Indexed by the fold code, the second number of the -L line.
const char* const kLayouts[] = {"Undefined", "Single", "Faced", "Tubular", "Folded"};

// The next line of the log that is not empty, whole, its CR taken off.
bool NextLogLine(std::istream& in, std::string& line)
{
    // The file is read in binary, so the CR is still there. A line holding only a CR counts as
    // empty, and callers may use line[0] without a test.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            return true;
    }
    return false;
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

// The starting values stand for lines an entry lacks: without -N it is one marker, without -L one
// ply and fold 0.
struct Entry {
    std::string path, date;
    int markers = 1, plies = 1, fold = 0;
    double length = 0, width = 0, efficiency = 0, cut = 0;
};

// The path takes 23 columns and the date 8, so the numbers start at column 31, where
// ParseJobLogLine cuts.
std::string ListLine(const Entry& e, bool garment, double linearFactor)
{
    std::string line = FitLogToken(22, e.path);
    line.resize(23, ' ');
    std::string date = e.date.substr(0, 8);
    date.resize(8, ' ');
    line += date;
    // A factor of 0 or less is taken as 1. The scale of 0.1 undoes the tenfold lengths written
    // outside the garment edition: 1500 logged is listed as 150.0 at factor 1.
    const double factor = linearFactor > 0 ? linearFactor : 1.0;
    const double scale = garment ? 1.0 : 0.1;
    // In the garment edition 3 markers of 40 plies count as 120. A negative product is raised to 0
    // first, as it would turn into a huge unsigned number.
    const unsigned long plies =
        static_cast<unsigned long>(std::max(0, garment ? e.markers * e.plies : e.markers));
    char values[160];
    // Each number has a blank before it, so the values stay separate words even when one outgrows
    // its column.
    std::snprintf(values, sizeof values, " %8.1f %8.1f %7lu %8.1f", e.length / factor * scale,
                  e.width / factor * scale, plies, e.efficiency);
    line += values;
    // The layout name follows the four numbers, so reading the line back is not disturbed by it.
    if (garment)
        line += std::string("  ") + kLayouts[e.fold >= 0 && e.fold <= 4 ? e.fold : 0];
    return line;
}

}  // namespace

// Shortens a path from the front, keeping a drive prefix and as many whole parts from the end as
// fit. At width 22, C:\work\markers\summer\shirt.mrk leaves 17 characters of room and becomes
// C:...\summer\shirt.mrk, exactly 22 long.
std::string FitLogToken(int width, const std::string& text)
{
    const std::string token = platform::Trim(text);
    if (static_cast<int>(token.size()) <= width)
        return token;
    std::string prefix;
    if (token.size() >= 2 && token[1] == ':' && std::isalpha(static_cast<unsigned char>(token[0])))
        prefix = token.substr(0, 2);
    // The 3 is for the dots.
    const int room = width - static_cast<int>(prefix.size()) - 3;
    std::string tail;
    std::size_t end = token.size();
    while (end > prefix.size()) {
        std::size_t start = end;
        while (start > prefix.size() && token[start - 1] != '/' && token[start - 1] != '\\')
            --start;
        // A separator goes with the part behind it. This also moves the end back by at least one
        // character each round, so a path ending in a separator cannot stall the loop.
        const std::size_t from = start > prefix.size() ? start - 1 : start;
        const std::string part = token.substr(from, end - from);
        if (static_cast<int>(part.size() + tail.size()) > room)
            break;
        tail = part + tail;
        end = from;
    }
    // When even the last part is too long, its final characters are shown instead of the dots
    // alone.
    if (tail.empty() && room > 0)
        tail = token.substr(token.size() - static_cast<std::size_t>(room));
    return prefix + "..." + tail;
}

// Keeps the newest entries when the log holds more than capacity, and counts in dropped those
// removed from the front.
JobLogListing ReadJobLogList(const std::string& path, bool garment, double linearFactor, std::size_t capacity)
{
    JobLogListing listing;
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return listing;
    // Set only once the file is open, so a log without entries can be told from one that cannot be
    // read.
    listing.readable = true;
    Entry entry;
    bool open = false;
    for (std::string line; NextLogLine(in, line);) {
        if (line[0] == '!' || line[0] == '?') {
            // A new head line discards an entry whose '@' never came, and resets the values so
            // that none carry over from the entry before.
            entry = Entry{};
            entry.path = platform::Trim(line.substr(1));
            open = true;
            continue;
        }
        if (!open)
            continue;
        const std::vector<std::string> t = Tokens(line);
        // The token counts guard the indexes below. A line that is too short is passed over and
        // the starting values remain.
        if (line.rfind("-T", 0) == 0 && t.size() >= 2) {
            entry.date = t[1].substr(0, 8);
        } else if (line.rfind("-N", 0) == 0 && t.size() >= 2) {
            entry.markers = std::atoi(t[1].c_str());
        } else if (line.rfind("-L", 0) == 0 && t.size() >= 2) {
            entry.plies = std::atoi(t[1].c_str());
            if (t.size() >= 3)
                entry.fold = std::atoi(t[2].c_str());
        } else if (line.rfind("-D", 0) == 0 && t.size() >= 5) {
            entry.length = std::strtod(t[1].c_str(), nullptr);
            entry.width = std::strtod(t[2].c_str(), nullptr);
            entry.efficiency = std::strtod(t[3].c_str(), nullptr);
            entry.cut = std::strtod(t[4].c_str(), nullptr);
        } else if (line[0] == '@') {
            open = false;
            if (entry.path.empty())
                continue;
            // Up to ten of the oldest lines go at once, so the costly shift of the vector is not
            // needed for each further entry. At capacity 100 the 101st entry leaves 91 lines.
            if (listing.lines.size() >= capacity) {
                const std::size_t drop = std::min<std::size_t>(10, listing.lines.size());
                listing.lines.erase(listing.lines.begin(), listing.lines.begin() + static_cast<long>(drop));
                listing.dropped += static_cast<int>(drop);
            }
            listing.lines.push_back(ListLine(entry, garment, linearFactor));
        }
    }
    return listing;
}

JobLogLineValues ParseJobLogLine(const std::string& line)
{
    JobLogLineValues v;
    // Column 31 ends the path and date. A line without text behind it, or with fewer than four
    // words there, gives the values unfilled.
    if (line.size() <= 31)
        return v;
    const std::vector<std::string> t = Tokens(line.substr(31));
    if (t.size() >= 4) {
        v.length = std::strtod(t[0].c_str(), nullptr);
        v.width = std::strtod(t[1].c_str(), nullptr);
        v.plies = std::strtoul(t[2].c_str(), nullptr, 10);
        v.efficiency = std::strtod(t[3].c_str(), nullptr);
    }
    return v;
}

// Weights each efficiency by its fabric area, plies times length times width. One ply of 10 x 10
// at 80 and three at 88 give 34400 / 400 = 86. The values come from the listed text, so they carry
// its rounding to one decimal.
JobLogSums SumJobLogLines(const std::vector<std::string>& lines)
{
    JobLogSums sums;
    for (const std::string& line : lines) {
        const JobLogLineValues v = ParseJobLogLine(line);
        const double a = static_cast<double>(v.plies) * v.length * v.width;
        sums.area += a;
        sums.weighted += a * v.efficiency;
        sums.plies += v.plies;
    }
    return sums;
}

void JobLogTotal(const std::vector<std::string>& lines, std::string* efficiency, std::string* plies)
{
    const JobLogSums sums = SumJobLogLines(lines);
    char text[64] = {};
    // Without any area there is nothing to divide by, and the efficiency text stays empty.
    if (sums.area > 0.001)
        std::snprintf(text, sizeof text, "%.1f", sums.weighted / sums.area);
    *efficiency = text;
    std::snprintf(text, sizeof text, "%lu", sums.plies);
    *plies = text;
}

// Leaves the first skip characters behind the line code as they are and rewrites the two numbers
// after them. With both factors 1, an area of 1.2 becomes 12000.0000, and outside the garment
// edition a perimeter of 350 becomes 35.0000.
std::string ConvertLogDetailLine(const std::string& line, std::size_t skip, bool garment, double linearFactor,
                                 double areaFactor)
{
    // Four characters are the line code and its two blanks.
    std::string body = line.size() > 4 ? line.substr(4) : std::string();
    if (body.size() <= skip)
        return body;
    const std::string head = body.substr(0, skip);
    const char* rest = body.c_str() + skip;
    char* end = nullptr;
    const double area = std::strtod(rest, &end);
    // Goes on where the area ended; a missing number reads as 0.
    const double perimeter = std::strtod(end, nullptr);
    const double a = area * 10000.0 / (areaFactor > 0 ? areaFactor : 1.0);
    double p = perimeter / (linearFactor > 0 ? linearFactor : 1.0);
    if (!garment)
        p /= 10.0;
    char values[64];
    // A perimeter of practically 0 is left out rather than shown as zeros.
    if (std::fabs(p) < 0.001)
        std::snprintf(values, sizeof values, " %10.4f", a);
    else
        std::snprintf(values, sizeof values, " %10.4f %9.4f", a, p);
    return head + values;
}

// The entry number counts head lines from 0, finished entries or not. A number past the end, or a
// file that cannot be opened, gives details without title and styles.
JobLogEntryDetails ReadJobLogEntryDetails(const std::string& path, int entry, bool garment,
                                          double linearFactor, double areaFactor)
{
    JobLogEntryDetails details;
    std::ifstream in(path, std::ios::binary);
    int seen = -1;
    bool inside = false;
    for (std::string line; NextLogLine(in, line);) {
        if (line[0] == '!' || line[0] == '?') {
            // The next head line also ends the wanted entry, in case its '@' is missing.
            if (inside)
                break;
            if (++seen == entry) {
                inside = true;
                for (char c : line.substr(1))
                    if (c != ' ' && c != '\t')
                        details.title += c;
            }
            continue;
        }
        if (!inside)
            continue;
        if (line[0] == '@')
            break;
        if (line.rfind("/F", 0) == 0) {
            JobLogStyleDetails style;
            for (char c : line.substr(2))
                if (c != ' ' && c != '\t')
                    style.path += c;
            details.styles.push_back(style);
        } else if (!details.styles.empty() && line.size() >= 3) {
            // Lines belong to the last /F line before them; those ahead of the first style, such
            // as date and statistics, are passed over.
            JobLogStyleDetails& style = details.styles.back();
            // The skips of 16 and 33 are the writer's columns before the area: 8 + 1 + 6 + 1 for a
            // size, 15 + 2 + 8 + 1 + 6 + 1 for a piece.
            if (line.rfind("-M  ", 0) == 0)
                style.material = line.substr(4);
            else if (line.rfind("-S  ", 0) == 0)
                style.sizes.push_back(ConvertLogDetailLine(line, 16, garment, linearFactor, areaFactor));
            else if (line.rfind("-E  ", 0) == 0)
                style.pieces.push_back(ConvertLogDetailLine(line, 33, garment, linearFactor, areaFactor));
        }
    }
    return details;
}

}  // namespace laymor
