/*
 * Keeps the grade table in memory, with its size names and its records of x and y values per size,
 * and moves it between files, display lines and the rule library. ReadGradeTableFile picks the
 * text or the tagged reader by the first byte; both fill the shared table in place.
 * GradeTableFileBytes writes the text form that ReadGradeTableBytes reads, and BuildFromGradeTable
 * turns the records into rules. The base index and the size count are kept outside the table, in
 * RuleDataSizes, and have to change together with it.
 */
#include "patrona/grading/GradeTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "platform/fileio.h"

CGradeTable& GradeTable()
{
    static CGradeTable table;
    return table;
}

namespace {

void EmptyGradeTable()
{
    // Base index and size count belong to the table's contents though stored elsewhere, so they
    // are zeroed with it. The rule file path is left to the caller.
    GradeTable() = CGradeTable{};
    RuleDataSizes().RuleBaseIndex = 0;
    RuleDataSizes().RuleSizeCount = 0;
}

}  // namespace

void ClearGradeTable()
{
    EmptyGradeTable();
    CurrentRuleFilePath().clear();
}

void FreeGradeTable()
{
    // Unlike ClearGradeTable this keeps the table's name, its size names, the base index and the
    // size count.
    GradeTable().records.clear();
    GradeTable().current = -1;
    CurrentRuleFilePath().clear();
}

// Nothing is checked here. BuildFromGradeTable indexes the values by size, so a record of kind 0
// or 2, and each point of kind 1, must bring one x and one y per size.
void AppendGradeRecord(CGradeTableRecord record) { GradeTable().records.push_back(std::move(record)); }

namespace {

// Splits the bytes into lines (a carriage return before the line feed is dropped).
class CLineSource {
public:
    explicit CLineSource(std::string_view bytes) : bytes(bytes)
    {
        // Lines are counted ahead for LinesLeft. A last line without a line feed counts too:
        // "a\nb" and "a\nb\n" both hold 2. The bytes are not copied and must outlive this object.
        for (char c : bytes)
            total += c == '\n';
        total += !bytes.empty() && bytes.back() != '\n';
    }
    bool Next(std::string_view& line)
    {
        // After a last line without a line feed pos stands one past the end, hence the >= here.
        if (pos >= bytes.size())
            return false;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++number;
        return true;
    }
    // Lines still to come, at most.
    std::size_t LinesLeft() const { return total - std::size_t(number); }
    // The line returned last, counted from 1; 0 before the first call to Next.
    int Number() const { return number; }

private:
    std::string_view bytes;
    std::size_t pos = 0;
    int number = 0;
    std::size_t total = 0;
};

// The answer is false in every case, so a reader can report and leave in one return statement. A
// null error just drops the text.
bool Reject(std::string* error, int line, const std::string& message)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + message;
    return false;
}

