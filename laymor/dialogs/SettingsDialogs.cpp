/*
 * Runs the working units, fonts and About dialogs. The units dialog turns unit codes into checked
 * radio buttons and back, and on OK stores the units that differ. The fonts dialog works from one
 * table: a row ties a button to its face label, profile key, font record and font handle. A font
 * chosen in the chooser passes into the record, then the profile text, the label and a newly
 * created font, and last the affected windows are told. The face labels are filled from the
 * profile text, so they must be refreshed after the fonts are reloaded.
 */
#include "laymor/dialogs/SettingsDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/MarkerFonts.h"
#include "lumdialogs/LumUnits.h"
#include "platform/fontdialog.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr const char* kUnitsSection = "Units";
constexpr double kLaymorVersion = 8.4;
constexpr const char* kLaymorVersionDate = "25-Jul-2001";

// The unit code of each radio button of a group, in the group's order.
constexpr int kButtonUnits[] = {1, 2, 6, 3, 4, 5};

// The group's six button ids must run on without a gap from firstButton, in the order of
// kButtonUnits: with the third button checked, i is 2 and the result is 6, meters. With no button
// checked the answer is 2, cm.
int CheckedUnit(platform::Window& dialog, int firstButton)
{
    for (int i = 0; i < 6; ++i)
        if (dialog.IsDlgButtonChecked(firstButton + i) == platform::BST_CHECKED)
            return kButtonUnits[i];
    return 2;
}

// Sets all six buttons, so that at most one stays checked. A unit outside 1 to 6 clears the whole
// group, which CheckedUnit then reads as 2.
void CheckUnit(platform::Window& dialog, int firstButton, int unit)
{
    for (int i = 0; i < 6; ++i)
        dialog.CheckDlgButton(firstButton + i,
                              kButtonUnits[i] == unit ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// One of the five fonts: its button, face label, key, record and font.
struct FontRow {
    int button, label;
    const char* key;
    // Pointers to members let the table stay constant while each use applies them to the state
    // MarkerFonts() returns.
    MarkerLogFont MarkerFontState::*spec;
    FontHandle MarkerFontState::*handle;
};

const FontRow kFontRows[] = {
    {IdcFontMarker, IdcFaceMarker, kMarkerFontKey, &MarkerFontState::MarkerFontSpec,
     &MarkerFontState::MarkerFontHandle},
    {IdcFontPieceBar, IdcFacePieceBar, kPartWindowFontKey, &MarkerFontState::PartWindowFontSpec,
     &MarkerFontState::PartWindowFontHandle},
    {IdcFontStatusLine, IdcFaceStatusLine, kGeneralFontKey, &MarkerFontState::GeneralFontSpec,
     &MarkerFontState::GeneralFontHandle},
    {IdcFontPrinter, IdcFacePrinter, kPrinterFontKey, &MarkerFontState::PrinterFontSpec,
     &MarkerFontState::PrinterFontHandle},
    {IdcFontTables, IdcFaceTables, kListBoxFontKey, &MarkerFontState::ListBoxFontSpec,
     &MarkerFontState::ListBoxFontHandle},
};

// An absent key gives an empty text, which the callers take as no face and no height.
std::string SettingText(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key, "", 79);
}

// The face is the text before the first comma, or the whole text when there is none. For
// "Courier,-12" the label shows Courier and, if it is the marker's font, the base height becomes
// 12.
void ShowFontFaces(platform::Dialog& dialog)
{
    for (const FontRow& row : kFontRows) {
        const std::string value = SettingText(row.key);
        dialog.SetDlgItemText(row.label, value.substr(0, value.find(',')));
    }
    // The marker font's height is the one texts on the board are drawn with.
    const std::string marker = SettingText(kMarkerFontKey);
    // Without a comma there is no height to read, and BaseTextHeight keeps its value.
    const size_t comma = marker.find(',');
    if (comma != std::string::npos)
        MarkerFonts().BaseTextHeight = std::abs(std::atoi(marker.c_str() + comma + 1));
}

// The chooser opened on a font; the record it returns normalised and stored (the printer
// font keeps six times the height chosen, as it keeps it when the chooser is cancelled).
void ChooseFont(platform::Dialog& dialog, const FontRow& row)
{
    MarkerFontState& fonts = MarkerFonts();
    MarkerLogFont& spec = fonts.*row.spec;
    const bool printer = row.button == IdcFontPrinter;
    const bool tables = row.button == IdcFontTables;
    const bool allFonts = dialog.IsDlgButtonChecked(IdcFontAllFonts) == platform::BST_CHECKED;
    unsigned flags = platform::CF_SCREENFONTS | platform::CF_INITTOLOGFONTSTRUCT;
    // The marker font is limited to TrueType faces, and the list takes in the printer's fonts as
    // well as the screen's.
    if (row.button == IdcFontMarker)
        flags |= platform::CF_TTONLY | platform::CF_PRINTERFONTS;
    if (printer)
        flags |= platform::CF_PRINTERFONTS;
    // The printer and table fonts are offered in fixed pitch only, which keeps text columns
    // aligned, unless the user ticks the box for all fonts.
    if ((printer || tables) && !allFonts)
        flags |= platform::CF_FIXEDPITCHONLY;
    platform::LogFont start;
    start.face = spec.faceName;
    // The stored heights are the sizes the chooser shows (the printer's six times it).
    const int size =
        row.button == IdcFontMarker ? fonts.BaseTextHeight : (printer ? spec.height / 6 : spec.height);
    start.height = platform::PointsToLogicalHeight(std::abs(size));
    // A weight of 0 means none was set, so the chooser opens on 400, the normal weight.
    start.weight = spec.weight == 0 ? 400 : spec.weight;
    platform::FontDialog chooser(start, flags, &dialog);
    if (chooser.DoModal() != platform::IDOK)
        return;
    const platform::LogFont& chosen = chooser.m_lf;
    // Built as a fresh record, so that no field of the earlier font survives in the fields not set
    // here.
    MarkerLogFont stored;
    SetField(stored.faceName, chosen.face);
    // Ten points chosen for the printer are stored as 60, and the next opening divides by six and
    // shows 10 again. The other fonts store the points as chosen.
    stored.height = std::abs(platform::LogicalHeightToPoints(chosen.height)) * (printer ? 6 : 1);
    stored.weight = chosen.weight;
    // Only the table font gets a width of its own. FontValue is not given it, so the profile text
    // written below is built from face, height and weight alone.
    stored.width = tables ? (IsWin32sExist() ? 7 : 6) : 0;
    // Upright, plain, the default character set, draft quality.
    spec = stored;
    platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, row.key,
                                 FontValue(spec.faceName, spec.height, spec.weight));
    dialog.SetDlgItemText(row.label, spec.faceName);
    // Must come after the record is replaced, since the font is created from it.
    fonts.*row.handle = CreateMarkerFont(spec);
    switch (row.button) {
    case IdcFontMarker:
        // BaseTextHeight has to follow the record: the next chooser for this font starts from it,
        // not from spec.height.
        fonts.BaseTextHeight = spec.height;
        NoteBoardChanged();
        break;
    case IdcFontPieceBar: NoteMarkerWindowsStale(1, 0, 0); break;
    case IdcFontStatusLine:
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteBoardChanged();
        break;
    // The printer and table fonts need no notice here.
    default: break;
    }
}

}  // namespace

