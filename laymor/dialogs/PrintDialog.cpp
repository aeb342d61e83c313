/*
 * Lets the user choose what to print (marker, pieces, report) and how, then runs the print. The
 * check boxes are the state: FollowChecks and FollowFormat derive from them which controls are
 * enabled, and Request turns them into the print request, both for the print itself and for the
 * fitted scale shown beforehand. OnOK picks one of three routes: a copy of the board, a report
 * alone, or a marker document that may carry the report. The chosen format and the weight outlive
 * the dialog in shared state.
 */
#include "laymor/dialogs/PrintDialog.h"

#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/OutputCommands.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/WeightsDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/MarkerPainting.h"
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

// Marker sizes and scale factors must be greater than this to count as more than zero.
constexpr double kTol = 0.001;
constexpr int kAppNameString = 10051;

// Takes the text from the resources, or the given English wording if the string does not load.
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

// A marker can be printed as such only if it has length, width and at least one placed item; a
// sized but empty marker does not count.
bool MarkerDefined()
{
    const MarkerState& m = Marker();
    return m.MarkerLength > kTol && m.MarkerWidth > kTol && m.Items.count > 0;
}

bool Checked(platform::Dialog& d, int id) { return d.IsDlgButtonChecked(id) == platform::BST_CHECKED; }

