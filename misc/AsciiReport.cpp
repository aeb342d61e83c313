#include "misc/AsciiReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "misc/CLocaleText.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "resources/utility_res/utility_res.h"

namespace {

enum : int {
    IDS_REPORT_CANT_OPEN = 60348,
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
    IDS_REPORT_CR = 60367,
    IDS_REPORT_TAB = 60368,
};

constexpr size_t kMaxLine = 100;       // characters of one input line
constexpr size_t kMaxSeparator = 9;
constexpr size_t kMaxUnitText = 19;
constexpr size_t kMaxFText = 59;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool SameNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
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

char* CopyResource(char* buffer, int id, const char* fallback)
{
    if (!buffer) return buffer;
    std::string text;
    {
        platform::ResourceScope scope(LoadUtilityRes());
        text = platform::LoadResString(id).value_or(std::string());
    }
    if (text.empty()) text = fallback;
    if (text.size() > kMaxSeparator) text.resize(kMaxSeparator);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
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

// One input line: at most kMaxLine characters up to a line feed; a longer line
// goes on as the next one. A carriage return before the line feed is dropped.
bool ReadLine(FILE* in, std::string& line)
{
    line.clear();
    bool any = false;
    while (line.size() < kMaxLine) {
        const int c = std::getc(in);
        if (c == EOF) return any;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            const int next = std::getc(in);
            if (next == '\n') break;
            if (next != EOF) std::ungetc(next, in);
        }
        line += static_cast<char>(c);
    }
    return true;
}

struct PieceRow {
    std::string piece, size;
    int count = 0;
    float area = 0, length = 0;
};

class Report {
public:
    Report(FILE* out, std::string inputPath, ReportUnitFactors units, std::string cr, std::string tab)
        : out_(out), input_(std::move(inputPath)), units_(units), cr_(std::move(cr)), tab_(std::move(tab))
    {
    }

    // Handles one line; false at the line that ends the description.
    bool Line(const std::string& line);
    void Finish() { FlushPieces(); }
    bool Failed() const { return std::ferror(out_) != 0; }

private:
    void Put(const std::string& s) { std::fwrite(s.data(), 1, s.size(), out_); }
    void PutLabel(int id) { Put(Label(id)); }
    static std::string Fixed(float v, int decimals) { return CFormat("%.*f", decimals, static_cast<double>(v)); }
    float Length(float v) const { return static_cast<float>(static_cast<double>(v) / units_.linear); }
    float Area(float v) const { return static_cast<float>(static_cast<double>(v) / units_.square * 10000.0); }

    void FlushPieces();
    void RecordF(char kind, const std::string& line);
    void RecordS(const std::string& line);
    void RecordE(const std::string& line);
    void Statistics(char letter, const std::string& line);

    FILE* out_;
    std::string input_;
    ReportUnitFactors units_;
    std::string cr_, tab_;

