// The "Print" dialog of the File menu (command 71): the printer and its set-up, the marker
// on one page or on pages along its length, with the header lines (the marker's status
// and the note) and the boundary.
#pragma once

#include <functional>
#include <string>

#include "platform/ui.h"

namespace laymor {

struct SolutionReportInputs;
struct MarkerPrintRequest;

enum PrintDialogItem : int {
    IdcPrintPrinter = 4274,
    IdcPrintSetup = 3,
    IdcPrintMarker = 2200,
    IdcPrintPieces = 2201,
    IdcPrintReport = 2202,
    IdcPrintSinglePage = 2203,
    IdcPrintMultiplePages = 2204,
    IdcPrintFixedScale = 2205,
    IdcPrintScaleX = 2207,
    IdcPrintScaleY = 2212,
    IdcPrintScaleLabel = 1424,
    IdcPrintScaleXLabel = 2206,
    IdcPrintScaleYLabel = 2211,
    IdcPrintCurrentPiece = 2209,
    IdcPrintHeader = 1423,
    IdcPrintBoundary = 1422,
    IdcPrintXDirection = 2210,
    IdcPrintWeightLabel = 704,
    IdcPrintWeight = 703,
    IdcPrintContinuous = 4119,
    IdcPrintIntersections = 2208,
    IdcPrintReportToFile = 4591,
    IdcPrintNote = 4446,
    IdcPrintFormatGroup = 20002,
    IdcPrintOptionsGroup = 20009,
};

class CPrintDlg : public platform::Dialog {
public:
    // statusText: the marker's status as the status line shows it, for the header.
    CPrintDlg(platform::Window* parent, std::function<std::string()> statusText);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    // The pages the last OK printed.
    int PrintedPages() const { return m_pages; }

private:
    void ShowPrinter();
    void FollowChecks();
    // The scale fields and the options of the chosen format; without Fixed scale the
    // fields show the scale the fit prints at.
    void FollowFormat();
    // The marker print the dialog's choices ask for (the fixed factors as typed).
    MarkerPrintRequest Request();
    // The solution report without the marker: printed as a document of its own, or to a
    // text file with Report to File ticked. False when it was not produced.
    bool PrintReport();
    // What the solution report reads, with the dialog's weight taken.
    SolutionReportInputs ReportInputs();
    std::function<std::string()> m_statusText;
    platform::Window* m_parent = nullptr;
    std::string m_printerWord;  // the printer label's own connecting word
    int m_pages = 0;
};

// The format button kept for the program's lifetime (Single page at first).
int& RememberedPrintFormat();

int RunPrintDialog(platform::Window* parent, std::function<std::string()> statusText);

}  // namespace laymor
