/*
 * Turns an input file into a text report: ExportToAscii reads it in bounded lines and hands them
 * to a CAsciiReportWriter along with unit factors from the profile and separators from the
 * resources. Output goes through ReportFile, and only a final Commit puts it in place. A failure
 * on the way returns 0 without that commit, so an earlier report is kept.
 */
#include "misc/AsciiReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "misc/AsciiReportWriter.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/utility_res/utility_res.h"

namespace {

enum : int {
    IDS_REPORT_CANT_OPEN = 60348,
    IDS_REPORT_CR = 60367,
    IDS_REPORT_TAB = 60368,
};

constexpr size_t kMaxLine = 100;  // characters of one input line
// The buffers passed to GetTab and GetCr need one byte more than this, 10 in all, for the
// terminator.
constexpr size_t kMaxSeparator = 9;
constexpr size_t kMaxUnitText = 19;

// Folds only the letters A to Z, whatever the locale. Both texts must also end together, so
// "meter" does not equal "meters".
bool SameNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return i == a.size() && !b[i];
}

// A missing resource and an empty one both give the fallback. The inner block ends the resource
// scope as soon as the text is loaded.
char* CopyResource(char* buffer, int id, const char* fallback)
{
    if (!buffer)
        return buffer;
    std::string text;
    {
        platform::ResourceScope scope(LoadUtilityRes());
        text = platform::LoadResString(id).value_or(std::string());
    }
    if (text.empty())
        text = fallback;
    if (text.size() > kMaxSeparator)
        text.resize(kMaxSeparator);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// One input line: at most kMaxLine characters up to a line feed; a longer line
// goes on as the next one. A carriage return before the line feed is dropped.
bool ReadLine(FILE* in, std::string& line)
{
    line.clear();
    // Tells an empty line from the end of the file: a lone line feed returns true with no text,
    // while an immediate EOF returns false. A last line without a line feed is still delivered.
    bool any = false;
    while (line.size() < kMaxLine) {
        const int c = std::getc(in);
        if (c == EOF)
            return any;
        any = true;
        if (c == '\n')
            break;
        if (c == '\r') {
            // Only a carriage return directly before a line feed is dropped. Otherwise the byte
            // read ahead goes back to the stream and the carriage return stays in the line.
            const int next = std::getc(in);
            if (next == '\n')
                break;
            if (next != EOF)
                std::ungetc(next, in);
        }
        line += static_cast<char>(c);
    }
    return true;
}

// The report goes to a temporary file beside the target and replaces it only
// once complete; appending starts the temporary file with the old report.
class ReportFile {
public:
    explicit ReportFile(std::string path) : m_path(std::move(path)) {}

    FILE* Open(bool append)
    {
        struct stat st {};
        const bool exists = ::stat(m_path.c_str(), &st) == 0;
        // Directories, devices and files without write permission are refused before a temporary
        // file is created.
        if (exists && (!S_ISREG(st.st_mode) || ::access(m_path.c_str(), W_OK) != 0))
            return nullptr;
        // The stream is held through m_save, so ExportToAscii writes to it but does not close it.
        FILE* file = m_save.emplace(m_path).Stream();
        if (!file)
            return nullptr;
        if (append && exists) {
            FILE* old = std::fopen(m_path.c_str(), "rb");
            if (!old)
                return nullptr;
            char buf[8192];
            size_t n;
            bool ok = true;
            while ((n = std::fread(buf, 1, sizeof buf, old)) > 0)
                ok = ok && std::fwrite(buf, 1, n, file) == n;
            // fread returns 0 both at the end and on an error, so ferror has to decide whether the
            // old report was copied whole.
            ok = ok && !std::ferror(old);
            std::fclose(old);
            if (!ok)
                return nullptr;
        }
        return file;
    }

    // Also false when Open gave up before it created m_save.
    bool Commit() { return m_save && m_save->Commit(); }

private:
    std::string m_path;
    std::optional<platform::AtomicFile> m_save;
};

}  // namespace

ReportUnitFactors ReadReportUnitFactors()
{
    const std::string linear =
        platform::GetProfileString(platform::kVelmoraIni, "Units", "Linear", "cm", kMaxUnitText);
    const std::string square =
        platform::GetProfileString(platform::kVelmoraIni, "Units", "Square", "meters", kMaxUnitText);
    struct Unit {
        const char* a;
        const char* b;
        double linear, square;
    };
    static constexpr Unit kUnits[] = {
        {"yard", "yards", 91.44, 8361.2736},
        {"foot", "feet", 30.48, 929.0304},
        {"inch", "inches", 2.54, 6.4516},
        {"meter", "meters", 100.0, 10000.0},
        {"mm", "mm", 0.1, 0.01},
    };
    // A setting that matches no row keeps the factor 1.0, which is how the default "cm" works. The
    // two settings are matched separately: with "inches" as the linear unit, 254 cm becomes 254 /
    // 2.54 = 100.
    ReportUnitFactors f;
    for (const Unit& u : kUnits) {
        if (SameNoCase(linear, u.a) || SameNoCase(linear, u.b))
            f.linear = u.linear;
        if (SameNoCase(square, u.a) || SameNoCase(square, u.b))
            f.square = u.square;
    }
    return f;
}

char* GetTab(char* buffer) { return CopyResource(buffer, IDS_REPORT_TAB, "\t"); }

char* GetCr(char* buffer) { return CopyResource(buffer, IDS_REPORT_CR, "\n"); }

void CheckString(char* text)
{
    if (!text)
        return;
    const size_t n = std::strlen(text);
    if (n < 2 || text[0] != '"' || text[n - 1] != '"')
        return;
    // Source and target overlap, which memmove allows and memcpy does not. For a text of just two
    // quotes nothing moves and the result is empty.
    std::memmove(text, text + 1, n - 2);
    text[n - 2] = '\0';
}

int ExportToAscii(char* inputPath, char* outputPath, int append)
{
    if (!inputPath || !outputPath)
        return 0;
    // The input is opened first, so an unreadable one returns 0 before a temporary file or a
    // message appears.
    FILE* in = std::fopen(inputPath, "rb");
    if (!in)
        return 0;
    ReportFile report(outputPath);
    FILE* out = report.Open(append != 0);
    if (!out) {
        std::fclose(in);
        std::string text;
        {
            platform::ResourceScope scope(LoadUtilityRes());
            text = platform::LoadResString(IDS_REPORT_CANT_OPEN).value_or(std::string());
        }
        // The path is inserted as plain text, not through a format call, so a percent sign in it
        // has no effect.
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, outputPath);
        platform::ShowMessage(text, "Velmora", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }

    const ReportUnitFactors units = ReadReportUnitFactors();
    char cr[kMaxSeparator + 1], tab[kMaxSeparator + 1];
    GetCr(cr);
    GetTab(tab);

    platform::ResourceScope scope(LoadUtilityRes());
    CAsciiReportWriter r(out, inputPath, units, cr, tab);
    std::string line;
    // The writer can end the reading early by returning false; Finish runs in either case.
    while (ReadLine(in, line))
        if (!r.Line(line))
            break;
    r.Finish();
    // ReadLine stops alike at the end and on a read error, so the error flag must be taken before
    // fclose ends the stream.
    const bool readOk = !std::ferror(in);
    std::fclose(in);
    if (!readOk || r.Failed())
        return 0;
    return report.Commit() ? 1 : 0;
}