    bool detailed_ = false;
    std::string lastInfoName_;
    bool infoChanged_ = false;
    std::string lastPieceName_;
    // The rows of the current piece; the table grows with the piece.
    std::vector<PieceRow> pieces_;
    int sizeRows_ = 0;
    bool statisticsDue_ = true;
};

void Report::FlushPieces()
{
    for (const PieceRow& r : pieces_) {
        Put(r.size + tab_ + " " + std::to_string(r.count) + tab_ + " " + Fixed(r.area, 3) + tab_ + " " +
            Fixed(r.length, 3) + cr_);
    }
    pieces_.clear();
}

void Report::RecordF(char kind, const std::string& line)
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

void Report::RecordS(const std::string& line)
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

void Report::RecordE(const std::string& line)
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

void Report::Statistics(char letter, const std::string& line)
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

bool Report::Line(const std::string& line)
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

// The report goes to a temporary file beside the target and replaces it only
// once complete; appending starts the temporary file with the old report.
class ReportFile {
public:
    explicit ReportFile(std::string path) : path_(std::move(path)) {}
    ~ReportFile()
    {
        if (file_) std::fclose(file_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    FILE* Open(bool append)
    {
        struct stat st {};
        const bool exists = ::stat(path_.c_str(), &st) == 0;
        if (exists && (!S_ISREG(st.st_mode) || ::access(path_.c_str(), W_OK) != 0)) return nullptr;
        std::string temp = path_ + ".XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return nullptr;
        temp_ = temp;
        ::fchmod(fd, exists ? (st.st_mode & 07777) : 0644);
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            return nullptr;
        }
        if (append && exists) {
            FILE* old = std::fopen(path_.c_str(), "rb");
            if (!old) return nullptr;
            char buf[8192];
            size_t n;
            bool ok = true;
            while ((n = std::fread(buf, 1, sizeof buf, old)) > 0)
                ok = ok && std::fwrite(buf, 1, n, file_) == n;
            ok = ok && !std::ferror(old);
            std::fclose(old);
            if (!ok) return nullptr;
        }
        return file_;
    }

    bool Commit()
    {
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        ok = ::fsync(::fileno(file_)) == 0 && ok;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) return false;
        temp_.clear();
        return true;
    }

private:
    std::string path_;
    std::string temp_;
    FILE* file_ = nullptr;
};

}  // namespace

ReportUnitFactors ReadReportUnitFactors()
{
    const std::string linear =
        platform::GetProfileString(platform::kVelmoraIni, "Units", "Linear", "cm", kMaxUnitText);
    const std::string square =
        platform::GetProfileString(platform::kVelmoraIni, "Units", "Square", "meters", kMaxUnitText);
    struct Unit { const char* a; const char* b; double linear, square; };
    static constexpr Unit kUnits[] = {
        {"yard", "yards", 91.44, 8361.2736},
        {"foot", "feet", 30.48, 929.0304},
        {"inch", "inches", 2.54, 6.4516},
        {"meter", "meters", 100.0, 10000.0},
        {"mm", "mm", 0.1, 0.01},
    };
    ReportUnitFactors f;
    for (const Unit& u : kUnits) {
        if (SameNoCase(linear, u.a) || SameNoCase(linear, u.b)) f.linear = u.linear;
        if (SameNoCase(square, u.a) || SameNoCase(square, u.b)) f.square = u.square;
    }
    return f;
}

char* GetTab(char* buffer)
{
    return CopyResource(buffer, IDS_REPORT_TAB, "\t");
}

char* GetCr(char* buffer)
{
    return CopyResource(buffer, IDS_REPORT_CR, "\n");
}

void CheckString(char* text)
{
    if (!text) return;
    const size_t n = std::strlen(text);
    if (n < 2 || text[0] != '"' || text[n - 1] != '"') return;
    std::memmove(text, text + 1, n - 2);
    text[n - 2] = '\0';
}

int ExportToAscii(char* inputPath, char* outputPath, int append)
{
    if (!inputPath || !outputPath) return 0;
    FILE* in = std::fopen(inputPath, "rb");
    if (!in) return 0;
    ReportFile report(outputPath);
    FILE* out = report.Open(append != 0);
    if (!out) {
        std::fclose(in);
        std::string text;
        {
            platform::ResourceScope scope(LoadUtilityRes());
            text = Label(IDS_REPORT_CANT_OPEN);
        }
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, outputPath);
        platform::MessageBox(nullptr, text, "Velmora", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }

    const ReportUnitFactors units = ReadReportUnitFactors();
    char cr[kMaxSeparator + 1], tab[kMaxSeparator + 1];
    GetCr(cr);
    GetTab(tab);

    platform::ResourceScope scope(LoadUtilityRes());
    Report r(out, inputPath, units, cr, tab);
    std::string line;
    while (ReadLine(in, line))
        if (!r.Line(line)) break;
    r.Finish();
    const bool readOk = !std::ferror(in);
    std::fclose(in);
    if (!readOk || r.Failed()) return 0;
    return report.Commit() ? 1 : 0;
}
