/*
 * Edits the recognition sizes of the conversion in the caller's unit. The values live in the
 * dialog's members: ReadSettings fills them, FillFields turns them into text through ShowValue,
 * and OnOK turns the text back through ReadValue. The Fields table ties each edit to its kind and
 * member and drives both directions. WriteSettings stores the texts of the fields, not the
 * members, so OnOK first switches to centimetres, limits the values and fills the fields again.
 */
#include "import/dialogs/ImportSetupDlg.h"

#include <cmath>
#include <cstdio>

#include "import/dialogs/SettingsControls.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "lumdialogs/LumUnits.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/text.h"
#include "resources/import_res/import_res.h"

using namespace importdlg;

namespace {

constexpr double Pi = 3.141592653589793;
// Square metres in a square yard and in a square foot: dividing turns a stored area into the shown
// one, multiplying turns it back.
constexpr double SquareYard = 0.83612736, SquareFoot = 0.09290304;
double Radians(double degrees) { return degrees * Pi / 180; }
double Degrees(double radians) { return radians * 180 / Pi; }

const SettingKey& Key(const char* key) { return ImportSetting(ImportSection, key); }

// A field that must hold a number: the whole text (blanks around it allowed) is one
// decimal number; "inf", "nan" and "1.5x" are none.
bool WholeNumber(std::string_view text, double& value) { return platform::ReadDecimal(text, value); }

}  // namespace

// Table order is also the order in which OnOK checks the fields, so the topmost refused one gets
// the message. An edit without a row here would be neither filled nor read.
const CImportSetupDlg::Field CImportSetupDlg::Fields[] = {
    {HoleAreaEdit, FieldKind::Area, &CImportSetupDlg::minHoleArea},
    {PieceAreaEdit, FieldKind::Area, &CImportSetupDlg::minElemArea},
    {ToleranceEdit, FieldKind::Length, &CImportSetupDlg::tolerance},
    {BulgeEdit, FieldKind::Length, &CImportSetupDlg::bulge},
    {ButtonEdit, FieldKind::Length, &CImportSetupDlg::buttonRadius},
    {NotchSizeEdit, FieldKind::Length, &CImportSetupDlg::notchSize},
    {NotchWidthEdit, FieldKind::Length, &CImportSetupDlg::notchWidth},
    {VNotchRatioEdit, FieldKind::Ratio, &CImportSetupDlg::maxVNotchRatio},
    {VNotchAngleEdit, FieldKind::Angle, &CImportSetupDlg::maxVNotchAngle},
    {VNotchNearAngleEdit, FieldKind::Angle, &CImportSetupDlg::maxVNotchNearAngle},
    {CircleRadiusEdit, FieldKind::Length, &CImportSetupDlg::minCircleRadius},
    {SplineAngleEdit, FieldKind::Angle, &CImportSetupDlg::splineAngle},
    {GradeAngleEdit, FieldKind::Angle, &CImportSetupDlg::maxGradeAngle},
    {TextSizeEdit, FieldKind::Length, &CImportSetupDlg::textSize},
    {NotchLengthEdit, FieldKind::Length, &CImportSetupDlg::maxNotchLength},
};

CImportSetupDlg::CImportSetupDlg(int callerKind, int unit, platform::Window* owner, int formatFlag)
    : CLumDialog(TemplateId, owner, 0, LoadImportRes()), m_callerKind(callerKind), m_unit(unit),
      m_formatFlag(formatFlag)
{
    SetDefaults();
}

// Angles are given in degrees but kept in radians, so 3 becomes about 0.0524. The button is kept
// as a radius: 1 here stands for a ButtonSize of 2.
void CImportSetupDlg::SetDefaults()
{
    minHoleArea = 1;
    minElemArea = 0.01;
    textSize = 0.5;
    maxGradeAngle = Radians(149);
    splineAngle = Radians(3);
    minCircleRadius = 0.2;
    bulge = 0.02;
    tolerance = 0.05;
    buttonRadius = 1;
    notchSize = 1;
    notchWidth = 0.6;
    maxVNotchAngle = Radians(115);
    maxVNotchNearAngle = Radians(149);
    maxVNotchRatio = 0.08;
    maxNotchLength = 3;
}