// Why a marker print did not print: the job never started, or it started and the printer
// did not take the document.
void SayNotPrinted(const std::string& caption)
{
    const std::string text =
        PrintJob().PrintRefused
            ? Text(10146, "The marker was not printed: the printer cannot take the document. Choose another "
                          "with Printer Setup.")
            : Text(10141, "Cannot start print job");
    platform::ShowMessage(text, caption, platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace
// This hands out a reference, so a caller can set the format the next dialog opens with as well as
// read it.
int& RememberedPrintFormat() { return PrintFormat().format; }

CPrintDlg::CPrintDlg(platform::Window* parent, std::function<std::string()> statusText)
    : platform::Dialog(std::string("PRINT"), parent), m_statusText(std::move(statusText)), m_parent(parent)
{}

void CPrintDlg::ShowPrinter()
{
    // The printer's name, the label's own word and its port: a folder printer writes PDF
    // files there; a queue has no port of its own.
    const std::string on = m_printerWord.empty() ? std::string("on") : m_printerWord;
    // Without a default printer the text stays empty and the label is blanked.
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    std::string text;
    if (printer && !printer->folder.empty())
        text = "PDF " + on + " " + printer->folder;
    else if (printer)
        text = printer->Name();
    SetDlgItemText(IdcPrintPrinter, text);
}

bool CPrintDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // The label's word has to be read before ShowPrinter, which overwrites the same control; a
    // later read would return the printer's name instead.
    m_printerWord = GetDlgItemText(IdcPrintPrinter);
    ShowPrinter();
    SetDlgItemText(IdcPrintNote, MarkerFile().MarkerDescription);
    const bool m = MarkerDefined();
    const bool pieces = Marker().Pieces.count > 0;
    const auto check = [this](int id, bool on) {
        CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    };
    // Fabric view mode 1 offers Marker even when none is defined, for the board copy in OnOK. The
    // box then starts unchecked, so the user has to ask for it.
    EnableDialogItem(*this, IdcPrintMarker, m || EffectiveFabricViewMode() == 1);
    check(IdcPrintMarker, m);
    EnableDialogItem(*this, IdcPrintPieces, pieces);
    // Pieces are preselected only as the substitute for a marker that is not defined.
    check(IdcPrintPieces, !m && pieces);
    EnableDialogItem(*this, IdcPrintReport, m);
    check(IdcPrintReport, false);
    check(IdcPrintReportToFile, false);
    FormatUnitLabel(this, IdcPrintWeightLabel, 0);
    char weight[32];
    std::snprintf(weight, sizeof weight, "%.2f", Weights().WeightPerAreaUnit);
    SetDlgItemText(IdcPrintWeight, weight);
    EnableDialogItem(*this, IdcPrintIntersections, m);
    check(IdcPrintIntersections, false);
    check(IdcPrintHeader, m);
    check(IdcPrintBoundary, m);
    EnableDialogItem(*this, IdcPrintCurrentPiece, false);
    // Checking each button against the remembered format leaves one of the three set.
    for (int id : {IdcPrintSinglePage, IdcPrintMultiplePages, IdcPrintFixedScale})
        check(id, id == PrintFormat().format);
    check(IdcPrintXDirection, true);
    check(IdcPrintContinuous, false);
    SetDlgItemText(IdcPrintScaleX, "1");
    SetDlgItemText(IdcPrintScaleY, "1");
    // This comes last because it works from the boxes set above. Unless the scale is fixed, it
    // also replaces the "1" in both scale fields by the fitted scale or a blank.
    FollowChecks();
    return true;
}

// Enables each group of controls by what is checked: marker options need Marker, the formats need
// Marker or Pieces, and the report fields need Report. With none of the three checked, OK itself
// is disabled.
void CPrintDlg::FollowChecks()
{
    const bool marker = Checked(*this, IdcPrintMarker);
    const bool pieces = Checked(*this, IdcPrintPieces);
    const bool report = Checked(*this, IdcPrintReport);
    for (int id : {IdcPrintIntersections, IdcPrintHeader, IdcPrintBoundary})
        EnableDialogItem(*this, id, marker);
    for (int id : {IdcPrintSinglePage, IdcPrintMultiplePages, IdcPrintFixedScale, IdcPrintFormatGroup})
        EnableDialogItem(*this, id, marker || pieces);
    for (int id : {IdcPrintReportToFile, IdcPrintWeightLabel, IdcPrintWeight})
        EnableDialogItem(*this, id, report);
    EnableDialogItem(*this, IdcPrintOptionsGroup, marker || pieces || report);
    EnableDialogItem(*this, platform::IDOK, marker || pieces || report);
    // The scale fields depend on Marker and Pieces as well as on the format, so they are brought
    // up to date after every change of the boxes.
    FollowFormat();
}

void CPrintDlg::FollowFormat()
{
    const bool marker = Checked(*this, IdcPrintMarker);
    const bool pieces = Checked(*this, IdcPrintPieces);
    const bool fixed = Checked(*this, IdcPrintFixedScale);
    for (int id :
         {IdcPrintScaleX, IdcPrintScaleY, IdcPrintScaleLabel, IdcPrintScaleXLabel, IdcPrintScaleYLabel})
        EnableDialogItem(*this, id, (marker || pieces) && fixed);
    // Direction and continuous printing apply to a marker at a fixed scale; pieces alone leave
    // them disabled.
    for (int id : {IdcPrintXDirection, IdcPrintContinuous})
        EnableDialogItem(*this, id, marker && fixed);
    // At a fixed scale the fields belong to the user, so typed values are left alone.
    if (fixed)
        return;
    // The fields tell the scale a fitted marker prints at on the printer.
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    // The request is built from the boxes as they stand now, so the scale shown follows the chosen
    // format. Without a printer or a checked marker it is 0 and both fields go blank; a scale of
    // 0.25 shows as 0.2500.
    const double scale = printer && marker ? MarkerPrintScale(*printer, Request()) : 0.0;
    char text[32] = "";
    if (scale > 0.0)
        std::snprintf(text, sizeof text, "%.4f", scale);
    SetDlgItemText(IdcPrintScaleX, text);
    SetDlgItemText(IdcPrintScaleY, text);
}

bool CPrintDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcPrintPieces:
        // Printing just the current piece can be chosen only while Pieces is checked and a piece
        // is selected.
        EnableDialogItem(*this, IdcPrintCurrentPiece,
                         Checked(*this, IdcPrintPieces) && GetSelectedPieceIndex() >= 0);
        FollowChecks();
        return true;
    case IdcPrintMarker:
    case IdcPrintReport:
    case IdcPrintHeader: FollowChecks(); return true;
    case IdcPrintSinglePage:
    case IdcPrintMultiplePages:
    case IdcPrintFixedScale:
        PrintFormat().format = id;
        // The fields may hold a fitted scale or nothing at this point, so a fixed scale starts
        // from 1.
        if (id == IdcPrintFixedScale) {
            SetDlgItemText(IdcPrintScaleX, "1");
            SetDlgItemText(IdcPrintScaleY, "1");
        }
        FollowFormat();
        return true;
    case IdcPrintSetup:
        platform::RunPrinterSetupDialog(this);
        // The setup may have changed the printer, so both its name and the fitted scale, which
        // depends on it, are worked out again.
        ShowPrinter();
        FollowFormat();
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

// Collects the dialog's choices into one print request. FollowFormat also calls it while the
// dialog is open, so it only reads the controls and must not change settings or show messages.
MarkerPrintRequest CPrintDlg::Request()
{
    MarkerPrintRequest request;
    request.marker = Checked(*this, IdcPrintMarker) && MarkerDefined() ? 1 : 0;
    request.multiPage = Checked(*this, IdcPrintMultiplePages) ? 1 : 0;
    request.fixedScale = Checked(*this, IdcPrintFixedScale) ? 1 : 0;
    request.boundary = Checked(*this, IdcPrintBoundary) ? 1 : 0;
    request.xDirection = Checked(*this, IdcPrintXDirection) ? 1 : 0;
    // A disabled box keeps its check mark, so Continuous counts only together with the fixed
    // scale.
    request.continuous = request.fixedScale && Checked(*this, IdcPrintContinuous) ? 1 : 0;
    // With the other formats the fields show a computed scale, not a choice, so they are not read.
    if (request.fixedScale) {
        ReadRealField(*this, IdcPrintScaleX, &request.scaleX);
        ReadRealField(*this, IdcPrintScaleY, &request.scaleY);
    }
    // The header lines go with a marker only: first the status text, if a source for it was given,
    // then the note unless it is empty.
    if (Checked(*this, IdcPrintHeader) && request.marker) {
        if (m_statusText)
            request.header.push_back(m_statusText());
        if (const std::string note = GetDlgItemText(IdcPrintNote); !note.empty())
            request.header.push_back(note);
    }
    if (Checked(*this, IdcPrintPieces)) {
        const MarkerState& m = Marker();
        const int current = GetSelectedPieceIndex();
        // If no piece is selected any more, the current-piece choice is ignored and the whole
        // table is printed.
        const bool onlyCurrent = Checked(*this, IdcPrintCurrentPiece) && current >= 0;
        for (int i = 0; i < m.Pieces.count; ++i)
            if (!onlyCurrent || i == current)
                request.pieces.push_back(m.Pieces.handles[static_cast<std::size_t>(i)]);
    }
    request.owner = m_parent;
    request.path = platform::CallHook(OutputHooks().CurrentMarkerPath, std::string());
    return request;
}

void CPrintDlg::OnOK()
{
    const std::string caption = Text(kAppNameString, "Laymor");
    const bool report = Checked(*this, IdcPrintReport);
    // The check mark alone is not enough, because Marker can also be checked when no marker is
    // defined; that case takes the board copy below.
    const bool marker = Checked(*this, IdcPrintMarker) && MarkerDefined();
    const bool pieces = Checked(*this, IdcPrintPieces) && Marker().Pieces.count > 0;
    if (!marker && !pieces && Checked(*this, IdcPrintMarker) && m_parent != nullptr) {
        // Marker is offered on a marker not yet defined while the fabric is shown: what the
        // board shows is printed, a hardcopy.
        const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
        if (!printer) {
            platform::ShowMessage(Text(10140, "Printer not configured."), caption,
                                  platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        m_pages = PrintScreenCopy(*printer, *m_parent, caption);
        if (m_pages == 0) {
            SayNotPrinted(caption);
            return;
        }
        EndDialog(platform::IDOK);
        return;
    }
    // With neither a marker nor pieces, a report is all that is left. The dialog closes only if
    // the report was produced, so the user can otherwise change the choices and try again.
    if (!marker && !pieces) {
        if (report && PrintReport())
            EndDialog(platform::IDOK);
        return;
    }
    MarkerPrintRequest request = Request();
    // The test is written as a negation so that a scale that is not a number is refused too, since
    // every comparison with it is false. The limit itself, 0.001, is also refused.
    if (request.fixedScale && !(request.scaleX > kTol && request.scaleY > kTol)) {
        platform::ShowMessage(Text(10350, "The scale factors must be greater than 0."), caption,
                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The conditions run from left to right, so the intersection search is done only for a marker
    // with that box checked, and the question appears only if something was found. Cancel returns
    // to the open dialog.
    if (marker && Checked(*this, IdcPrintIntersections) && DetectIntersections(0, 0, 1) != 0 &&
        platform::ShowMessage(
            Text(10349,
                 "There are Pieces Intersections on the Marker.\nDo you want to Print Marker anyway ?"),
            caption, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDCANCEL)
        return;
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (!printer) {
        platform::ShowMessage(Text(10140, "Printer not configured."), caption,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // A scale that would tile the print over more sheets than any print takes is refused
    // before the job starts, naming the sheets.
    if (const double sheets = FixedScalePrintPages(*printer, request); sheets > kMaxPrintPages) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "At a scale of %g x %g the print would take %.0f pages, more than %.0f: choose a "
                      "smaller scale.",
                      request.scaleX, request.scaleY, sheets, kMaxPrintPages);
        platform::ShowMessage(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The caption does double duty here as the section name under which PrintColor is looked up.
    PrintJob().colorPrinting =
        PrintInColourFor(*printer, platform::GetProfileInt(platform::kVelmoraIni, caption, "PrintColor", 0));
    // A printed report follows the marker in its document; one to a file is written after.
    const bool reportToFile = report && Checked(*this, IdcPrintReportToFile);
    // The inputs are declared outside the block because the report callback captures them by
    // reference; they must live until PrintMarkerDocument has returned.
    SolutionReportInputs in;
    if (report && !reportToFile && marker) {
        in = ReportInputs();
        request.report = [this, &in] { PrintSolutionReport(in, this); };
    }
    m_pages = PrintMarkerDocument(*printer, request, caption);
    // No pages is reported as a failure unless the user aborted the job; a refusal by the printer
    // is reported in either case. After a plain abort the dialog closes without a message.
    if (m_pages == 0 && (PrintJob().PrintRefused || !PrintJob().PrintAborted)) {
        SayNotPrinted(caption);
        return;
    }
    if (reportToFile)
        PrintReport();
    EndDialog(platform::IDOK);
}

// Gathers what the report needs. A weight of 0 or more is also stored in the shared weights, so
// the next dialog opens with it; a negative or unreadable entry leaves the former weight in force.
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
        // The destination is a flag in shared report state, so it is raised for this one call and
        // lowered straight after; left up, it would still mark later reports as going to a file.
        r.toFile = 1;
        const int done = PrintSolutionReport(in, this);
        r.toFile = 0;
        return done != 0;
    }
    r.toFile = 0;
    // A report on paper without a marker needs a print job of its own, and nothing is printed
    // unless that job started.
    ReportPrintJob job(Text(kAppNameString, "Laymor"));
    if (!job.Started())
        return false;
    PrintSolutionReport(in, this);
    // The job's pages are added to the count before End closes it. A report to a file returns
    // earlier and adds none.
    m_pages += job.Pages();
    return job.End();
}

// Returns the number of pages printed, or 0 if the dialog was cancelled. An OK can give 0 as well,
// for instance after the user aborted the job.
int RunPrintDialog(platform::Window* parent, std::function<std::string()> statusText)
{
    CPrintDlg dialog(parent, std::move(statusText));
    return dialog.DoModal() == platform::IDOK ? dialog.PrintedPages() : 0;
}

}  // namespace laymor
