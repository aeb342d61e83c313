#pragma once
// The print set-up: fits the pieces to the printer's pages or applies a scale, and fills
// the PrintLayout that pattern printing consumes (the pages grow about the pieces' centre
// to whole pages). The printer dialog chooses where documents go and the paper.

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/output/PatternPrinting.h"
#include "platform/printdialog.h"

class CPrintSetupDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 660;
    static constexpr int FitRadio = 662, ScaleRadio = 663, ScaleEdit = 664;
    static constexpr int PrintedWidthEdit = 665, PrintedHeightEdit = 666;
    static constexpr int PagesAcrossText = 667, PagesDownText = 668;
    static constexpr int CurrentPieceCheck = 669, UnitText = 670, PrinterButton = 671;

    // rulersShown: a ruler is shown, so the pages keep a 1 cm margin for the ruler strips.
    CPrintSetupDlg(PrintLayout& layout, int rulersShown);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    double Scale() const { return scale; }
    double PrintedWidth() const { return printedWidth; }
    double PrintedHeight() const { return printedHeight; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void ReadPageSize();
    void ComputeExtent();
    void Update();
    void SelectFit();
    void SelectScale();
    void PrintedSizeChanged(int from);
    void ShowScale();

    PrintLayout& layout;
    double scale = 1.0;
    double printedWidth = 0.0, printedHeight = 0.0;
    int busy = 0;
    int marginsApplied = 0;
    int rulersShown = 0;
    int piecesOnBoard = 0;  // the extent holds a piece on the board
    double margin = 1.0;
    double usableWidth = 0.0, usableHeight = 0.0;
};

// Where documents go (a folder or an lp queue), the paper and the resolution: the
// platform's printer set-up.
using CPrinterDlg = platform::PrinterSetupDialog;

// 1 when confirmed; the layout is then complete.
int RunPrintSetup(PrintLayout& layout, int rulersShown);
// 1 when the printer was changed.
int RunPrinterDialog();

// The choices of a piece-table print: layout mode, scale, sizes and pieces.
struct CPieceTableChoice {
    int layoutMode = 22682;
    double scale = 1.0;
    int sizeChoice = 22692;
    int pieceChoice = 22694;
};

class CPieceTablePrintDlg : public CInMemoryDialog {
public:
    static constexpr int ScaleEdit = 22686, AllPiecesRadio = 22694;
    explicit CPieceTablePrintDlg(CPieceTableChoice& choice) : choice(choice) {}
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    CPieceTableChoice& choice;
};

// 1 when confirmed.
int RunPieceTableDialog(CPieceTableChoice& choice);
