/*
 * Lists the entries of a job log, totals them, shows one entry in detail and prints both views.
 * The list dialog reads the log into text lines, and all its actions work on those lines, or on
 * the selected ones when there is a selection. The detail dialog gets the log path, an entry
 * index, the column labels and the list line from it, and reads the entry's styles itself.
 * Printing goes through the shared report state, whose page, frame and line values must be set
 * after the print job has started and before anything is drawn.
 */
#include "laymor/dialogs/SolutionReportsDialog.h"

#include <algorithm>
#include <ctime>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/orders/JobLogList.h"
#include "laymor/output/ReportOutput.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr int kAppNameString = 10051;
constexpr int kNoLogString = 10057;
constexpr int kOpenLogString = 10201;
constexpr int kListWidth = 77;

// The fallback stands in when the resource string is missing, so messages and titles still have a
// text.
std::string Text(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }
// Serves as message caption and print job name, and also as the profile section of the LOGFile
// key. A changed string would therefore lose sight of the stored log path.
std::string Caption() { return Text(kAppNameString, "Laymor"); }

// The names are in the order of the unit codes, which start at 1: code 3 reads names[2], "inch".
// Codes outside 1 to 6 give "cm".
const char* UnitName()
{
    static const char* const names[] = {"mm", "cm", "inch", "foot", "yard", "m"};
    const int u = Units().LinearUnit;
    return u >= 1 && u <= 6 ? names[u - 1] : "cm";
}

}  // namespace

CSolutionReportsDlg::CSolutionReportsDlg(platform::Window* parent)
    : platform::Dialog(std::string("LOG"), parent)
{}

bool CSolutionReportsDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // The bare title must be kept before Load runs, because Load appends the path to it. Later
    // loads start again from this text, so paths don't pile up.
    m_title = GetWindowText();
    SetDlgItemText(IdcLogUnit, std::string("(") + UnitName() + ")");
    // There is nothing to store until another file has been browsed to.
    EnableDialogItem(*this, IdcLogSetDefault, false);
    m_path = platform::GetProfileString(platform::kVelmoraIni, Caption(), "LOGFile", "");
    Load();
    return true;
}

// Reads the log at m_path and brings the list, buttons and title in line with it. The totals are
// cleared first because they belong to the lines shown before.
void CSolutionReportsDlg::Load()
{
    SetDlgItemText(IdcLogEfficiency, "");
    SetDlgItemText(IdcLogPlies, "");
    const JobLogListing listing = ReadJobLogList(m_path, Marker().GarmentEdition != 0, GetLinearUnitFactor());
    m_lines = listing.lines;
    m_dropped = listing.dropped;
    if (platform::Window* list = GetDlgItem(IdcLogList))
        list->SetItems(m_lines);
    if (!listing.readable) {
        platform::ShowMessage(Text(kNoLogString, "LOG-section wasn't found"), Caption(),
                              platform::MB_OK | platform::MB_ICONWARNING);
        for (int id : {int(IdcLogTotal), int(IdcLogPrint)})
            EnableDialogItem(*this, id, false);
        return;
    }
    const bool any = !m_lines.empty();
    EnableDialogItem(*this, IdcLogTotal, any);
    EnableDialogItem(*this, IdcLogPrint, any);
    // Lines and entries match one to one only while no entry was left out.
    EnableDialogItem(*this, IdcLogDetails, any && m_dropped == 0);
    if (m_title.size() < 55) {
        // The end of the path is kept, since it holds the file name: a title of 20 characters
        // leaves room for 36, and a path of 50 loses its first 14. With 55 characters or more the
        // title stays as it is.
        const std::size_t room = 56 - m_title.size();
        const std::string tail = m_path.size() > room ? m_path.substr(m_path.size() - room) : m_path;
        SetWindowText(m_title + " - " + tail);
    }
}

// An empty selection means the whole list, so totals and printing work without selecting anything.
// Indices outside the lines are skipped.
std::vector<std::string> CSolutionReportsDlg::ChosenLines() const
{
    std::vector<std::string> chosen;
    if (const platform::Window* list = GetDlgItem(IdcLogList))
        for (int i : list->GetSelItems())
            if (i >= 0 && i < static_cast<int>(m_lines.size()))
                chosen.push_back(m_lines[static_cast<std::size_t>(i)]);
    return chosen.empty() ? m_lines : chosen;
}