std::string CImportSetupDlg::ShowValue(double value, FieldKind kind) const
{
    switch (kind) {
    case FieldKind::Area: {
        // Inches and yards both show areas in square yards, feet in square feet, and the metric
        // units show the stored number: a stored 1 is about 1.19599 square yards. ReadValue must
        // use the same factors.
        const double f = m_unit == 3 || m_unit == 5 ? SquareYard : m_unit == 4 ? SquareFoot : 1;
        return format_real(value / f, 5, 99999999);
    }
    case FieldKind::Angle: {
        double d = Degrees(value);
        // fmod keeps the sign, so a negative angle needs the extra turn: -30 stays -30 and then
        // becomes 330, while 390 becomes 30. Exactly 360 is left as it is.
        if (d < 0 || d > 360)
            d = std::fmod(d, 360);
        if (d < 0)
            d += 360;
        return format_real(d, 1, 360);
    }
    case FieldKind::Ratio: return format_real(value < 0 ? 0 : value, 4, 0.9999);
    case FieldKind::Length: break;
    }
    switch (m_unit) {
    case 1: return format_real(value / 0.1, 2, 999999);
    case 3: return format_real(value / 2.54, 4, 999999);
    case 4: {
        // Whole feet, then the inches that remain, to the four places they show: inches
        // that round up to a whole foot are carried into the feet ("2'", never "1'12\"").
        double feet = std::trunc(value / 30.48);
        // For 60.9599 cm there is 1 whole foot and a rest of 11.99996 inches, which rounds to 12
        // and is carried to 2 feet. The rounding must come before the test against 12.
        double inches = std::round((value - feet * 30.48) / 2.54 * 1e4) / 1e4;
        if (inches >= 12) {
            feet += 1;
            inches -= 12;
        }
        // The foot mark is always written, as ReadValue needs it to split feet from inches.
        std::string out = format_real(feet, 4, 9999) + "'";
        if (inches > 0.0005)
            out += format_real(inches, 4, 12) + "\"";
        return out;
    }
    case 5: return format_real(value / 91.44, 4, 9999);
    case 6: return format_real(value / 100, 4, 9999);
    default: return format_real(value, 4, 999999);
    }
}

bool CImportSetupDlg::ReadValue(const std::string& text, FieldKind kind, double& value) const
{
    switch (kind) {
    case FieldKind::Area: {
        double v = 0;
        if (!WholeNumber(text, v))
            return false;
        value = v * (m_unit == 3 || m_unit == 5 ? SquareYard : m_unit == 4 ? SquareFoot : 1);
        return true;
    }
    case FieldKind::Angle: {
        double v = 0;
        if (!WholeNumber(text, v))
            return false;
        value = Radians(v);
        return true;
    }
    case FieldKind::Ratio: return WholeNumber(text, value);
    case FieldKind::Length: break;
    }
    // A length is read from its first 18 characters; an empty field is 0. In feet and
    // inches it may be n" (inches), n' or n'm (feet and inches).
    const std::string t = text.substr(0, 18);
    if (platform::TrimView(t).empty()) {
        value = 0;
        return true;
    }
    double first = 0;
    if (m_unit != 4) {
        if (!WholeNumber(t, first))
            return false;
        value = first * UnitLengthCm(m_unit);
        return true;
    }
    std::string_view s = platform::TrimView(t);
    const size_t feet = s.find('\'');
    if (feet == std::string_view::npos) {
        // Blank text has returned above, so s is not empty and back() is valid. A bare 6 means
        // feet and gives 182.88 cm; 6" gives 15.24.
        const bool inchesOnly = s.back() == '"';
        if (!WholeNumber(inchesOnly ? s.substr(0, s.size() - 1) : s, first))
            return false;
        value = first * (inchesOnly ? 2.54 : 30.48);
        return true;
    }
    // The closing inch mark is optional and the inches may be absent: 5'6 and 5'6" both give 152.4
    // + 15.24 = 167.64 cm, and 5' gives 152.4.
    std::string_view rest = platform::TrimView(s.substr(feet + 1));
    if (!rest.empty() && rest.back() == '"')
        rest.remove_suffix(1);
    double inches = 0;
    if (!WholeNumber(s.substr(0, feet), first) || (!rest.empty() && !WholeNumber(rest, inches)))
        return false;
    value = first * 30.48 + inches * 2.54;
    return true;
}

