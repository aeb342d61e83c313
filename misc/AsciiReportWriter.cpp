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

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Label(int id)
{
    return platform::LoadResString(id).value_or(std::string());
}

std::string Unquoted(std::string s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// The fields of a record, read the way "%s %d %f" reads them: once a field is
// missing, it and every later one read as empty or 0.
class Fields {
public:
    Fields(const std::string& line, size_t start) : text_(line), pos_(start < line.size() ? start : line.size()) {}

    std::string Word()
    {
        if (failed_) return std::string();
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        const size_t b = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        if (b == pos_) failed_ = true;
        return text_.substr(b, pos_ - b);
    }
    // A word opening with a quote and not closing it takes the next word with it.
    std::string Quoted()
    {
        std::string w = Word();
        if (w.empty() || w.front() != '"' || (w.size() >= 2 && w.back() == '"')) return Unquoted(w);
        const size_t keep = pos_;
        std::string next = Word();
        if (failed_) {
            failed_ = false;
            pos_ = keep;
            return Unquoted(w);
        }
        return Unquoted(w + " " + next);
    }
    int Int()
    {
        if (failed_) return 0;
        const char* b = text_.c_str() + pos_;
        char* e = nullptr;
        long v = CStrtol(b, &e, 10);
        if (e == b) {
            failed_ = true;
            return 0;
        }
        pos_ += static_cast<size_t>(e - b);
        if (v > 2147483647L) v = 2147483647L;
        if (v < -2147483647L - 1) v = -2147483647L - 1;
        return static_cast<int>(v);
    }
    float Float()
    {
        if (failed_) return 0.0f;
        const char* b = text_.c_str() + pos_;
        char* e = nullptr;
        const double v = CStrtod(b, &e);
        if (e == b) {
            failed_ = true;
            return 0.0f;
        }
        pos_ += static_cast<size_t>(e - b);
        return static_cast<float>(v);
    }

private:
    const std::string& text_;
    size_t pos_;
    bool failed_ = false;
};

std::string Fixed(float v, int decimals)
{
    return CFormat("%.*f", decimals, static_cast<double>(v));
}

}  // namespace

CAsciiReportWriter::CAsciiReportWriter(FILE* out, std::string inputPath, ReportUnitFactors units, std::string cr,
                                       std::string tab)
    : out_(out), input_(std::move(inputPath)), units_(units), cr_(std::move(cr)), tab_(std::move(tab))
{
}

float CAsciiReportWriter::Length(float v) const
{
    return static_cast<float>(static_cast<double>(v) / units_.linear);
}

float CAsciiReportWriter::Area(float v) const
{
    return static_cast<float>(static_cast<double>(v) / units_.square * 10000.0);
}

void CAsciiReportWriter::FlushPieces()
{
    for (const PieceRow& r : pieces_) {
        Put(r.size + tab_ + " " + std::to_string(r.count) + tab_ + " " + Fixed(r.area, 3) + tab_ + " " +
            Fixed(r.length, 3) + cr_);
    }
    pieces_.clear();
}

void CAsciiReportWriter::RecordF(char kind, const std::string& line)
{
    if (kind == '-') {
        const std::string text = line.size() > 3 ? line.substr(3, kMaxFText) : std::string();
        if (!text.empty()) Put(Label(IDS_REPORT_F) + tab_ + text + cr_);
    } else if (kind == '/') {
        Fields f(line, 3);
        std::string words = f.Word();
        const std::string second = f.Word();
        if (!second.empty()) words += " " + second;
        words = Unquoted(words);
        if (detailed_)
            Put(cr_ + Label(IDS_REPORT_SECTION) + tab_ + words + cr_);
        else
            Put(cr_ + Label(IDS_REPORT_F) + tab_ + input_ + cr_);
        sizeRows_ = 0;
    }
    lastInfoName_.clear();
    lastPieceName_.clear();
    statisticsDue_ = true;
}

void CAsciiReportWriter::RecordS(const std::string& line)
{
    std::string size;
    int count = 0;
    float area = 0, length = 0;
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
    if (sizeRows_ == 0) {
        Put(cr_);
        if (detailed_)
            Put(Label(IDS_REPORT_SIZE) + tab_ + Label(IDS_REPORT_COUNT) + tab_ + Label(IDS_REPORT_AREA) + tab_ +
                Label(IDS_REPORT_LENGTH) + cr_);
        else
            Put(Label(IDS_REPORT_SIZE) + tab_ + Label(IDS_REPORT_COUNT) + cr_);
    }
    if (detailed_)
        Put(size + tab_ + std::to_string(count) + tab_ + Fixed(area, 6) + tab_ + Fixed(length, 6) + cr_);
    else
        Put(size + tab_ + std::to_string(count) + cr_);
    ++sizeRows_;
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
    const bool newPiece = row.piece != lastPieceName_;
    lastPieceName_ = row.piece;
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
        FlushPieces();
        if (detailed_) Put(Label(IDS_REPORT_PIECE) + tab_ + row.piece + cr_);
    }
    if (pieces_.empty() && infoChanged_)
        Put(cr_ + Label(IDS_REPORT_SIZE) + tab_ + Label(IDS_REPORT_QUANTITY) + tab_ + Label(IDS_REPORT_AREA) +
            tab_ + Label(IDS_REPORT_LENGTH) + cr_);
    pieces_.push_back(std::move(row));
}

