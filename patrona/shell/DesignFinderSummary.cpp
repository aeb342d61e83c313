// The design finder's reading of a design file's text summary.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "lumdialogs/LumString.h"
#include "patrona/shell/DesignFinder.h"

namespace {

// A longer line is not thrown away: the reading stops after 99 characters and the next call
// returns the remainder as a line of its own.
constexpr int kLineLimit = 99;
constexpr int kMaxSummaryLines = 32768;

// A line up to a line end that is not inside double quotes, at most 99 characters; its
// text ends at a zero byte or a carriage return. False at the end of the file.
bool ReadSummaryLine(FILE* file, std::string& line)
{
    line.clear();
    bool quoted = false, any = false;
    int c = 0;
    while (int(line.size()) < kLineLimit && (c = getc_unlocked(file)) != EOF) {
        any = true;
        // A line end inside quotes is kept as text, so a quoted description that spans two lines
        // still arrives as one line.
        if (c == '\n' && !quoted)
            break;
        if (c == '"')
            quoted = !quoted;
        line.push_back(char(c));
    }
    // The length 2 is needed: built from the bare literal, the set would end at its zero byte and
    // hold the carriage return alone. Cutting there also makes files with CR LF line ends compare
    // like those with LF.
    if (const size_t cut = line.find_first_of(std::string("\r\0", 2)); cut != std::string::npos)
        line.resize(cut);
    // An empty line still counts as read, because its line end was consumed; callers can tell it
    // from the end of the file.
    return any;
}

// Strips blanks at both ends but no tabs; a text of nothing but blanks becomes empty.
std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

class CSummaryMatcher {
public:
    explicit CSummaryMatcher(const CSummaryCriteria& c) : criteria(c) {}

    // Whether the text matches the criterion; an empty criterion matches everything.
    bool Matches(const std::string& pattern, std::string text, bool underscores) const
    {
        if (pattern.empty())
            return true;
        // Only the text is lowered here, so a pattern with capitals would not match unless the
        // comparison is case-sensitive. The cast keeps characters above 127 from reaching tolower
        // as negative values.
        if (!criteria.caseSensitive)
            for (char& ch : text)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Works on the by-value copy: "Front Left" is compared as "front_left" while the row keeps
        // its blank.
        if (underscores)
            for (char& ch : text)
                if (ch == ' ')
                    ch = '_';
        if (text.size() > CLumString::kMaxText)
            text.resize(CLumString::kMaxText);
        CLumString wild(pattern.c_str());
        return criteria.wholeWord ? wild.CompareWild(text.c_str()) : wild.FindWild(text.c_str());
    }
    // Held by reference, so the criteria must outlive the matcher.
    const CSummaryCriteria& criteria;
};

}  // namespace

bool ReadSummaryRows(const std::string& path, const CSummaryCriteria& criteria,
                     std::vector<CSummaryRow>& rows)
{
    rows.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const CSummaryMatcher m(criteria);
    std::string line;
    // The first line is skipped whatever it says; the second must be exactly the begin mark.
    const bool begins = ReadSummaryLine(file, line) && ReadSummaryLine(file, line) && line == "@ Begin";
    if (!begins) {
        std::fclose(file);
        return false;
    }
    CSummaryRow row;
    // Each flag tells whether its criterion is met so far. An empty criterion starts as met; a
    // filled one stays unmet until a line with its value matches, so a style pattern finds nothing
    // in a summary that has no style line.
    bool name = criteria.name.empty(), code = criteria.code.empty(),
         description = criteria.description.empty();
    bool style = criteria.styleName.empty(), material = criteria.material.empty();
    bool present = false, quoted = false, pieceSeen = false;
    // A piece is added late, at the next piece line or after the loop, because its material comes
    // on a line after its name. Only the last row is compared for duplicates, and without the
    // material.
    auto add = [&] {
        if (!present || !name || !code || !description || !style || !material)
            return;
        if (!rows.empty() && rows.back().name == row.name && rows.back().code == row.code &&
            rows.back().description == row.description)
            return;
        rows.push_back(row);
    };
    // A new piece: its material is its own.
    auto startPiece = [&] {
        row.material.clear();
        material = criteria.material.empty();
        present = true;
        pieceSeen = true;
    };
    // The line count bounds the work on a file whose end mark is missing.
    for (int n = 0; n < kMaxSummaryLines && ReadSummaryLine(file, line); ++n) {
        if (line.find("@ End") != std::string::npos)
            break;
        // Must be tested before the plain "-P" form, which would accept these lines too.
        if (line.rfind("-P  \"", 0) == 0) {
            add();
            // Name, code and description, each between double quotes.
            std::string texts[3];
            // Index 4 is the first quote. With -P  "Front" "A1", the quotes at 4 and 10 give Front
            // and the search goes on at 11; texts that are absent stay empty.
            size_t at = 4;
            for (std::string& t : texts) {
                const size_t open = line.find('"', at);
                const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
                if (close == std::string::npos)
                    break;
                t = line.substr(open + 1, close - open - 1);
                at = close + 1;
            }
            row.name = texts[0];
            row.code = texts[1];
            row.description = texts[2];
            name = m.Matches(criteria.name, row.name, true);
            code = m.Matches(criteria.code, row.code, true);
            description = m.Matches(criteria.description, row.description, true);
            startPiece();
            quoted = true;
        } else if (line.rfind("-P", 0) == 0) {
            // An older summary: the name and the code as words.
            if (!quoted)
                add();
            // "Front A1 x" gives the name Front and the code A1. Without a third word the count
            // passed to substr is huge and is clipped to the end of the text.
            const std::string rest = Trimmed(line.substr(2));
            const size_t blank = rest.find(' ');
            row.name = rest.substr(0, blank);
            row.code = blank == std::string::npos
                           ? std::string()
                           : rest.substr(blank + 1, rest.find(' ', blank + 1) - blank - 1);
            row.description.clear();
            name = m.Matches(criteria.name, row.name, false);
            code = m.Matches(criteria.code, row.code, false);
            description = m.Matches(criteria.description, row.description, false);
            startPiece();
            quoted = false;
        } else if (line.rfind("-A", 0) == 0) {
            // The piece's label, its material and the grain flag.
            std::string rest = Trimmed(line.substr(2));
            // For "Front  cotton twill  1" the label is Front, and the last double blank separates
            // "cotton twill" from the flag; single blanks stay inside the material.
            const size_t blank = rest.find(' ');
            const std::string label = rest.substr(0, blank);
            rest = blank == std::string::npos ? std::string() : Trimmed(rest.substr(blank));
            if (const size_t flag = rest.rfind("  "); flag != std::string::npos)
                rest = Trimmed(rest.substr(0, flag));
            if (!pieceSeen) {
                row.name = label;
                name = m.Matches(criteria.name, row.name, false);
                code = description = true;
            }
            row.material = rest;
            material = m.Matches(criteria.material, row.material, false);
        } else if (line.rfind("-F", 0) == 0) {
            // The design's style name.
            row.styleName = Trimmed(line.substr(2));
            // Unlike the material, the style is not reset by a new piece, so it holds for the
            // following pieces as well.
            style = m.Matches(criteria.styleName, row.styleName, false);
        }
    }
    // The last piece has no following piece line to add it.
    add();
    std::fclose(file);
    // A readable summary without a match also gives false.
    return !rows.empty();
}