// Each text is recorded in m_shown with the exact value behind it, so that OnOK can keep that
// value for an untouched field.
void CImportSetupDlg::FillFields()
{
    for (const Field& f : Fields) {
        SetDlgItemText(f.id, ShowValue(this->*f.member, f.kind));
        m_shown.Wrote(*this, f.id, this->*f.member);
    }
}

// The keys hold angles in degrees and the button as a diameter; Limit and WriteSettings must go
// back to the same units.
void CImportSetupDlg::ReadSettings()
{
    minHoleArea = ReadSettingReal(Key("MinHoleArea"));
    minElemArea = ReadSettingReal(Key("MinElemArea"));
    splineAngle = Radians(ReadSettingReal(Key("SplineAngle")));
    minCircleRadius = ReadSettingReal(Key("MinCircleRadius"));
    bulge = ReadSettingReal(Key("Bulge"));
    tolerance = ReadSettingReal(Key("Tolerance"));
    buttonRadius = ReadSettingReal(Key("ButtonSize")) / 2;
    notchSize = ReadSettingReal(Key("NotchSize"));
    notchWidth = ReadSettingReal(Key("NotchWidth"));
    textSize = ReadSettingReal(Key("TextSize"));
    maxVNotchRatio = ReadSettingReal(Key("MaxVNotchRatio"));
    maxVNotchAngle = Radians(ReadSettingReal(Key("MaxVNotchAngle")));
    maxVNotchNearAngle = Radians(ReadSettingReal(Key("MaxVNotchNearAngle")));
    maxGradeAngle = Radians(ReadSettingReal(Key("MaxGradeAngle")));
    maxNotchLength = ReadSettingReal(Key("MaxNotchLength"));
}

bool CImportSetupDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    if (m_formatFlag == 0)
        Enable(*this, LayersButton, false);
    // The hole area stays visible for caller kind 3 but cannot be edited, and WriteSettings leaves
    // its key alone.
    if (m_callerKind == 3) {
        Enable(*this, HoleAreaEdit, false);
        Enable(*this, HoleAreaLabel, false);
    }
    std::string unitName;
    SetDlgItemText(UnitLabel, getLinearUnitString(m_unit, unitName, false));
    SetDlgItemText(AreaUnitLabel, platform::ResText(m_unit == 4 ? 10 : m_unit == 3 || m_unit == 5 ? 7 : 6));
    Check(*this, NotchesFromPointsBox, ReadSettingInt(Key("NoCreateNotchesFromPoints")) == 0);
    ReadSettings();
    FillFields();
    return true;
}

// Each value is handed to ClampSetting in the unit of its key, so angles pass through degrees and
// the button through its diameter.
void CImportSetupDlg::Limit()
{
    auto clamp = [](const char* key, double v) { return ClampSetting(Key(key), v); };
    splineAngle = Radians(clamp("SplineAngle", Degrees(splineAngle)));
    minElemArea = clamp("MinElemArea", minElemArea);
    tolerance = clamp("Tolerance", tolerance);
    // This needs the tolerance already limited above: with a tolerance of 0.3, a radius of 0.2 is
    // raised to 0.3.
    if (minCircleRadius < tolerance)
        minCircleRadius = tolerance;
    bulge = clamp("Bulge", bulge);
    buttonRadius = clamp("ButtonSize", buttonRadius * 2) / 2;
    notchSize = clamp("NotchSize", notchSize);
    notchWidth = clamp("NotchWidth", notchWidth);
    textSize = clamp("TextSize", textSize);
    maxNotchLength = clamp("MaxNotchLength", maxNotchLength);
}

