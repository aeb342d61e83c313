/*
 * Lets the user choose fonts and the measurement text height, and puts an accepted choice into use
 * at once. A button click selects a font record and its settings key, the platform's font dialog
 * edits a copy, and OK writes the copy back to the record and then to velmora.ini. The piece and
 * measurement fonts are also carried into the shared drawing fonts, after which the pieces on the
 * board are recalculated. Those two records live in the application object, so it must exist
 * before the dialog opens.
 */
#include "patrona/shell/FontsDlg.h"

#include <cstdio>

#include "patrona/dialogs/DialogLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/output/PieceTextFont.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/fontdialog.h"
#include "platform/profile.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

// The texts of pieces and of dimensions are drawn at one size of the font dialog.
constexpr int FixedTextPoints = 10;

// Factor from the height held in memory to the number written to velmora.ini, chosen by the linear
// unit. With unit 3 a height of 0.5 is written as "1.270", with unit 1 as "0.050".
double UnitFactor()
{
    const int unit = LengthUnits().linear;
    return unit == 1 ? 0.1 : unit == 3 ? 2.54 : 1.0;
}

platform::LogFont ToLogFont(const CLogFont& f) { return {f.face, f.height, f.weight, f.italic, f.charSet}; }

void FromLogFont(const platform::LogFont& lf, CLogFont& f)
{
    f.face = lf.face;
    f.height = lf.height;
    f.weight = lf.weight;
    f.italic = lf.italic;
    f.charSet = lf.charSet;
}

// The drawing fonts follow the records, as at start-up.
void ApplyDrawingFonts()
{
    platform::Font& text = PieceTextFont();
    text.face = ProgramWindows().PatternApp->TextFont.face;
    text.height = ProgramWindows().PatternApp->TextFont.height;
    text.weight = ProgramWindows().PatternApp->TextFont.weight;
    text.italic = ProgramWindows().PatternApp->TextFont.italic != 0;
    CMeasureLabelFont& label = MeasureLabelFont();
    label.font.face = ProgramWindows().PatternApp->MeasureFont.face;
    label.font.weight = ProgramWindows().PatternApp->MeasureFont.weight;
    label.font.italic = ProgramWindows().PatternApp->MeasureFont.italic != 0;
    // The label takes its height from the separately kept measurement height, so the height inside
    // the measurement font record plays no part here.
    label.height = ProgramWindows().PatternApp->MeasureTextHeight;
}

void RecalcBoardPieces(int recompute)
{
    // Without a piece array the loop condition fails at once; null entries and pieces off the
    // board are passed over.
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (Celement* piece = pieces->GetAt(i); piece && piece->IsOnBoard())
            piece->Recalc(-1, recompute);
}

// The records of the application object (the dialog runs in the program only).
CLogFont& TextFontRecord() { return ProgramWindows().PatternApp->TextFont; }
CLogFont& MeasureFontRecord() { return ProgramWindows().PatternApp->MeasureFont; }
double& MeasureHeight() { return ProgramWindows().PatternApp->MeasureTextHeight; }

}  // namespace

int FontPoints(int height) { return int(height * -0.75 + 0.4); }

std::string FontDescription(const CLogFont& font, bool withSize)
{
    std::string text = font.face + " ";
    if (withSize)
        text += std::to_string(FontPoints(font.height)) + " ";
    // Any weight above 400 counts as bold, so 500 does too. The blanks are added whether or not a
    // word follows: a plain font shown without its size ends in two blanks.
    text += font.weight > 400 ? "Bold" : "";
    text += " ";
    text += font.italic ? "Italic" : "";
    return text;
}

std::string FontSettingText(const CLogFont& font)
{
    // snprintf stays within these 128 bytes, cutting a text of more than 127 characters at its
    // end.
    char text[128];
    std::snprintf(text, sizeof text, "%s, %d, %d, %d, %d", font.face.c_str(), font.height, font.weight,
                  font.italic, font.charSet);
    return text;
}

std::string MeasureHeightText(double cm)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", cm * UnitFactor());
    return text;
}

CFontsDlg::CFontsDlg(platform::Window* parent) : CLumDialog(IddFonts, parent, 0, LoadPatronaRes()) {}

