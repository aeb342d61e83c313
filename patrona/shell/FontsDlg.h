#pragma once
// The fonts dialog (command 183 and the preferences' fonts button): the faces of the texts
// in pieces, of the measurement texts, of the pieces bar, of printed reports and of the
// digitizer panel, each chosen in the platform's font dialog and kept in velmora.ini at
// once, and the height of the measurement texts.

#include <string>

#include "lumdialogs/LumDialog.h"

struct CLogFont;

constexpr int FontsCommand = 183;

class CFontsDlg : public CLumDialog {
public:
    enum : int {
        TextFontLabel = 24290,
        MeasureFontLabel = 24292,
        PatternFontLabel = 24294,
        PrinterFontLabel = 24291,
        PanelFontLabel = 24296,
        MeasureHeightEdit = 1475,
        ProportionalBox = 24289,
        TextFontButton = 24286,
        MeasureFontButton = 24288,
        PatternFontButton = 24293,
        PrinterFontButton = 24287,
        PanelFontButton = 24295,
        StoreHeightButton = 1477,
    };
    explicit CFontsDlg(platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void ShowDescriptions();
    void OnStoreHeight();
};

// "Face Bold Italic" (the words only where they apply), with the size in points after the
// face when withSize.
std::string FontDescription(const CLogFont& font, bool withSize);
// The size in points a logical height stands for (-16: 12).
int FontPoints(int height);
// "Face, height, weight, italic, charset", as velmora.ini keeps a font.
std::string FontSettingText(const CLogFont& font);
// The measurement height as velmora.ini keeps it: "%.3f" of the height times the factor of
// the current unit.
std::string MeasureHeightText(double cm);

// Command 183 on the main window.
void RegisterFontsCommand(platform::Window* mainWindow);
