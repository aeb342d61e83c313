/*
 * Turns a text export, fed in line by line, into labelled rows written to a FILE. Line() lets the
 * second character of a record choose the layout, while Fields cuts the rest into words and
 * numbers. Rows from E records are held in m_pieces and written when another kind of record or a
 * new piece arrives, so Finish() has to follow the last line. Flags, counters and last-seen names
 * carried from one call to the next decide when a table heading is written again.
 */
#include "misc/AsciiReportWriter.h"

#include <utility>

#include "misc/CLocaleText.h"
#include "platform/resources.h"

namespace {

enum : int {
    IDS_REPORT_ENTRY = 60349,
    IDS_REPORT_T = 60350,
    IDS_REPORT_D1 = 60351,
    IDS_REPORT_D2 = 60352,
    IDS_REPORT_D3 = 60353,
    IDS_REPORT_LENGTH = 60362,
    IDS_REPORT_N = 60355,
    IDS_REPORT_L1 = 60356,
    IDS_REPORT_L2 = 60357,
    IDS_REPORT_QUANTITY = 60361,
    IDS_REPORT_CODE1 = 60370,
    IDS_REPORT_CODE2 = 60371,
    IDS_REPORT_CODE3 = 60372,
    IDS_REPORT_CODE4 = 60373,
    IDS_REPORT_CODE_OTHER = 60374,
    IDS_REPORT_SECTION = 60358,
    IDS_REPORT_F = 60364,
    IDS_REPORT_PIECE = 60342,
    IDS_REPORT_PIECE2 = 60343,
    IDS_REPORT_PIECE3 = 60344,
    IDS_REPORT_M = 60335,
    IDS_REPORT_O = 60337,
    IDS_REPORT_B = 60346,
    IDS_REPORT_A = 60363,
    IDS_REPORT_SIZE = 60359,
    IDS_REPORT_COUNT = 60366,
    IDS_REPORT_AREA = 60365,
    IDS_REPORT_STAT1 = 58424,
    IDS_REPORT_STAT2 = 60376,
    IDS_REPORT_STAT4 = 58425,
    IDS_REPORT_V = 28727,
};

constexpr size_t kMaxFText = 59;  // characters of an F record's text

// Compares characters directly, so a byte above 127 can be passed without the cast to unsigned
// char that std::isspace needs.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A string that can't be loaded gives an empty label; the row around it is still written.
std::string Label(int id) { return platform::LoadResString(id).value_or(std::string()); }

// Strips one enclosing pair of quotes. The size test keeps a lone quote, which is both front and
// back, from passing for a pair.
std::string Unquoted(std::string s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

// The fields of a record, read the way "%s %d %f" reads them: once a field is
// missing, it and every later one read as empty or 0.
class Fields {
public:
    // A start past the end is pulled back to it, so a short record reads as one without fields.
    Fields(const std::string& line, size_t start)
        : m_text(line), m_pos(start < line.size() ? start : line.size())
    {}

    std::string Word()
    {
        if (m_failed)
            return std::string();
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
        const size_t b = m_pos;
        while (m_pos < m_text.size() && !IsSpace(m_text[m_pos]))
            ++m_pos;
        // No characters before the end of the text means the field is missing, and the flag makes
        // the later reads come back empty too.
        if (b == m_pos)
            m_failed = true;
        return m_text.substr(b, m_pos - b);
    }
    // A word opening with a quote and not closing it takes the next word with it.
    std::string Quoted()
    {
        std::string w = Word();
        if (w.empty() || w.front() != '"' || (w.size() >= 2 && w.back() == '"'))
            return Unquoted(w);
        // When no second word follows, the failure is undone and the position restored, so the
        // half-quoted word is returned as it stands.
        const size_t keep = m_pos;
        std::string next = Word();
        if (m_failed) {
            m_failed = false;
            m_pos = keep;
            return Unquoted(w);
        }
        return Unquoted(w + " " + next);
    }
    int Int()
    {
        if (m_failed)
            return 0;
        // strtol skips leading blanks and stops at the first character that doesn't fit: "3.5"
        // gives 3 here and leaves ".5" for the next read.
        const char* b = m_text.c_str() + m_pos;
        char* e = nullptr;
        long v = CStrtol(b, &e, 10);
        if (e == b) {
            m_failed = true;
            return 0;
        }
        m_pos += static_cast<size_t>(e - b);
        // long can be wider than int, so the value is clamped before the cast: 3000000000 becomes
        // 2147483647.
        if (v > 2147483647L)
            v = 2147483647L;
        if (v < -2147483647L - 1)
            v = -2147483647L - 1;
        return static_cast<int>(v);
    }
    float Float()
    {
        if (m_failed)
            return 0.0f;
        const char* b = m_text.c_str() + m_pos;
        char* e = nullptr;
        const double v = CStrtod(b, &e);
        if (e == b) {
            m_failed = true;
            return 0.0f;
        }
        m_pos += static_cast<size_t>(e - b);
        return static_cast<float>(v);
    }

private:
    // Only a reference is held, so the line must outlive the Fields object.
    const std::string& m_text;
    size_t m_pos;
    bool m_failed = false;
};

std::string Fixed(float v, int decimals) { return CFormat("%.*f", decimals, static_cast<double>(v)); }

}  // namespace

CAsciiReportWriter::CAsciiReportWriter(FILE* out, std::string inputPath, ReportUnitFactors units,
                                       std::string cr, std::string tab)
    : m_out(out), m_input(std::move(inputPath)), m_units(units), m_cr(std::move(cr)), m_tab(std::move(tab))
{}

float CAsciiReportWriter::Length(float v) const
{
    return static_cast<float>(static_cast<double>(v) / m_units.linear);
}

// Divides by the square factor and scales by 10000: with a factor of 100, 2 becomes 200.
float CAsciiReportWriter::Area(float v) const
{
    return static_cast<float>(static_cast<double>(v) / m_units.square * 10000.0);
}

// Writes the held rows in order of arrival. Clearing them afterwards means a further call, such as
// the one from Finish(), writes nothing twice.
void CAsciiReportWriter::FlushPieces()
{
    for (const PieceRow& r : m_pieces) {
        Put(r.size + m_tab + " " + std::to_string(r.count) + m_tab + " " + Fixed(r.area, 3) + m_tab + " " +
            Fixed(r.length, 3) + m_cr);
    }
    m_pieces.clear();
}

void CAsciiReportWriter::RecordF(char kind, const std::string& line)
{
    if (kind == '-') {
        // The size test comes first because substr throws when its start lies beyond the end, as
        // it would for a two-character line.
        const std::string text = line.size() > 3 ? line.substr(3, kMaxFText) : std::string();
        if (!text.empty())
            Put(Label(IDS_REPORT_F) + m_tab + text + m_cr);
    } else if (kind == '/') {
        Fields f(line, 3);
        // Up to two words are joined before the quotes come off, so "Front side" in quotes loses
        // both of them.
        std::string words = f.Word();
        const std::string second = f.Word();
        if (!second.empty())
            words += " " + second;
        words = Unquoted(words);
        if (m_detailed)
            Put(m_cr + Label(IDS_REPORT_SECTION) + m_tab + words + m_cr);
        else
            Put(m_cr + Label(IDS_REPORT_F) + m_tab + m_input + m_cr);
        m_sizeRows = 0;
    }
    // Forgetting the names makes the next named P or E record count as new, and the statistics
    // heading is due again.
    m_lastInfoName.clear();
    m_lastPieceName.clear();
    m_statisticsDue = true;
}

void CAsciiReportWriter::RecordS(const std::string& line)
{
    std::string size;
    int count = 0;
    float area = 0, length = 0;
    // A blank in column 4 marks a row without a size name: a dash stands in for it and the numbers
    // are read from column 16.
    if (line.size() > 4 && line[4] == ' ') {
        size = "-";
        Fields f(line, 16);
        count = f.Int();
        area = f.Float();
        length = f.Float();
    } else {
        Fields f(line, 4);
        size = f.Quoted();
        count = f.Int();
        area = f.Float();
        length = f.Float();
    }
    length = Length(length);
    area = Area(area);
    // The heading goes above the first row of a run. Records such as T, D, N and L set the counter
    // back to 0, so a run after them gets a new heading.
    if (m_sizeRows == 0) {
        Put(m_cr);
        if (m_detailed)
            Put(Label(IDS_REPORT_SIZE) + m_tab + Label(IDS_REPORT_COUNT) + m_tab + Label(IDS_REPORT_AREA) +
                m_tab + Label(IDS_REPORT_LENGTH) + m_cr);
        else
            Put(Label(IDS_REPORT_SIZE) + m_tab + Label(IDS_REPORT_COUNT) + m_cr);
    }
    if (m_detailed)
        Put(size + m_tab + std::to_string(count) + m_tab + Fixed(area, 6) + m_tab + Fixed(length, 6) + m_cr);
    else
        Put(size + m_tab + std::to_string(count) + m_cr);
    ++m_sizeRows;
}

void CAsciiReportWriter::RecordE(const std::string& line)
{
    PieceRow row;
    Fields f(line, 4);
    row.piece = f.Quoted();
    row.size = f.Quoted();
    row.count = f.Int();
    row.area = f.Float();
    row.length = f.Float();
    const bool newPiece = row.piece != m_lastPieceName;
    m_lastPieceName = row.piece;
    // With a blank in column 4 the record is read again from column 16, this time without a piece
    // name.
    if (line.size() > 4 && line[4] == ' ') {
        row.piece = " ";
        Fields g(line, 16);
        row.size = g.Quoted();
        row.count = g.Int();
        row.area = g.Float();
        row.length = g.Float();
    }
    row.length = Length(row.length);
    row.area = Area(row.area);
    if (newPiece) {
        // The previous piece's rows must go out before the new heading, or they would appear
        // beneath it.
        FlushPieces();
        if (m_detailed)
            Put(Label(IDS_REPORT_PIECE) + m_tab + row.piece + m_cr);
    }
    // Written at once while the rows are still held, so it lands above them. It needs an empty
    // table and a last P record that brought a new name.
    if (m_pieces.empty() && m_infoChanged)
        Put(m_cr + Label(IDS_REPORT_SIZE) + m_tab + Label(IDS_REPORT_QUANTITY) + m_tab +
            Label(IDS_REPORT_AREA) + m_tab + Label(IDS_REPORT_LENGTH) + m_cr);
    m_pieces.push_back(std::move(row));
}

void CAsciiReportWriter::Statistics(char letter, const std::string& line)
{
    Fields f(line, 3);
    // One heading serves all I, J and V rows up to the next F record.
    if (m_statisticsDue) {
        Put(m_cr + Label(IDS_REPORT_STAT1) + m_tab + Label(IDS_REPORT_STAT2) + m_tab +
            Label(IDS_REPORT_QUANTITY) + m_tab + Label(IDS_REPORT_STAT4) + m_cr);
        m_statisticsDue = false;
    }
    if (letter == 'V') {
        const std::string first = f.Word();
        const std::string second = f.Word();
        const int n = f.Int();
        const float v = f.Float();
        Put(Label(IDS_REPORT_V) + first + m_tab + second + m_tab + std::to_string(n) + m_tab + Fixed(v, 2) +
            m_cr);
    } else {
        const std::string word = f.Word();
        const int n = f.Int();
        const float v = f.Float();
        if (letter == 'I')
            Put(m_tab + word + m_tab + std::to_string(n) + m_tab + Fixed(v, 2) + m_cr);
        else
            Put(word + m_tab + m_tab + std::to_string(n) + m_tab + Fixed(v, 2) + m_cr);
    }
    m_sizeRows = 0;
}

bool CAsciiReportWriter::Line(const std::string& line)
{
    if (line.size() >= 3) {
        // The end mark is the whole word End after the first two characters. Returning here skips
        // the flush below, which leaves held rows to Finish().
        Fields f(line, 2);
        if (f.Word() == "End")
            return false;
    }
    if (line.empty())
        return true;
    const char kind = line[0];
    const char letter = line.size() >= 2 ? line[1] : '\0';
    // Any record other than E closes the piece table, so its rows are written before this record's
    // own output. An empty line has already returned and closes nothing.
    if (letter != 'E' && !m_pieces.empty())
        FlushPieces();
    if (kind == '!') {
        // Stays set for the rest of the export. The same line still goes through the switch below.
        m_detailed = true;
        Put(m_cr + Label(IDS_REPORT_ENTRY) + m_tab + m_input + m_cr);
    }

    switch (letter) {
    case 'T': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_T) + m_tab + f.Word() + m_cr);
        m_sizeRows = 0;
        break;
    }
    case 'D': {
        Fields f(line, 3);
        float v[4];
        for (float& x : v)
            x = f.Float();
        // The third value is printed as read; the other three are lengths and are converted.
        v[0] = Length(v[0]);
        v[1] = Length(v[1]);
        v[3] = Length(v[3]);
        const int labels[4] = {IDS_REPORT_D1, IDS_REPORT_D2, IDS_REPORT_D3, IDS_REPORT_LENGTH};
        for (int i = 0; i < 4; ++i)
            Put(Label(labels[i]) + m_tab + " " + Fixed(v[i], 2) + m_cr);
        m_sizeRows = 0;
        break;
    }
    case 'N': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_N) + m_tab + "  " + Fixed(f.Float(), 2) + m_cr);
        m_sizeRows = 0;
        break;
    }
    case 'L': {
        Fields f(line, 3);
        const float n = f.Float();
        const std::string code = Unquoted(f.Word());
        const std::string name = Unquoted(f.Word());
        int codeText = IDS_REPORT_CODE_OTHER;
        // Only the first character counts, so "12" selects the same text as "1". An empty code
        // falls to the default.
        switch (code.empty() ? '\0' : code[0]) {
        case '1': codeText = IDS_REPORT_CODE1; break;
        case '2': codeText = IDS_REPORT_CODE2; break;
        case '3': codeText = IDS_REPORT_CODE3; break;
        case '4': codeText = IDS_REPORT_CODE4; break;
        default: break;
        }
        Put(Label(IDS_REPORT_L1) + m_tab + "  " + Fixed(n, 0) + m_cr);
        Put(Label(IDS_REPORT_L2) + m_tab + Label(codeText) + m_cr);
        Put(Label(IDS_REPORT_QUANTITY) + m_tab + name + m_cr);
        m_sizeRows = 0;
        break;
    }
    case 'F': RecordF(kind, line); break;
    case 'O': {
        Fields f(line, 3);
        // No line end is written, so the next output continues this row.
        Put(Label(IDS_REPORT_O) + m_tab + Unquoted(f.Word()) + m_tab);
        break;
    }
    case 'M': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_M) + m_tab + Unquoted(f.Word()) + m_cr);
        break;
    }
    case 'A':
    case 'B': {
        Fields f(line, 3);
        f.Word();
        const std::string second = Unquoted(f.Word());
        // A writes its row even when the second word is missing; B then writes nothing.
        if (letter == 'A')
            Put(Label(IDS_REPORT_A) + m_tab + second + m_cr);
        else if (!second.empty())
            Put(Label(IDS_REPORT_B) + m_tab + second + m_cr);
        break;
    }
    case 'Q': {
        Fields f(line, 3);
        // Skips the name as a quoted field, so that a name of two words doesn't get in the way of
        // the count.
        f.Quoted();
        Put(Label(IDS_REPORT_QUANTITY) + m_tab + std::to_string(f.Int()) + m_cr);
        break;
    }
    case 'P': {
        Fields f(line, 3);
        // Separate declarators are evaluated from left to right, which keeps the fields in order;
        // as arguments of one call they would have no fixed order.
        const std::string a = f.Quoted(), b = f.Quoted(), c = f.Quoted();
        // Kept in a member because RecordE also uses it, to decide on its size heading.
        m_infoChanged = a != m_lastInfoName;
        if (m_infoChanged) {
            Put(m_cr + Label(IDS_REPORT_PIECE) + m_tab + Label(IDS_REPORT_PIECE2) + m_tab +
                Label(IDS_REPORT_PIECE3) + m_cr);
            Put(a + m_tab + b + m_tab + c + m_cr);
        }
        m_lastInfoName = a;
        break;
    }
    case 'S': RecordS(line); break;
    case 'E': RecordE(line); break;
    case 'I':
    case 'J':
    case 'V': Statistics(letter, line); break;
    default: break;
    }
    return true;
}
