#include "laymor/dialogs/PrintDialog.h"

#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/OutputCommands.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/WeightsDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/output/PrintPage.h"
#include "laymor/output/ReportOutput.h"
#include "laymor/output/SolutionReport.h"
#include "platform/CallHook.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr int kAppNameString = 10051;

std::string Text(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }

// The format button chosen last, kept while the program runs.
struct PrintFormatChoice {
    int format = IdcPrintSinglePage;
};
PrintFormatChoice& PrintFormat()
{
    static PrintFormatChoice choice;
    return choice;
}
VELMORA_STATE_STRUCT(Tools, PrintFormat);

bool MarkerDefined()
{
    const MarkerState& m = Marker();
    return m.MarkerLength > kTol && m.MarkerWidth > kTol && m.Items.count > 0;
}

bool Checked(platform::Dialog& d, int id) { return d.IsDlgButtonChecked(id) == platform::BST_CHECKED; }

}  // namespace
int& RememberedPrintFormat() { return PrintFormat().format; }

CPrintDlg::CPrintDlg(platform::Window* parent, std::function<std::string()> statusText)
    : platform::Dialog(std::string("PRINT"), parent), m_statusText(std::move(statusText))
{}

void CPrintDlg::ShowPrinter()
{
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    SetDlgItemText(IdcPrintPrinter, printer ? printer->Name() : std::string());
}

bool CPrintDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    ShowPrinter();
    SetDlgItemText(IdcPrintNote, MarkerFile().MarkerDescription);
    const bool m = MarkerDefined();
    EnableDialogItem(*this, IdcPrintMarker, m);
    CheckDlgButton(IdcPrintMarker, m ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // Printing pieces is not offered by this program yet.
    EnableDialogItem(*this, IdcPrintPieces, false);
    EnableDialogItem(*this, IdcPrintReport, m);
    CheckDlgButton(IdcPrintReport, platform::BST_UNCHECKED);
    EnableDialogItem(*this, IdcPrintReportToFile, false);
    CheckDlgButton(IdcPrintReportToFile, platform::BST_UNCHECKED);
    FormatUnitLabel(this, IdcPrintWeightLabel, 0);
    char weight[32];
    std::snprintf(weight, sizeof weight, "%.2f", Weights().WeightPerAreaUnit);
    SetDlgItemText(IdcPrintWeight, weight);
    EnableDialogItem(*this, IdcPrintCurrentPiece, false);
    EnableDialogItem(*this, IdcPrintIntersections, false);
    EnableDialogItem(*this, IdcPrintFixedScale, false);
    for (int id : {int(IdcPrintXDirection), int(IdcPrintContinuous), 2207, 2212})
        EnableDialogItem(*this, id, false);
    CheckDlgButton(IdcPrintHeader, m ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IdcPrintBoundary, m ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (PrintFormat().format == IdcPrintFixedScale)
        PrintFormat().format = IdcPrintSinglePage;
    CheckDlgButton(PrintFormat().format, platform::BST_CHECKED);
    FollowChecks();
    return true;
}

void CPrintDlg::FollowChecks()
{
    const bool marker = Checked(*this, IdcPrintMarker);
    const bool report = Checked(*this, IdcPrintReport);
    for (int id :
         {IdcPrintHeader, IdcPrintBoundary, IdcPrintSinglePage, IdcPrintMultiplePages, IdcPrintFormatGroup})
        EnableDialogItem(*this, id, marker);
    for (int id : {IdcPrintReportToFile, IdcPrintWeightLabel, IdcPrintWeight})
        EnableDialogItem(*this, id, report);
    EnableDialogItem(*this, IdcPrintOptionsGroup, marker || report);
    EnableDialogItem(*this, platform::IDOK, marker || report);
}

bool CPrintDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcPrintMarker:
    case IdcPrintReport: FollowChecks(); return true;
    case IdcPrintSinglePage:
    case IdcPrintMultiplePages: PrintFormat().format = id; return true;
    case IdcPrintSetup:
        platform::RunPrinterSetupDialog(this);
        ShowPrinter();
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CPrintDlg::OnOK()
{
    const std::string caption = Text(kAppNameString, "Laymor");
    const bool report = Checked(*this, IdcPrintReport);
    if (!Checked(*this, IdcPrintMarker)) {
        if (report && PrintReport())
            EndDialog(platform::IDOK);
        return;
    }
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (!printer) {
        platform::ShowMessage(Text(10140, "Printer not configured."), caption,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    MarkerPrintRequest request;
    request.multiPage = Checked(*this, IdcPrintMultiplePages) ? 1 : 0;
    request.boundary = Checked(*this, IdcPrintBoundary) ? 1 : 0;
    if (Checked(*this, IdcPrintHeader)) {
        if (m_statusText)
            request.header.push_back(m_statusText());
        if (const std::string note = GetDlgItemText(IdcPrintNote); !note.empty())
            request.header.push_back(note);
    }
    PrintJob().colorPrinting =
        platform::GetProfileInt(platform::kVelmoraIni, caption, "PrintColor", 0) != 0 ? 1 : 0;
    // A printed report follows the marker in its document; one to a file is written after.
    const bool reportToFile = report && Checked(*this, IdcPrintReportToFile);
    SolutionReportInputs in;
    if (report && !reportToFile) {
        in = ReportInputs();
        request.report = [this, &in] { PrintSolutionReport(in, this); };
    }
    m_pages = PrintMarkerDocument(*printer, request, caption);
    if (m_pages == 0) {
        platform::ShowMessage(Text(10141, "Cannot start print job"), caption,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (reportToFile)
        PrintReport();
    EndDialog(platform::IDOK);
}

SolutionReportInputs CPrintDlg::ReportInputs()
{
    double weight = 0.0;
    if (ReadRealField(*this, IdcPrintWeight, &weight) && weight >= 0.0)
        Weights().WeightPerAreaUnit = weight;
    SolutionReportInputs in;
    in.markerPath = platform::CallHook(OutputHooks().CurrentMarkerPath, std::string());
    in.weightPerAreaUnit = Weights().WeightPerAreaUnit;
    return in;
}

bool CPrintDlg::PrintReport()
{
    const SolutionReportInputs in = ReportInputs();
    ReportValues& r = ReportState();
    if (Checked(*this, IdcPrintReportToFile)) {
        r.toFile = 1;
        const int done = PrintSolutionReport(in, this);
        r.toFile = 0;
        return done != 0;
    }
    r.toFile = 0;
    ReportPrintJob job(Text(kAppNameString, "Laymor"));
    if (!job.Started())
        return false;
    PrintSolutionReport(in, this);
    m_pages += job.Pages();
    return job.End();
}

int RunPrintDialog(platform::Window* parent, std::function<std::string()> statusText)
{
    CPrintDlg dialog(parent, std::move(statusText));
    return dialog.DoModal() == platform::IDOK ? dialog.PrintedPages() : 0;
}

}  // namespace laymor