bool CSolutionReportsDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcLogList:
        // The totals describe the earlier selection, so they are emptied. PrintList also takes a
        // filled efficiency field as the sign to print a total row.
        if (code == platform::LBN_SELCHANGE) {
            SetDlgItemText(IdcLogEfficiency, "");
            SetDlgItemText(IdcLogPlies, "");
        }
        if (code == platform::LBN_DBLCLK)
            ShowDetails();
        return true;
    case IdcLogDetails: ShowDetails(); return true;
    case IdcLogTotal: {
        std::string efficiency, plies;
        // The total stays in the two fields until the selection changes or a log is loaded.
        JobLogTotal(ChosenLines(), &efficiency, &plies);
        SetDlgItemText(IdcLogEfficiency, efficiency);
        SetDlgItemText(IdcLogPlies, plies);
        return true;
    }
    case IdcLogBrowse: {
        platform::FileDialog dialog(true, "log", m_path.c_str(), platform::OFN_HIDEREADONLY,
                                    "LOG files (*.log)|*.log|All files (*.*)|*.*||", this);
        dialog.m_ofn.title = Text(kOpenLogString, "Open LOG file");
        // Cancelling or an empty name keeps the present log and leaves the default button alone.
        if (dialog.DoModal() == platform::IDOK && !dialog.GetPathName().empty()) {
            m_path = dialog.GetPathName();
            EnableDialogItem(*this, IdcLogSetDefault, true);
            Load();
        }
        return true;
    }
    case IdcLogSetDefault:
        // Writes the key that OnInitDialog reads, so this log is loaded at the next opening.
        if (!m_path.empty())
            platform::WriteProfileString(platform::kVelmoraIni, Caption(), "LOGFile", m_path);
        EnableDialogItem(*this, IdcLogSetDefault, false);
        return true;
    case IdcLogPrint: PrintList(); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CSolutionReportsDlg::ShowDetails()
{
    const platform::Window* details = GetDlgItem(IdcLogDetails);
    // A double click gets here without the button, so the button's own state is checked too. With
    // entries left out, a row number would no longer name the right entry of the log.
    if (m_lines.empty() || m_dropped > 0 || (details != nullptr && !details->IsWindowEnabled()))
        return;
    int entry = 0;
    if (const platform::Window* list = GetDlgItem(IdcLogList))
        if (const std::vector<int> chosen = list->GetSelItems(); !chosen.empty())
            entry = chosen.front();
    // The first selected row is shown, or row 0 without a selection, and the clamp keeps the index
    // inside m_lines.
    entry = std::clamp(entry, 0, static_cast<int>(m_lines.size()) - 1);
    std::vector<std::string> labels;
    // The order matters: Date, Length, Width, unit, Plies, Eff., Layout is what the detail dialog
    // expects. Each label is cut to nine characters.
    for (int id : {4209, 4210, 4213, 4211, 4215, 4214, 4212})
        labels.push_back(GetDlgItemText(id).substr(0, 9));
    CReportDetailDlg dialog(this, m_path, entry, labels, m_lines[static_cast<std::size_t>(entry)]);
    dialog.DoModal();
}

CReportDetailDlg::CReportDetailDlg(platform::Window* parent, std::string logPath, int entry,
                                   std::vector<std::string> labels, std::string line)
    : platform::Dialog(std::string("LOG_DETAILS"), parent), m_path(std::move(logPath)), m_entry(entry),
      m_labels(std::move(labels)), m_line(std::move(line))
{}