// A whole decimal integer (surrounding blanks allowed) within [lo, hi].
bool ParseInt(std::string_view text, long lo, long hi, long& value)
{
    // The copy supplies the terminating zero that strtol needs and a string_view does not promise.
    const std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // "12 " gives 12, while "12x" is refused. The caller's value stays unchanged on failure.
    if (*end != '\0' || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

// The result points into the given line, which ReadGradeTableBytes relies on to find where the
// word ends. A blank line gives an empty word.
std::string_view FirstWord(std::string_view line)
{
    const std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const std::size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

// Up to two reals of a line; missing ones read as 0 and huge ones as 0. Returns how many
// numbers the line held.
int ParsePair(std::string_view line, double& x, double& y)
{
    const std::string s(line);
    const char* p = s.c_str();
    // "12.5 3" gives 2 numbers, "7" gives 1 with y = 0, and reading stops at the first text that
    // is no number.
    double v[2] = {0.0, 0.0};
    int n = 0;
    for (; n < 2; ++n) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        if (end == p)
            break;
        // A value replaced by 0 still counts as a number, so it does not make a point incomplete.
        v[n] = (std::isfinite(d) && std::fabs(d) <= 100000.0) ? d : 0.0;
        p = end;
    }
    x = v[0];
    y = v[1];
    return n;
}

}  // namespace

bool ReadGradeTableBytes(std::string_view bytes, std::string* error)
{
    // Tested before the table is emptied, so bytes of another kind leave the present table as it
    // is.
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != GradeTableTextMark)
        return Reject(error, 1, "not a grade table");
    // The rule file path stays: it may name the very file being read.
    EmptyGradeTable();
    CGradeTable& t = GradeTable();
    CLineSource in(bytes.substr(1));
    std::string_view line;
    if (!in.Next(line))
        return Reject(error, 1, "the header is missing");
    if (line.size() > 99)
        return Reject(error, 1, "a header longer than 99 characters");
    // The header is taken apart from its end, because the name may contain blanks: " Mens shirt 3
    // 8" gives count 8, base 3 and the name "Mens shirt".
    const std::size_t countSpace = line.rfind(' ');
    // A last blank at position 0 leaves no room for a second one, and countSpace - 1 would wrap
    // around.
    const std::size_t baseSpace = countSpace == std::string_view::npos || countSpace == 0
                                      ? std::string_view::npos
                                      : line.rfind(' ', countSpace - 1);
    if (baseSpace == std::string_view::npos)
        return Reject(error, 1, "a header without a base index and a size count");
    long count = 0, base = 0;
    if (!ParseInt(line.substr(countSpace + 1), 0, GradeTableMaxSizes, count))
        return Reject(error, 1,
                      "a size count of \"" + std::string(line.substr(countSpace + 1)) + "\" (at most " +
                          std::to_string(GradeTableMaxSizes) + ")");
    // With 8 sizes the base index may be 0 to 7; with no sizes only 0 is accepted.
    if (!ParseInt(line.substr(baseSpace + 1, countSpace - baseSpace - 1), 0, count > 0 ? count - 1 : 0, base))
        return Reject(error, 1, "a base index outside the " + std::to_string(count) + " sizes");
    // The first character is the blank written between mark and name. When the base index follows
    // that blank directly, the name is empty.
    t.name = std::string(line.substr(baseSpace == 0 ? 0 : 1, baseSpace == 0 ? 0 : baseSpace - 1))
                 .substr(0, GradeTableNameMaxLength);
    RuleDataSizes().RuleBaseIndex = static_cast<int32_t>(base);
    const int n = static_cast<int>(count);
    for (int i = 0; i < n; ++i) {
        if (!in.Next(line))
            return Reject(error, in.Number() + 1, "the file ends before size " + std::to_string(i + 1));
        // Only the first word of the line is the name. A blank line still makes a size, with an
        // empty name.
        const std::string_view word = FirstWord(line);
        if (word.size() > GradeSizeNameMaxLength)
            return Reject(error, in.Number(),
                          "a size name longer than " + std::to_string(GradeSizeNameMaxLength) +
                              " characters");
        t.sizeNames.emplace_back(word);
    }
    // Set once all names are in, so the count is still 0 when reading fails among them.
    RuleDataSizes().RuleSizeCount = n;
    // A damaged or cut record ends the loop, and the records before it are kept as a successful
    // read. Only an overlong name or a bad point count makes the whole read fail.
    while (in.Next(line)) {
        const int at = in.Number();
        const std::string_view kindText = FirstWord(line);
        long kind = 0;
        if (!ParseInt(kindText, -2147483647L, 2147483647L, kind))
            break;
        // kindText lies inside line, so the difference of the pointers is its offset. An empty
        // word, which has no such place, was already refused by ParseInt.
        const std::size_t after = line.find_first_not_of(
            " \t", static_cast<std::size_t>(kindText.data() - line.data()) + kindText.size());
        const std::string_view name =
            after == std::string_view::npos ? std::string_view{} : FirstWord(line.substr(after));
        if (name.size() > GradeRecordNameMaxLength)
            return Reject(error, at,
                          "a record name longer than " + std::to_string(GradeRecordNameMaxLength) +
                              " characters");
        CGradeTableRecord record;
        record.kind = static_cast<int>(kind);
        record.name = std::string(name);
        bool complete = true;
        // Missing numbers read as 0 for kinds 0 and 2, but kind 1 needs both on each line. A
        // missing line makes a record of either sort incomplete.
        const auto readPairs = [&](std::vector<double>& xs, std::vector<double>& ys, bool needBoth) {
            xs.assign(std::size_t(n), 0.0);
            ys.assign(std::size_t(n), 0.0);
            for (int s = 0; s < n; ++s) {
                std::string_view values;
                if (!in.Next(values) || (ParsePair(values, xs[size_t(s)], ys[size_t(s)]) < 2 && needBoth))
                    return false;
            }
            return true;
        };
        // A record of any other kind is kept with its name and no values.
        if (kind == 0 || kind == 2) {
            complete = readPairs(record.dx, record.dy, false);
        } else if (kind == 1) {
            // The count is held against the lines left before memory is taken: 5 points of 8 sizes
            // need 40 lines, and with 39 left 39 / 8 = 4 is too few.
            std::string_view countLine;
            long points = 0;
            if (!in.Next(countLine)) {
                complete = false;
            } else if (!ParseInt(FirstWord(countLine), 0, 2147483647L, points)) {
                return Reject(error, in.Number(), "a point count of \"" + std::string(countLine) + "\"");
            } else if (n > 0 && static_cast<std::size_t>(points) > in.LinesLeft() / std::size_t(n)) {
                // More points than the rest of the file can hold: the record is cut short.
                complete = false;
            } else {
                // Without sizes a point has no lines, so the count could not be checked above; no
                // points are made, whatever number the file gives.
                record.points.resize(std::size_t(n) > 0 ? std::size_t(points) : 0);
                for (CGradeTablePoint& p : record.points)
                    if (!(complete = readPairs(p.x, p.y, true)))
                        break;
            }
        }
        if (!complete)
            break;
        t.records.push_back(std::move(record));
    }
    return true;
}

