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

std::string Text(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }
std::string Caption() { return Text(kAppNameString, "Laymor"); }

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
    m_title = GetWindowText();
    SetDlgItemText(IdcLogUnit, std::string("(") + UnitName() + ")");
    EnableDialogItem(*this, IdcLogSetDefault, false);
    m_path = platform::GetProfileString(platform::kVelmoraIni, Caption(), "LOGFile", "");
    Load();
    return true;
}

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
        const std::size_t room = 56 - m_title.size();
        const std::string tail = m_path.size() > room ? m_path.substr(m_path.size() - room) : m_path;
        SetWindowText(m_title + " - " + tail);
    }
}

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
        JobLogTotal(ChosenLines(), &efficiency, &plies);
        SetDlgItemText(IdcLogEfficiency, efficiency);
        SetDlgItemText(IdcLogPlies, plies);
        return true;
    }
    case IdcLogBrowse: {
        platform::FileDialog dialog(true, "log", m_path.c_str(), platform::OFN_HIDEREADONLY,
                                    "LOG files (*.log)|*.log|All files (*.*)|*.*||", this);
        dialog.m_ofn.title = Text(kOpenLogString, "Open LOG file");
        if (dialog.DoModal() == platform::IDOK && !dialog.GetPathName().empty()) {
            m_path = dialog.GetPathName();
            EnableDialogItem(*this, IdcLogSetDefault, true);
            Load();
        }
        return true;
    }
    case IdcLogSetDefault:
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
    if (m_lines.empty() || m_dropped > 0 || (details != nullptr && !details->IsWindowEnabled()))
        return;
    int entry = 0;
    if (const platform::Window* list = GetDlgItem(IdcLogList))
        if (const std::vector<int> chosen = list->GetSelItems(); !chosen.empty())
            entry = chosen.front();
    entry = std::clamp(entry, 0, static_cast<int>(m_lines.size()) - 1);
    std::vector<std::string> labels;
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
    SetDlgItemText(IdcDetailValues, m_line.size() > 23 ? m_line.substr(23) : std::string());
    FormatUnitLabel(this, IdcDetailAreaUnit, 0);
    FormatUnitLabel(this, IdcDetailPerimeterUnit, 1);
    const JobLogEntryDetails details = ReadJobLogEntryDetails(m_path, m_entry, Marker().GarmentEdition != 0,
                                                              GetLinearUnitFactor(), GetAreaUnitFactor());
    if (!details.title.empty())
        SetWindowText(details.title);
    m_styles = details.styles;
    std::vector<std::string> paths;
    for (const JobLogStyleDetails& s : m_styles)
        paths.push_back(s.path);
    if (platform::Window* combo = GetDlgItem(IdcDetailStyle)) {
        combo->SetItems(paths);
        combo->SetCurSel(paths.empty() ? -1 : 0);
        combo->EnableWindow(paths.size() > 1);
    }
    // Printing the details is not offered by this program yet.
    EnableDialogItem(*this, IdcDetailPrintAll, false);
    EnableDialogItem(*this, IdcDetailPrint, false);
    if (!m_styles.empty())
        ShowStyle(0);
    return true;
}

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
    return platform::Dialog::OnCommand(id, code);
}

void CSolutionReportsDlg::PrintList()
{
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    std::unique_ptr<platform::PrintDocument> doc =
        printer ? platform::StartPrintDocument(*printer, Caption()) : nullptr;
    if (!doc || !doc->StartPage()) {
        platform::ShowMessage(Text(10141, "Cannot start print job"), Caption(),
                              platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    ReportValues& r = ReportState();
    r.toFile = 0;
    r.pageNumber = 1;
    r.newPage = [&doc] { return doc->EndPage() && doc->StartPage(); };
    StartReportPage(doc->Dc(), printer->WidthPixels(), printer->HeightPixels());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[48];
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
    const std::string title = m_title;
    r.line = 1;
    ReportText(title, title.size() < 59 ? static_cast<int>((59 - title.size()) / 2) : 0, kListWidth);
    ReportText(date, 60, kListWidth);
    r.line += 2;
    const struct {
        int id, column;
    } labels[] = {{4203, 0},  {4209, 23}, {4210, 32}, {4211, 39},
                  {4213, 46}, {4215, 55}, {4214, 62}, {4212, 68}};
    for (const auto& l : labels)
        ReportText(GetDlgItemText(l.id).substr(0, 9), l.column, kListWidth);
    r.line += 2;
    const std::vector<std::string> lines = ChosenLines();
    for (const std::string& line : lines) {
        if (r.line >= r.linesPerPage - 3 && !ReportNewPage(kListWidth))
            break;
        ReportText(line, 0, kListWidth);
        ++r.line;
    }
    const std::string efficiency = GetDlgItemText(IdcLogEfficiency);
    if (!efficiency.empty()) {
        ++r.line;
        ReportText(GetDlgItemText(IdcLogTotal), 32, kListWidth);
        ReportText(GetDlgItemText(IdcLogPlies) + "  " + efficiency, 49, kListWidth);
    }
    r.newPage = nullptr;
    r.printerDc = nullptr;
    if (!doc->EndPage() || !doc->EndDoc())
        platform::ShowMessage(Text(10141, "Cannot start print job"), Caption(),
                              platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace laymor