// An unknown code gives "cm", in step with CheckedUnit, which falls back to code 2.
const char* UnitSettingName(int unit)
{
    switch (unit) {
    case 1: return "mm";
    case 3: return "inches";
    case 4: return "feet";
    case 5: return "yards";
    case 6: return "meters";
    default: return "cm";
    }
}

bool CWorkingUnitsDlg::OnInitDialog()
{
    CheckUnit(*this, IdcLinearMillimeters, Units().LinearUnit);
    CheckUnit(*this, IdcAreaMillimeters, Units().AreaUnit);
    return true;
}

// Each unit is compared with the one in use, so pressing OK without a change writes nothing and
// sends no notice. When both units change, the status notice still goes out once.
void CWorkingUnitsDlg::OnOK()
{
    WorkingUnits& units = Units();
    bool changed = false;
    if (const int linear = CheckedUnit(*this, IdcLinearMillimeters); linear != units.LinearUnit) {
        units.LinearUnit = linear;
        platform::WriteProfileString(platform::kVelmoraIni, kUnitsSection, "Linear", UnitSettingName(linear));
        changed = true;
    }
    if (const int area = CheckedUnit(*this, IdcAreaMillimeters); area != units.AreaUnit) {
        units.AreaUnit = area;
        platform::WriteProfileString(platform::kVelmoraIni, kUnitsSection, "Square", UnitSettingName(area));
        changed = true;
    }
    if (changed)
        NoteMarkerChanged(kMarkerStatusChanged);
    EndDialog(platform::IDOK);
}

bool CFontsDlg::OnInitDialog()
{
    ShowFontFaces(*this);
    // The box starts clear at every opening, so the fixed pitch limit of ChooseFont applies until
    // the user ticks it.
    CheckDlgButton(IdcFontAllFonts, platform::BST_UNCHECKED);
    return true;
}

bool CFontsDlg::OnCommand(int id, int code)
{
    if (id == IdcFontRestoreDefault) {
        // The reload has to come first, because ShowFontFaces reads the profile again for the
        // labels and the base text height.
        LoadMarkerFonts(1);
        ShowFontFaces(*this);
        NoteBoardChanged();
        return true;
    }
    for (const FontRow& row : kFontRows)
        if (row.button == id) {
            ChooseFont(*this, row);
            return true;
        }
    // Ids that match no font row, OK and Cancel among them, are left to the base class.
    return platform::Dialog::OnCommand(id, code);
}

// Only one zero is dropped, so one decimal is kept: 8.4 prints as "8.40" and becomes "8.4", while
// 8.0 would become "8.0" and 8.45 would stay whole.
std::string LaymorVersionText()
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", kLaymorVersion);
    std::string s = text;
    if (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

CAboutDialog::CAboutDialog(const std::string& appName, platform::Window* owner, platform::ResModule resources)
    : CLumDialog(IddAbout, owner, 0, std::move(resources)), m_appName(appName)
{}

bool CAboutDialog::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    char text[256];
    // snprintf cuts a long application name to fit the buffer, which is filled anew for each of
    // the three texts.
    std::snprintf(text, sizeof text, "About %s", m_appName.c_str());
    SetWindowText(text);
    std::snprintf(text, sizeof text, "%s - Optimal Nesting Module", m_appName.c_str());
    SetDlgItemText(IdcAboutModule, text);
    std::snprintf(text, sizeof text, "Version %s   (%s)", LaymorVersionText().c_str(), kLaymorVersionDate);
    SetDlgItemText(IdcAboutVersion, text);
    return true;
}

}  // namespace laymor