void CAsciiReportWriter::Statistics(char letter, const std::string& line)
{
    Fields f(line, 3);
    if (statisticsDue_) {
        Put(cr_ + Label(IDS_REPORT_STAT1) + tab_ + Label(IDS_REPORT_STAT2) + tab_ + Label(IDS_REPORT_QUANTITY) +
            tab_ + Label(IDS_REPORT_STAT4) + cr_);
        statisticsDue_ = false;
    }
    if (letter == 'V') {
        const std::string first = f.Word();
        const std::string second = f.Word();
        const int n = f.Int();
        const float v = f.Float();
        Put(Label(IDS_REPORT_V) + first + tab_ + second + tab_ + std::to_string(n) + tab_ + Fixed(v, 2) + cr_);
    } else {
        const std::string word = f.Word();
        const int n = f.Int();
        const float v = f.Float();
        if (letter == 'I')
            Put(tab_ + word + tab_ + std::to_string(n) + tab_ + Fixed(v, 2) + cr_);
        else
            Put(word + tab_ + tab_ + std::to_string(n) + tab_ + Fixed(v, 2) + cr_);
    }
    sizeRows_ = 0;
}

bool CAsciiReportWriter::Line(const std::string& line)
{
    if (line.size() >= 3) {
        Fields f(line, 2);
        if (f.Word() == "End") return false;
    }
    if (line.empty()) return true;
    const char kind = line[0];
    const char letter = line.size() >= 2 ? line[1] : '\0';
    if (letter != 'E' && !pieces_.empty()) FlushPieces();
    if (kind == '!') {
        detailed_ = true;
        Put(cr_ + Label(IDS_REPORT_ENTRY) + tab_ + input_ + cr_);
    }

    switch (letter) {
    case 'T': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_T) + tab_ + f.Word() + cr_);
        sizeRows_ = 0;
        break;
    }
    case 'D': {
        Fields f(line, 3);
        float v[4];
        for (float& x : v) x = f.Float();
        v[0] = Length(v[0]);
        v[1] = Length(v[1]);
        v[3] = Length(v[3]);
        const int labels[4] = {IDS_REPORT_D1, IDS_REPORT_D2, IDS_REPORT_D3, IDS_REPORT_LENGTH};
        for (int i = 0; i < 4; ++i) Put(Label(labels[i]) + tab_ + " " + Fixed(v[i], 2) + cr_);
        sizeRows_ = 0;
        break;
    }
    case 'N': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_N) + tab_ + "  " + Fixed(f.Float(), 2) + cr_);
        sizeRows_ = 0;
        break;
    }
    case 'L': {
        Fields f(line, 3);
        const float n = f.Float();
        const std::string code = Unquoted(f.Word());
        const std::string name = Unquoted(f.Word());
        int codeText = IDS_REPORT_CODE_OTHER;
        switch (code.empty() ? '\0' : code[0]) {
        case '1': codeText = IDS_REPORT_CODE1; break;
        case '2': codeText = IDS_REPORT_CODE2; break;
        case '3': codeText = IDS_REPORT_CODE3; break;
        case '4': codeText = IDS_REPORT_CODE4; break;
        default: break;
        }
        Put(Label(IDS_REPORT_L1) + tab_ + "  " + Fixed(n, 0) + cr_);
        Put(Label(IDS_REPORT_L2) + tab_ + Label(codeText) + cr_);
        Put(Label(IDS_REPORT_QUANTITY) + tab_ + name + cr_);
        sizeRows_ = 0;
        break;
    }
    case 'F':
        RecordF(kind, line);
        break;
    case 'O': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_O) + tab_ + Unquoted(f.Word()) + tab_);
        break;
    }
    case 'M': {
        Fields f(line, 3);
        Put(Label(IDS_REPORT_M) + tab_ + Unquoted(f.Word()) + cr_);
        break;
    }
    case 'A':
    case 'B': {
        Fields f(line, 3);
        f.Word();
        const std::string second = Unquoted(f.Word());
        if (letter == 'A')
            Put(Label(IDS_REPORT_A) + tab_ + second + cr_);
        else if (!second.empty())
            Put(Label(IDS_REPORT_B) + tab_ + second + cr_);
        break;
    }
    case 'Q': {
        Fields f(line, 3);
        f.Quoted();
        Put(Label(IDS_REPORT_QUANTITY) + tab_ + std::to_string(f.Int()) + cr_);
        break;
    }
    case 'P': {
        Fields f(line, 3);
        const std::string a = f.Quoted(), b = f.Quoted(), c = f.Quoted();
        infoChanged_ = a != lastInfoName_;
        if (infoChanged_) {
            Put(cr_ + Label(IDS_REPORT_PIECE) + tab_ + Label(IDS_REPORT_PIECE2) + tab_ + Label(IDS_REPORT_PIECE3) +
                cr_);
            Put(a + tab_ + b + tab_ + c + cr_);
        }
        lastInfoName_ = a;
        break;
    }
    case 'S':
        RecordS(line);
        break;
    case 'E':
        RecordE(line);
        break;
    case 'I':
    case 'J':
    case 'V':
        Statistics(letter, line);
        break;
    default:
        break;
    }
    return true;
}
