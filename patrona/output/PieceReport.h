#pragma once
// The piece report: one piece with its file, its descriptive fields, a table of area and
// perimeter per size, and tables of its internal features with their lengths. It is
// printed or written to a text file through one small layout layer, the report cursor,
// which writes cells at character columns on numbered lines. On paper a cell is drawn
// at the pixel position of its column and line, pages break with a page number, and
// boxes and rules are drawn; in a text file the cells follow one another with a cell
// separator between them and a line end where a printed line ends.

#include <ctime>
#include <functional>
#include <string>

class Celement;
struct PieceFeatureStats;
namespace platform {
class DC;
}

// Where the report goes and when it is dated, fresh again on the program's reset.
struct CPieceReportState {
    // The local time the report is dated with (a test may fix it; empty: the clock).
    std::function<std::time_t()> ReportClock;
    int ReportToFile = 0;
    std::string ReportFilePath;
};
CPieceReportState& PieceReportState();

// "dd.mm.yyyy   hh:mm:ss" (21 characters).
std::string ReportDateText(std::time_t when);

// A page break of a report on paper: ends the page and starts the next one, giving the DC
// to draw it on (a fill mode's next page is a document of its own) or null when the print
// ended, the report's layout then going on undrawn.
using ReportPageBreak = std::function<platform::DC*()>;

// The report of the piece into a DC (paper) or, without one, as text. The text is
// returned; the DC's pages are started and ended by the caller but for page breaks,
// which call newPage.
std::string WritePieceReport(platform::DC* dc, Celement& piece, const ReportPageBreak& newPage = {});
// The feature tables alone (the text mode), flag 1 with the model report's title.
std::string WriteFeatureTablesText(const PieceFeatureStats& stats, int titleFlag);

// The report of the piece at the index: to the file when path is not empty (written
// whole or not at all; a message when it cannot be written), else on the printer. 1 when
// the report was written or printed; a message says which pages were not printed and why
// when some were not.
int PrintPieceReport(int pieceIndex, const std::string& path);
// The model report: every piece cut (or those of one material, when given) with the total
// area and length per size and the pieces numbered material by material; as text, or into
// a DC as the piece report.
std::string WriteModelReport(platform::DC* dc, const std::string& material,
                             const ReportPageBreak& newPage = {});
// The model report to the file when path is not empty, else on the printer; 1 when done.
int PrintModelReport(const std::string& material, const std::string& path);

void ResetPieceReportState();