bool CReportDetailDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // Date, Length, Width, unit, Plies, Eff., Layout.
    const int labelIds[] = {4256, 4254, 4258, 4259, 4260, 4261, 4262};
    for (std::size_t i = 0; i < m_labels.size() && i < 7; ++i)
        SetDlgItemText(labelIds[i], m_labels[i]);
    // The first 23 characters of the list line stand before the date column and are left out here.
    // A line of 23 characters or fewer leaves the field empty.
    SetDlgItemText(IdcDetailValues, m_line.size() > 23 ? m_line.substr(23) : std::string());
    FormatUnitLabel(this, IdcDetailAreaUnit, 0);
    FormatUnitLabel(this, IdcDetailPerimeterUnit, 1);
    const JobLogEntryDetails details = ReadJobLogEntryDetails(m_path, m_entry, Marker().GarmentEdition != 0,
                                                              GetLinearUnitFactor(), GetAreaUnitFactor());
    // An entry without a title keeps the caption of the dialog template.
    if (!details.title.empty())
        SetWindowText(details.title);
    m_styles = details.styles;
    std::vector<std::string> paths;
    for (const JobLogStyleDetails& s : m_styles)
        paths.push_back(s.path);
    if (platform::Window* combo = GetDlgItem(IdcDetailStyle)) {
        combo->SetItems(paths);
        // An index of -1 leaves the box without a selection when the entry has no styles. The box
        // is enabled only when there is a choice between at least two.
        combo->SetCurSel(paths.empty() ? -1 : 0);
        combo->EnableWindow(paths.size() > 1);
    }
    EnableDialogItem(*this, IdcDetailPrintAll, m_styles.size() > 1);
    EnableDialogItem(*this, IdcDetailPrint, !m_styles.empty());
    if (!m_styles.empty())
        ShowStyle(0);
    return true;
}

// Fills the material, sizes and pieces from the styles already read. The range check also covers
// the -1 of a combo box without a selection.
void CReportDetailDlg::ShowStyle(int index)
{
    if (index < 0 || index >= static_cast<int>(m_styles.size()))
        return;
    const JobLogStyleDetails& s = m_styles[static_cast<std::size_t>(index)];
    SetDlgItemText(IdcDetailMaterial, s.material);
    if (platform::Window* list = GetDlgItem(IdcDetailSizes))
        list->SetItems(s.sizes);
    if (platform::Window* list = GetDlgItem(IdcDetailPieces))
        list->SetItems(s.pieces);
}