namespace {

// The tagged binary form, read with the design stream's primitives in its current modes.
bool ReadGradeTableTagged(FILE* file, std::string* error)
{
    EmptyGradeTable();
    CGradeTable& t = GradeTable();
    CDesignStreamState& stream = DesignStreamState();
    // The counter is shared by all users of the design stream, so only a change from this value
    // means an error in this file.
    const unsigned errorsBefore = stream.DesignReadErrors;
    const auto fail = [&](const std::string& what) {
        if (error)
            *error = what + " at byte " + std::to_string(std::ftell(file));
        return false;
    };
    for (;;) {
        const int tag = ReadDesignByte(file);
        // Checked before the tag is used, so that a failed read is not mistaken for the end mark
        // 0.
        if (stream.DesignReadErrors != errorsBefore)
            return fail("the grade table ends without its end mark");
        switch (tag) {
        case 0: return true;
        case 1: t.name = ReadDesignString(file, int(GradeTableNameMaxLength)); break;
        case 2: RuleDataSizes().RuleBaseIndex = ReadDesignInt(file); break;
        case 3:
            if (RuleDataSizes().RuleSizeCount >= GradeTableMaxSizes)
                return fail("more than " + std::to_string(GradeTableMaxSizes) + " sizes");
            t.sizeNames.push_back(ReadDesignString(file, int(GradeSizeNameMaxLength)));
            // Grows in step with the size names, so both give the same count at every point of the
            // reading.
            ++RuleDataSizes().RuleSizeCount;
            break;
        case 4: {
            CGradeTableRecord record;
            record.dx.assign(std::size_t(GradeTableMaxSizes), 0.0);
            record.dy.assign(std::size_t(GradeTableMaxSizes), 0.0);
            std::size_t size = 0;
            for (int field = ReadDesignByte(file); field != 0; field = ReadDesignByte(file)) {
                if (stream.DesignReadErrors != errorsBefore)
                    return fail("a record ends without its end mark");
                if (field == 1) {
                    record.name = ReadDesignString(file, 9);
                } else if ((field == 2 || field == 3) && size < std::size_t(GradeTableMaxSizes)) {
                    (field == 2 ? record.dx : record.dy)[size] = ReadDesignReal(file);
                    // Field 3 completes a pair and moves on to the next size, so x has to come
                    // before y: the fields 2, 3, 2, 3 fill sizes 0 and 1.
                    size += field == 3;
                } else {
                    return fail(field == 2 || field == 3
                                    ? "values of more than 600 sizes"
                                    : "an unknown record field " + std::to_string(field));
                }
            }
            // Repeated after the loop, because a failed read that answers 0 would end it like a
            // proper end mark.
            if (stream.DesignReadErrors != errorsBefore)
                return fail("a record ends without its end mark");
            // Cut to the sizes read so far, so the size names have to stand before the records in
            // the file.
            record.dx.resize(t.sizeNames.size());
            record.dy.resize(t.sizeNames.size());
            t.records.push_back(std::move(record));
            break;
        }
        default: return fail("an unknown field " + std::to_string(tag));
        }
    }
}

}  // namespace