// Takes what the fields show, so they must have been filled with m_unit at 2: in inches a notch
// size of 1 cm would be stored as 0.3937. Angle fields show degrees in every unit, as their keys
// need.
void CImportSetupDlg::WriteSettings()
{
    auto text = [this](int id) { return GetDlgItemText(id).substr(0, 19); };
    WriteSettingFlag(Key("NoCreateNotchesFromPoints"), !Checked(*this, NotchesFromPointsBox));
    if (m_callerKind != 3)
        WriteSetting(Key("MinHoleArea"), text(HoleAreaEdit));
    WriteSetting(Key("MinElemArea"), text(PieceAreaEdit));
    WriteSetting(Key("Tolerance"), text(ToleranceEdit));
    WriteSetting(Key("Bulge"), text(BulgeEdit));
    // The field shows the radius and the key holds the diameter, so 1 is stored as 2.
    WriteSetting(Key("ButtonSize"), format_real(LeadingReal(text(ButtonEdit)) * 2, 3, 999999));
    WriteSetting(Key("NotchSize"), text(NotchSizeEdit));
    WriteSetting(Key("NotchWidth"), text(NotchWidthEdit));
    WriteSetting(Key("MaxVNotchRatio"), text(VNotchRatioEdit));
    WriteSetting(Key("MaxVNotchAngle"), text(VNotchAngleEdit));
    WriteSetting(Key("MaxVNotchNearAngle"), text(VNotchNearAngleEdit));
    WriteSetting(Key("MinCircleRadius"), text(CircleRadiusEdit));
    WriteSetting(Key("SplineAngle"), text(SplineAngleEdit));
    WriteSetting(Key("MaxGradeAngle"), text(GradeAngleEdit));
    WriteSetting(Key("TextSize"), text(TextSizeEdit));
    WriteSetting(Key("MaxNotchLength"), text(NotchLengthEdit));
}

void CImportSetupDlg::OnOK()
{
    for (const Field& f : Fields) {
        double v = 0;
        // A field still showing its text keeps the value it was filled from: four places of
        // a foot, a yard or a metre are coarser than the settings are kept in.
        if (!ReadValue(GetDlgItemText(f.id), f.kind, v)) {
            // The dialog stays open at the first refused field. Fields above it have already
            // changed their members, but their texts are untouched and are read again on the next
            // OK.
            platform::MessageBox(this, "Please enter a number.", "",
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            platform::FocusControl(*this, f.id);
            return;
        }
        this->*f.member = m_shown.Value(*this, f.id, v);
    }
    // Stored in centimetres whatever unit the user saw.
    for (int id : {HoleAreaEdit, PieceAreaEdit, ButtonEdit, NotchSizeEdit, NotchWidthEdit, CircleRadiusEdit,
                   ToleranceEdit, BulgeEdit, TextSizeEdit, NotchLengthEdit})
        Show(*this, id, false);
    // The order from here is fixed: the unit changes, Limit corrects the members, FillFields
    // writes them in centimetres and WriteSettings stores those texts. The fields whose numbers
    // depend on the unit were hidden above, so the user does not see them change.
    m_unit = 2;
    Limit();
    FillFields();
    WriteSettings();
    EndDialog(platform::IDOK);
}

bool CImportSetupDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CLumDialog::OnCommand(id, code);
    switch (id) {
    // Only members and controls are reset; the settings change on OK, where the unchecked box
    // makes NoCreateNotchesFromPoints 1.
    case DefaultsButton:
        Check(*this, NotchesFromPointsBox, false);
        SetDefaults();
        FillFields();
        return true;
    case LayersButton:
        // Flag 2 asks for standard 3 and flag 1 for standard 0; another value passes -1, which
        // lets the user choose. The layers and options dialogs store on their own OK, so Cancel
        // here does not take their changes back.
        setup_layers_dialog(m_callerKind, m_formatFlag == 2 ? 3 : m_formatFlag == 1 ? 0 : -1, this);
        return true;
    case DictionaryButton: setup_dictionary_dialog(m_callerKind, this); return true;
    case OptionsButton: import_option_dialog(m_callerKind, this); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

extern "C" int setup_import_dialog(int callerKind, int unit, platform::Window* owner, int formatFlag)
{
    // A std::exception from building or running the dialog becomes 0 and does not cross the extern
    // "C" boundary.
    try {
        CImportSetupDlg dlg(callerKind, unit, owner, formatFlag);
        return RunModal(dlg);
    } catch (const std::exception&) {
        return 0;
    }
}