bool CReportDetailDlg::OnCommand(int id, int code)
{
    if (id == IdcDetailStyle) {
        if (code == platform::CBN_SELCHANGE)
            ShowStyle(GetDlgItem(IdcDetailStyle)->GetCurSel());
        return true;
    }
    if (id == IdcDetailPrint) {
        const platform::Window* combo = GetDlgItem(IdcDetailStyle);
        // A missing box or selection falls back to style 0. PrintStyles skips that index if there
        // are no styles.
        PrintStyles({combo != nullptr ? std::max(combo->GetCurSel(), 0) : 0});
        return true;
    }
    if (id == IdcDetailPrintAll) {
        std::vector<int> all(m_styles.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        PrintStyles(all);
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

// Prints the chosen lines in a frame 77 columns wide, with title, date and column labels at the
// head. The variable top holds the height where the frame starts on the current page, so that its
// sides can be drawn once the page is full or the list ends.
void CSolutionReportsDlg::PrintList()
{
    ReportPrintJob job(Caption());
    if (!job.Started())
        return;
    ReportValues& r = ReportState();
    // The report state is shared with the other printouts, so values left by an earlier one are
    // overwritten.
    r.pageNumber = 1;
    r.framed = 0;
    const int w = kListWidth, right = FrameRight(w);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[48];
    // Day, month and two-digit year. Months count from 0 in tm, so 5 March 2001 gives "05.03.01".
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
    r.line = 1;
    int top = LineTop(r.line);
    ReportHRule(2, right, top);
    ReportHRule(2, right, top + 2);
    const std::string title = m_title;
    // Centred in the 59 columns left of the date: a title of 19 characters starts at column 20.
    // Longer titles start at column 0.
    ReportText(title, title.size() < 59 ? static_cast<int>((59 - title.size()) / 2) : 0, w);
    ReportText(date, 60, w);
    ++r.line;
    ReportHRule(2, right, LineTop(r.line));
    // A unit label of six or more characters starts one column earlier, at 38 instead of 39.
    const bool wideUnit = GetDlgItemText(4211).size() >= 6;
    const struct {
        int id, column, rtlEnd;
    } labels[] = {{4203, 0, 15},  {4209, 23, 31}, {4210, 32, 38}, {4211, wideUnit ? 38 : 39, 44},
                  {4213, 46, 49}, {4215, 55, 60}, {4214, 62, 66}, {4212, 68, 75}};
    for (const auto& l : labels) {
        // The layout column is printed in the garment edition only.
        if (l.id == 4212 && !Marker().GarmentEdition)
            continue;
        const std::string text = GetDlgItemText(l.id);
        const int rtl = r.rtl;
        // Right-to-left mode is switched off while a label is drawn, as its column is already
        // worked out here: a label of six characters ending at 38 starts at 32. The mode is put
        // back for the texts that follow.
        r.rtl = 0;
        ReportText(text, rtl ? l.rtlEnd - static_cast<int>(text.size()) : l.column, w);
        r.rtl = rtl;
    }
    ++r.line;
    ReportHRule(2, right, LineTop(r.line));
    const std::vector<std::string> lines = ChosenLines();
    for (const std::string& line : lines) {
        if (r.line >= r.linesPerPage - 3) {
            r.framed = 1;
            // The frame is closed on the old page before the new one is taken. A dotted rule at
            // the foot and another at the next head mark that the table continues.
            ReportVRules(2, right, top, LineTop(r.line));
            ReportDottedRule(2, right, LineTop(r.line));
            if (!ReportNewPage(w))
                break;
            // On the new page the frame starts half a line down, so the sides drawn later must be
            // measured from here.
            top = r.lineHeight / 2;
            ReportDottedRule(2, right, top);
        }
        if (r.printerDc != nullptr)
            r.printerDc->TextOut({5, r.line * r.lineHeight}, line);
        ++r.line;
    }
    // Printed only if Total was pressed and its result still stands. The sums are taken again from
    // the very lines printed above.
    if (!GetDlgItemText(IdcLogEfficiency).empty()) {
        ReportHRule(2, right, LineTop(r.line));
        ReportText(GetDlgItemText(IdcLogTotal), r.rtl ? 67 : 32, w);
        const JobLogSums sums = SumJobLogLines(lines);
        char total[64];
        // The efficiency is an average weighted by area: a weighted sum of 1700 over an area of 20
        // gives 85.0. An area below 0.1 prints 0.0 and avoids dividing by zero.
        std::snprintf(total, sizeof total, "%8lu %8.1f ", sums.plies,
                      sums.area < 0.1 ? 0.0 : sums.weighted / sums.area);
        ReportText(total, 49, w);
        ++r.line;
    }
    const int bottom = LineTop(r.line);
    ReportHRule(2, right, bottom);
    ReportHRule(2, right, bottom + 2);
    ReportVRules(2, right, top, bottom + 2);
    job.End();
}

// Prints for each given style a framed heading block and then its sizes and pieces as two tables,
// breaking pages as needed. Indices outside m_styles are skipped.
void CReportDetailDlg::PrintStyles(const std::vector<int>& styles)
{
    ReportPrintJob job(Caption());
    if (!job.Started())
        return;
    ReportValues& r = ReportState();
    r.pageNumber = 1;
    r.framed = 0;
    r.line = 1;
    const int w = 70, right = FrameRight(w);
    // A page is taken when fewer lines than needed are left; the frames drawn so far close
    // with a dotted cut.
    int frameTop = -1, frameLeft = 0, frameRight = 0;
    const auto breakIfShort = [&](int needed) {
        if (r.linesPerPage - r.line >= needed)
            return;
        if (frameTop >= 0) {
            ReportVRules(frameLeft, frameRight, frameTop, LineTop(r.line));
            ReportDottedRule(frameLeft, frameRight, LineTop(r.line));
        }
        ReportNewPage(71);
        r.line = 1;
        if (frameTop >= 0) {
            frameTop = r.lineHeight / 2;
            ReportDottedRule(frameLeft, frameRight, frameTop);
        }
    };
    // Turns a column into a horizontal position: with characters 10 wide, column 2 lies at 25.
    const auto at = [&](int column) { return column * r.charWidth + 5; };
    // Draws on the current line without moving on, so several texts can share a line and the
    // caller advances r.line.
    const auto text = [&](const std::string& t, int column) {
        if (r.printerDc != nullptr)
            r.printerDc->TextOut({at(column), r.line * r.lineHeight}, t);
    };
    bool first = true;
    for (int index : styles) {
        if (index < 0 || index >= static_cast<int>(m_styles.size()))
            continue;
        const JobLogStyleDetails& s = m_styles[static_cast<std::size_t>(index)];
        // One line is left between two styles, but none before the first one printed.
        if (!first)
            ++r.line;
        first = false;
        // The heading takes five lines and the table after it asks for four, so nine keep the
        // heading on one page with the start of the sizes.
        breakIfShort(9);
        const int top = LineTop(r.line);
        ReportHRule(2, right, top);
        ReportDateAndUnits(1, w);
        const std::string title = GetWindowText();
        text(title, title.size() < 70 ? static_cast<int>((70 - title.size()) / 2) : 0);
        ++r.line;
        ReportHRule(2, right, LineTop(r.line));
        const bool wideUnit = m_labels.size() > 3 && m_labels[3].size() >= 6;
        // Columns in printing order, where the unit stands between length and width. As in the
        // list, a long unit label starts one column earlier.
        const int columns[] = {2, 11, wideUnit ? 17 : 18, 25, 34, 41, 47};
        // Date, Length, unit, Width, Plies, Eff., Layout from the labels handed over (Date,
        // Length, Width, unit, Plies, Eff., Layout).
        const int order[] = {0, 1, 3, 2, 4, 5, 6};
        // For i = 2 the order gives label 3, the unit, which goes to column 17 or 18. Labels that
        // were not handed over are left out.
        for (int i = 0; i < 7; ++i)
            if (order[i] < static_cast<int>(m_labels.size()))
                text(m_labels[static_cast<std::size_t>(order[i])], columns[i]);
        ++r.line;
        ReportHRule(2, right, LineTop(r.line));
        // The values are cut as in the dialog, so that they start with the date and stand under
        // the labels.
        text(m_line.size() > 23 ? m_line.substr(23) : std::string(), 2);
        ++r.line;
        text(s.path, 2);
        ++r.line;
        const std::string material = GetDlgItemText(4252);
        text(material, 2);
        // The material follows its label after a gap of four: a label of eight characters puts it
        // at column 14.
        text(s.material, 2 + static_cast<int>(material.size()) + 4);
        ++r.line;
        ReportFrameSides(2, right, top, LineTop(r.line));
        // Prints one framed table with a header line. The page check comes before frameTop is set,
        // so a break at this point doesn't continue a frame that has not begun.
        const auto table = [&](int left, int rightColumn, int column, const std::string& header,
                               const std::vector<std::string>& rows) {
            breakIfShort(4);
            frameLeft = left * r.charWidth + 5;
            frameRight = rightColumn * r.charWidth + 5;
            frameTop = LineTop(r.line);
            ReportHRule(frameLeft, frameRight, frameTop);
            text(header, column);
            ++r.line;
            ReportHRule(frameLeft, frameRight, LineTop(r.line));
            for (const std::string& row : rows) {
                // Checked before each row, while the frame is open, so a long table is cut and
                // carried on over the pages. This may change frameTop, which is why the sides
                // below use its value after the loop.
                breakIfShort(2);
                text(row, column);
                ++r.line;
            }
            ReportFrameSides(frameLeft, frameRight, frameTop, LineTop(r.line));
            // Marks the table as closed. Otherwise the next page break would draw its sides once
            // more.
            frameTop = -1;
            ++r.line;
        };
        // Both tables are centred in the 70 columns, as 12 + 58 and 5 + 65 each make 70. Their
        // headers are the dialog's own labels.
        table(12, 58, 15, GetDlgItemText(4250), s.sizes);
        table(5, 65, 6, GetDlgItemText(4251), s.pieces);
    }
    job.End();
}

}  // namespace laymor
