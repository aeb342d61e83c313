/*
 * Composes the text entry of the current marker and writes it to an open stream or to the log
 * file. WriteJobLog settles the path and opens the file, WriteJobLogEntry writes to the stream,
 * and FormatJobLogEntry builds the whole text in memory first. The text comes from the
 * program-wide marker state, whose pieces stay locked while it is read. Codes at the start of the
 * lines, fixed column widths and the closing '@' are what the log readers go by, so a change of
 * layout here needs the same change there.
 */
#include "laymor/orders/JobLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <filesystem>
#include <limits>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "platform/HookSlots.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/types.h"

namespace laymor {

namespace {

void LogAppend(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The format attribute on the declaration lets the compiler check the arguments against the
// format. One call adds at most 1023 characters; longer text is cut.
void LogAppend(std::string& out, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a 1500-character result must
    // be held to the 1023 characters really in the buffer. A negative result (format error) adds
    // nothing.
    if (n > 0)
        out.append(line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
}

std::string LogAbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // A path that cannot be resolved is logged as given, and an empty one stays empty.
    return error || path.empty() ? path : absolute.string();
}

// The pieces a style's log lines count: neither blocks nor composites.
bool IsLoggedStylePiece(const PieceRecord* piece)
{
    // The null test must come first: both loops of the entry pass the result of LockedPiece on
    // unchecked.
    return piece != nullptr && !piece->isBlock && !IsComposite(piece);
}

// A text of the entry: a double quote inside it would end a quoted field early, or leave
// a quote open that a reader takes as going on over the lines after it (the finder joins
// such lines into one), so every quote is written as an apostrophe.
std::string QuotedLogField(std::string text)
{
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

// An index outside the style's sizes gives an empty name, which NormalizeLogToken then replaces by
// a number: index 2 is logged as [3].
const char* LogSizeName(const StyleEntry& style, int size)
{
    return size >= 0 && size < style.sizeCount ? style.sizes[size].name : "";
}

}  // namespace

JobLogHooks& JobLogSlots()
{
    static JobLogHooks hooks;
    return hooks;
}

// The test for empty comes after trimming, so a text of blanks alone also takes the number. With
// number -1 it stays empty. "  Rib knit " becomes "Rib_knit".
std::string NormalizeLogToken(const std::string& text, int number)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    std::string token = text.substr(first, last - first);
    if (token.empty() && number >= 0)
        return "[" + std::to_string(number) + "]";
    std::replace_if(token.begin(), token.end(), blank, '_');
    return token;
}

// The details flag only chooses the '!' and adds the tally lines; styles, sizes and pieces are
// written either way.
std::string FormatJobLogEntry(const std::string& markerPath, bool details)
{
    MarkerState& m = Marker();
    const MarkerFileValues& values = MarkerFile();
    const bool garment = m.GarmentEdition == 1;
    // Outside the garment edition lengths are written in millimetres.
    const double unit = garment ? 1.0 : 0.1;
    std::string out = "\r\n\r\n";
    LogAppend(out, "%c  %s \r\n", details ? '!' : '?', LogAbsolutePath(markerPath).c_str());

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LogAppend(out, "-T  %02d.%02d.%02d \r\n", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);

    // Remembers whether the pieces were locked before, so that a caller's own lock survives the
    // unlocking at the end.
    const int wasLocked = LockAllPieces();
    double used = 0.0, width = 0.0, area = 0.0, efficiency = 0.0, cut = 0.0;
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 1);
    // Efficiency comes as a fraction and is written in percent: 0.85 gives 85.0000. Dividing by
    // unit makes a length of 150 into 1500 outside the garment edition. The area is fetched but
    // not written.
    LogAppend(out, "-D  %.4f  %.4f  %.4f  %.4f\r\n", used / unit, width / unit, efficiency * 100.0,
              cut / unit);
    // A count below 1 is taken as one marker. The -N line is left out for a single marker, which
    // the list reader assumes when the line is missing.
    const int markers = std::max(1, static_cast<int>(values.NumberOfMarkers));
    if (markers > 1)
        LogAppend(out, "-N  %d\r\n", markers);
    if (garment) {
        // A fold code outside 0 to 4 is logged as 0, as the list reader has layout names for these
        // five codes only.
        const int fold = m.FoldConfiguration >= 0 && m.FoldConfiguration <= 4 ? m.FoldConfiguration : 0;
        LogAppend(out, "-L  %d  %d  %s\r\n", m.FabricLayers, fold,
                  NormalizeLogToken(values.MarkerMaterialName, -1).c_str());
    }
    if (details && JobLogSlots().TallyLines)
        out += JobLogSlots().TallyLines();

    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(s)];
        LogAppend(out, "\r\n/F  %s\r\n", style.path);
        if (style.name[0] != '\0')
            LogAppend(out, "-F  %s\r\n", QuotedLogField(style.name).c_str());
        if (style.orderNumber != 0)
            LogAppend(out, "-O  %d\r\n", style.orderNumber);
        if (style.materialName[0] != '\0')
            LogAppend(out, "-M  %s\r\n", QuotedLogField(NormalizeLogToken(style.materialName, -1)).c_str());
        // Runs once even for a style without sizes, so every style gets at least one -S line. With
        // fewer than two sizes the pieces are not told apart by size index.
        for (int z = 0; z == 0 || z < style.sizeCount; ++z) {
            int sets = std::numeric_limits<int>::max();
            double placedArea = 0.0, placedPerimeter = 0.0;
            bool matched = false;
            for (int i = 0; i < m.Pieces.count; ++i) {
                const PieceRecord* piece = LockedPiece(i);
                if (!IsLoggedStylePiece(piece) || piece->styleIndex != s ||
                    (style.sizeCount >= 2 && piece->sizeIndex != z))
                    continue;
                matched = true;
                placedArea += piece->placedCount * piece->area;
                placedPerimeter += piece->placedCount * piece->perimeter;
                // The scarcest piece limits the complete sets: 7 placed at 2 per garment give 3, 4
                // placed at 1 give 4, so 3 sets are logged. Quantities below 2 count as 1, which
                // also rules out a division by zero.
                const int perSet = piece->quantityPerGarment < 2 ? 1 : piece->quantityPerGarment;
                sets = std::min(sets, piece->placedCount / perSet);
            }
            // Without a matching piece, sets still holds its huge starting value and must become
            // 0.
            if (!matched || sets < 1)
                sets = 0;
            // Area and perimeter cover all placed copies, also those beyond the complete sets. The
            // numbers after the name start at fixed columns, on which ReadJobLogEntryDetails
            // relies.
            LogAppend(out, "-S  %-8s %6d %11.4f %9.4f\r\n",
                      QuotedLogField(NormalizeLogToken(LogSizeName(style, z), z + 1)).c_str(), sets,
                      placedArea / 10000.0, placedPerimeter / unit);
        }
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* piece = LockedPiece(i);
            if (!IsLoggedStylePiece(piece) || piece->styleIndex != s)
                continue;
            std::string description = piece->description != nullptr ? *piece->description : std::string();
            if (description.size() > 255)
                description.resize(255);
            LogAppend(out, "-P  \"%s\" \"%s\" \"%s\"\r\n", QuotedLogField(piece->name).c_str(),
                      QuotedLogField(piece->code).c_str(), QuotedLogField(description).c_str());
            // The count is multiplied by the number of markers, unlike the sets of the -S lines,
            // while area and perimeter are those of one single piece. The -P line before it keeps
            // the blanks of the names; here they become '_' so that the columns can be split.
            LogAppend(
                out, "-E  %-15s  %-8s %6d %11.4f %9.4f\r\n",
                QuotedLogField(NormalizeLogToken(piece->name, piece->pieceNumber + 1)).c_str(),
                QuotedLogField(NormalizeLogToken(LogSizeName(style, piece->sizeIndex), piece->sizeIndex + 1))
                    .c_str(),
                piece->placedCount * markers, piece->area / 10000.0, piece->perimeter / unit);
        }
    }
    if (!wasLocked)
        UnlockAllPieces();
    // The list reader takes up an entry only when it meets this '@'.
    out += "@\r\n\r\n";
    return out;
}