void CFontsDlg::ShowDescriptions()
{
    // These two are shown without a size because the font dialog allows just one size for them.
    SetDlgItemText(TextFontLabel, FontDescription(TextFontRecord(), false));
    SetDlgItemText(MeasureFontLabel, FontDescription(MeasureFontRecord(), false));
    SetDlgItemText(PatternFontLabel, FontDescription(ProgramFonts().PatternFont, true));
    SetDlgItemText(PrinterFontLabel, FontDescription(PrinterFont(), true));
    SetDlgItemText(PanelFontLabel, FontDescription(ProgramFonts().PanelFont, true));
}

bool CFontsDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    ShowDescriptions();
    SetDlgItemText(MeasureHeightEdit, FormatLength(MeasureHeight()));
    return true;
}

void CFontsDlg::OnStoreHeight()
{
    double cm = 0.0;
    if (!GetDlgItemLength(*this, MeasureHeightEdit, cm))
        cm = 0.0;
    // Unreadable input was set to 0 above, so it lands here together with heights below 0.1. The
    // default is divided by the factor that MeasureHeightText multiplies by, so velmora.ini
    // receives "0.500" whatever the unit.
    if (cm < 0.1)
        cm = 0.5 / UnitFactor();
    MeasureHeight() = cm;
    platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "FontMeasureHight",
                                 MeasureHeightText(cm));
    // The record must already hold the new height, since this call copies from it; the pieces are
    // recalculated only afterwards, so that they meet the new label height.
    ApplyDrawingFonts();
    RecalcBoardPieces(0);
    RecalcBoardPieces(1);
}

bool CFontsDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CLumDialog::OnCommand(id, code);
    using namespace platform;
    CLogFont* font = nullptr;
    const char* key = nullptr;
    unsigned flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_TTONLY;
    int minSize = 0, maxSize = 0;
    switch (id) {
    case TextFontButton:
    case MeasureFontButton:
        font = id == TextFontButton ? &TextFontRecord() : &MeasureFontRecord();
        key = id == TextFontButton ? "FontFace" : "FontFaceMeasurement";
        flags |= CF_LIMITSIZE;
        // Equal limits leave 10 points as the one size that can be chosen.
        minSize = maxSize = FixedTextPoints;
        break;
    case PatternFontButton:
        font = &ProgramFonts().PatternFont;
        key = "PatternFontFace";
        break;
    case PrinterFontButton:
    case PanelFontButton:
        font = id == PrinterFontButton ? &PrinterFont() : &ProgramFonts().PanelFont;
        key = id == PrinterFontButton ? "PrinterFontFace" : "PanelFontFace";
        flags |= CF_PRINTERFONTS;
        // The box is read at the moment of the click, so ticking it affects the next font dialog,
        // not a font chosen before.
        if (IsDlgButtonChecked(ProportionalBox) != BST_CHECKED)
            flags |= CF_FIXEDPITCHONLY;
        break;
    case StoreHeightButton: OnStoreHeight(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
    // The dialog gets a converted copy; on Cancel the record, velmora.ini and the drawing fonts
    // all stay as they were.
    FontDialog dialog(ToLogFont(*font), flags, this, minSize, maxSize);
    if (dialog.DoModal() != IDOK)
        return true;
    // The record is updated first because the text for velmora.ini and the descriptions are both
    // built from it.
    FromLogFont(dialog.m_lf, *font);
    WriteProfileString(kVelmoraIni, AppTitle(), key, FontSettingText(*font));
    ShowDescriptions();
    if (id == TextFontButton || id == MeasureFontButton) {
        ApplyDrawingFonts();
        RecalcBoardPieces(1);
    } else if (id == PatternFontButton && PiecesBarWindows().PiecesBar) {
        // The pieces bar is only repainted, as its font does not enter the recalculation of
        // pieces; printer and panel fonts need neither step.
        PiecesBarWindows().PiecesBar->Invalidate(true);
    }
    return true;
}

void RegisterFontsCommand(platform::Window* mainWindow)
{
    // The window pointer is captured by value, so the window has to outlive the registered
    // command. Without an application object the command does nothing, because the dialog reads
    // its font records through that pointer.
    RegisterShellCommand(FontsCommand, [mainWindow] {
        if (!ProgramWindows().PatternApp)
            return;
        CFontsDlg dialog(mainWindow);
        dialog.DoModal();
    });
}