bool ReadGradeTableFile(const std::string& path, std::string* error)
{
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    if (!bytes->empty() && static_cast<unsigned char>((*bytes)[0]) == GradeTableTextMark)
        return ReadGradeTableBytes(*bytes, error);
    const CDesignStreamState& stream = DesignStreamState();
    // Opened a second time because the design stream's primitives read from a FILE, not from the
    // bytes in memory.
    FILE* file = std::fopen(path.c_str(), "rb");
    // The tagged reader uses the shared stream state as it stands, so it is not started while a
    // memory or clipboard stream is set there.
    if (!file || stream.CurrentDesignMemoryStream || stream.ClipboardStream) {
        if (file)
            std::fclose(file);
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    const bool ok = ReadGradeTableTagged(file, error);
    std::fclose(file);
    return ok;
}

namespace {

void AppendFormat(std::string& out, const char* format, double a)
{
    char buffer[64];
    // snprintf cuts a text that is too long for the buffer instead of writing past it.
    std::snprintf(buffer, sizeof buffer, format, a);
    out += buffer;
}

}  // namespace

std::string GradeTableFileBytes()
{
    const CGradeTable& t = GradeTable();
    std::string out(1, static_cast<char>(GradeTableTextMark));
    // Blank, name, blank, base index, blank, count: the reader depends on this order and on the
    // two numbers coming last.
    out += " " + t.name + " " + std::to_string(RuleDataSizes().RuleBaseIndex) + " " +
           std::to_string(t.sizeNames.size()) + "\n";
    for (const std::string& s : t.sizeNames)
        out += " " + s + "\n";
    const std::size_t n = t.sizeNames.size();
    // A missing value is written as 0, so each record or point takes exactly n lines, as the
    // reader expects. Two decimals are kept: 1.237 comes back as 1.24.
    const auto pair = [&](const std::vector<double>& xs, const std::vector<double>& ys, std::size_t s,
                          bool record) {
        AppendFormat(out, record ? "  %6.2f " : "  %6.2f", s < xs.size() ? xs[s] : 0.0);
        AppendFormat(out, "  %6.2f\n", s < ys.size() ? ys[s] : 0.0);
    };
    for (const CGradeTableRecord& r : t.records) {
        // A record without a name carries the name NONAME once it has been read back.
        out += std::to_string(r.kind) + " " + (r.name.empty() ? std::string("NONAME") : r.name) + "\n";
        if (r.kind == 0 || r.kind == 2) {
            for (std::size_t s = 0; s < n; ++s)
                pair(r.dx, r.dy, s, true);
        } else if (r.kind == 1) {
            // The reader needs this line to know how many groups of n lines follow.
            out += std::to_string(r.points.size()) + "\n";
            for (const CGradeTablePoint& p : r.points)
                for (std::size_t s = 0; s < n; ++s)
                    pair(p.x, p.y, s, false);
        }
    }
    return out;
}

bool WriteGradeTableFile(const std::string& path)
{
    // The rule file's name is shared with the rule library: a grade table never goes over
    // a library file.
    std::ifstream existing(path, std::ios::binary);
    // The bytes are joined lowest first, whatever the machine's own order. A file that is absent
    // or shorter than four bytes fails the read and does not stop the writing.
    unsigned char head[4] = {};
    if (existing.read(reinterpret_cast<char*>(head), 4) &&
        (uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24) ==
            RuleLibraryMagic)
        return false;
    return platform::WriteFileAtomically(path, GradeTableFileBytes());
}

std::string FormatGradeRecordLine(const CGradeTableRecord& record, int p)
{
    const char* prefix = record.kind == 0   ? "P_"
                         : record.kind == 1 ? "G_"
                         : record.kind == 2 ? "F_"
                                            : nullptr;
    if (!prefix)
        return {};
    std::string line = prefix + record.name;
    // Pads or cuts to nine characters so that the values line up: "P_12" becomes "P_12_____", and
    // at most seven characters of the name are shown.
    line.resize(9, '_');
    const std::vector<double>* xs = &record.dx;
    const std::vector<double>* ys = &record.dy;
    // A record of kind 1 is shown by its first point alone, or by its name when it has none.
    if (record.kind == 1) {
        if (record.points.empty())
            return line;
        xs = &record.points[0].x;
        ys = &record.points[0].y;
    }
    // Shows up to four sizes beginning with p. A negative p shortens the range instead of moving
    // it: -2 shows sizes 0 and 1.
    for (int s = std::max(p, 0); s < p + 4 && s < RuleDataSizes().RuleSizeCount; ++s) {
        const double x = std::size_t(s) < xs->size() ? (*xs)[size_t(s)] : 0.0;
        const double y = std::size_t(s) < ys->size() ? (*ys)[size_t(s)] : 0.0;
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%-6.2f %-6.2f    ", x, y);
        line += buffer;
    }
    return line;
}

// Each step is the difference to the neighbour one nearer the base, so only those between the old
// base o and the new base a change. With o = 1 and a = 3, the steps -2, 0, 3, 4 become -2, -3, -4,
// 0.
void RebaseSteps(std::vector<double>& v, int o, int a)
{
    const int n = static_cast<int>(v.size());
    if (a < 0 || a >= n || o < 0 || o >= n)
        return;
    // Both loops walk from the old base towards the new one, so each step is read before it is
    // overwritten. With a equal to o neither changes anything.
    if (a > o)
        for (int s = o; s < a; ++s)
            v[size_t(s)] = -v[size_t(s + 1)];
    else
        for (int s = o; s > a; --s)
            v[size_t(s)] = -v[size_t(s - 1)];
    v[size_t(a)] = 0.0;
}

// The counterpart for absolute positions: 0, 10, 25 with base 1 give the steps -10, 0, 15.
std::vector<double> StepsFromPositions(const std::vector<double>& positions, int base)
{
    const int n = static_cast<int>(positions.size());
    std::vector<double> steps(positions.size(), 0.0);
    // The second test keeps the last entry from reading past the end when base lies beyond the
    // positions.
    for (int c = 0; c < n; ++c)
        if (c < base && c + 1 < n)
            steps[size_t(c)] = positions[size_t(c)] - positions[size_t(c + 1)];
        else if (c > base)
            steps[size_t(c)] = positions[size_t(c)] - positions[size_t(c - 1)];
    return steps;
}

int RebaseGradeTable(int a)
{
    const int o = RuleDataSizes().RuleBaseIndex;
    for (CGradeTableRecord& r : GradeTable().records) {
        // Records of kind 2 keep their values; BuildFromGradeTable likewise passes them to
        // SetDelta with a different flag.
        if (r.kind == 0) {
            RebaseSteps(r.dx, o, a);
            RebaseSteps(r.dy, o, a);
        } else if (r.kind == 1) {
            for (CGradeTablePoint& p : r.points) {
                RebaseSteps(p.x, o, a);
                RebaseSteps(p.y, o, a);
            }
        }
    }
    // Stored as given, so a has to be an index within the sizes.
    RuleDataSizes().RuleBaseIndex = a;
    return a;
}

int FindGradeRecord(const std::string& name)
{
    // Only the first GradeRecordFieldLength characters count, and case does not. Of several
    // matching records the first is found.
    const auto key = [](const std::string& text) {
        std::string k = text.substr(0, GradeRecordFieldLength);
        // tolower is undefined for negative values, which a plain char can hold, hence the cast
        // through unsigned char.
        for (char& c : k)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return k;
    };
    const std::string wanted = key(name);
    const std::vector<CGradeTableRecord>& records = GradeTable().records;
    for (size_t i = 0; i < records.size(); ++i)
        if (key(records[i].name) == wanted)
            return static_cast<int>(i);
    return -1;
}

void DeleteGradeRecord(int index)
{
    CGradeTable& t = GradeTable();
    const int n = static_cast<int>(t.records.size());
    if (index < 0 || index >= n)
        return;
    t.records.erase(t.records.begin() + index);
    if (t.records.empty())
        t.current = -1;
    else if (t.current >= index)
        t.current = std::min(std::max(t.current == index ? index : t.current - 1, 0), n - 2);
}

int CRuleLibrary::BuildFromGradeTable()
{
    const CGradeTable& t = GradeTable();
    sizeNames = t.sizeNames;
    // The library's former rules go first, so after an answer of 0 it holds just the rules built
    // before the record that stopped it.
    rules.clear();
    const int n = static_cast<int>(t.sizeNames.size());
    const int b = RuleDataSizes().RuleBaseIndex;
    for (const CGradeTableRecord& r : t.records) {
        auto rule = std::make_unique<CGradeRule>();
        rule->SetName(r.name);
        if (r.kind == 0 || r.kind == 2) {
            // The rule gets its room for n sizes before SetDelta fills them one by one.
            rule->SetSteps(n, 1);
            for (int s = 0; s < n; ++s)
                rule->SetDelta(0, s, r.dx[size_t(s)], r.dy[size_t(s)], r.kind == 0, b);
        } else if (r.kind == 1) {
            // A record of kind 1 without points cannot become a rule and ends the build.
            if (r.points.empty())
                return 0;
            rule->SetSteps(n, static_cast<int>(r.points.size()));
            for (std::size_t j = 0; j < r.points.size(); ++j)
                for (int s = 0; s < n; ++s)
                    rule->SetDelta(static_cast<int>(j), s, r.points[j].x[size_t(s)], r.points[j].y[size_t(s)],
                                   true, b);
        }
        // The library takes over the rule. A record of another kind arrives here with its name
        // only.
        AddRule(std::move(rule));
    }
    return 1;
}