// A result of 1 means the stream took every byte. The stream is buffered, so a full disk may show
// only when the file is closed.
int WriteJobLogEntry(std::FILE* file, const char* markerPath, int details)
{
    if (file == nullptr)
        return 0;
    const std::string entry = FormatJobLogEntry(markerPath != nullptr ? markerPath : "", details != 0);
    return std::fwrite(entry.data(), 1, entry.size(), file) == entry.size() ? 1 : 0;
}

int WriteJobLog(const char* logPath, int append, const char* markerPath, int details, std::string* problem)
{
    std::string path = logPath != nullptr ? logPath : "";
    if (path.empty())
        path = platform::GetProfileString("velmora.ini", kMarkerSettingsSection, "LOGFile", "job.log");
    // Binary mode keeps the "\r\n" of the entry as it is on every platform. Without append the old
    // contents are lost.
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (file == nullptr && problem != nullptr) {
        *problem = path + ": " + platform::WriteErrorText(errno);
        return 0;
    }
    // Reached only without a problem string. The box is held back while nesting runs or when the
    // marker has no items.
    if (file == nullptr) {
        const MarkerState& m = Marker();
        if (m.NestingBusyState == 0 && m.Items.count > 0)
            platform::ShowMessage("Can not write report to LOG-file", kMarkerSettingsSection,
                                  platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    const int written = WriteJobLogEntry(file, markerPath, details);
    // The file is closed even after a failed write, and closing can itself fail as the buffer is
    // flushed, so both results count.
    const bool closed = std::fclose(file) == 0;
    if (!(closed && written) && problem != nullptr)
        *problem = path + ": " + platform::WriteErrorText(errno);
    return closed && written ? 1 : 0;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::JobLogHooks, JobLog, laymor::JobLogSlots, TallyLines);
