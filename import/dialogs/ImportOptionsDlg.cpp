/*
 * Shows the yes/no, choice and small-number settings of the conversion as boxes, radios and two
 * number fields, and writes them back on OK. OnInitDialog and OnOK mirror each other: what one
 * decodes, the other must encode in the same way. The caller kind decides which groups are
 * visible, and a hidden group is not written, so its keys keep their values. The Defaults button
 * changes the controls alone; nothing reaches the settings before OK.
 */
#include "import/dialogs/ImportOptionsDlg.h"

#include <cstdlib>

#include "import/dialogs/SettingsControls.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "resources/import_res/import_res.h"

using namespace importdlg;

namespace {

const SettingKey& Key(const char* key) { return ImportSetting(ImportSection, key); }

constexpr std::initializer_list<int> JoinSet = {CImportOptionsDlg::JoinRadio, CImportOptionsDlg::NoJoinRadio,
                                                CImportOptionsDlg::JoinReversedRadio};
constexpr std::initializer_list<int> NameSet = {
    CImportOptionsDlg::NoNamesRadio, CImportOptionsDlg::Names1Radio, CImportOptionsDlg::Names2Radio,
    CImportOptionsDlg::Names3Radio};

// The plain check boxes and the inverse ones (checked when the key is 0).
constexpr struct {
    int box;
    const char* key;
    bool inverse;
} Boxes[] = {
    {CImportOptionsDlg::LineEndBox, "IgnoreLineEnd", false},
    {CImportOptionsDlg::NoFrameBox, "NoFindFrame", false},
    {CImportOptionsDlg::SeparateLayersBox, "SeparateLayersDXF", false},
    {CImportOptionsDlg::ChangeStartPointsBox, "NoChangeStartPoints", true},
    {CImportOptionsDlg::PointsWithoutRadiusBox, "IgnorePointsWithoutRadiusDXF", true},
    {CImportOptionsDlg::VertexPointsBox, "IgnorePointsVertexDXF", true},
};

}  // namespace

CImportOptionsDlg::CImportOptionsDlg(int callerKind, platform::Window* owner)
    : CLumDialog(TemplateId, owner, 0, LoadImportRes()), m_callerKind(callerKind)
{}

// The sign radios and the number count only while SizeNumberBox is checked, so the three are
// switched together at start, on a click and by Defaults.
void CImportOptionsDlg::EnableSizeNumber(bool on)
{
    for (int id : {PositiveRadio, NegativeRadio, SizeNumberEdit})
        Enable(*this, id, on);
}

bool CImportOptionsDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    // For caller kind 3 the join radios are hidden and stay unset. OnOK must skip the key for the
    // same kind, or it would store 1, its value when neither of the other two radios is checked.
    if (m_callerKind == 3) {
        for (int id : JoinSet)
            Show(*this, id, false);
        Show(*this, JoinFrame, false);
    } else {
        // Only the sign counts: a stored 5 checks JoinRadio and is saved as 1.
        const int join = ReadSettingInt(Key("JoinDifferentOrientation"));
        CheckOne(*this, JoinSet, join > 0 ? JoinRadio : join == 0 ? NoJoinRadio : JoinReversedRadio);
    }
    // The flag is flipped for an inverse box: NoChangeStartPoints = 1 gives true != true, so the
    // box is unchecked; OnOK turns that back into false != true, which is 1.
    for (const auto& b : Boxes)
        Check(*this, b.box, (ReadSettingInt(Key(b.key)) != 0) != b.inverse);
    if (m_callerKind == 2) {
        Check(*this, EqualsInternalsBox, ReadSettingInt(Key("EqualsIgnoreInternals")) != 0);
        Check(*this, EqualsTextBox, ReadSettingInt(Key("EqualsIgnoreText")) != 0);
    } else {
        for (int id : {int(EqualsFrame), int(EqualsInternalsBox), int(EqualsTextBox)})
            Show(*this, id, false);
    }
    Check(*this, BaseLineBox, ReadSettingInt(Key("SelectBaseLine")) != 0);
    Check(*this, AamaNotchesBox, ReadSettingInt(Key("RecognizeNotchesAAMA")) != 0);
    const int names = ReadSettingInt(Key("NamesFromLongTexts"));
    CheckOne(*this, NameSet,
             names == 1   ? Names1Radio
             : names == 2 ? Names2Radio
             : names == 3 ? Names3Radio
                          : NoNamesRadio);
    // One signed number feeds three controls: 0 leaves the box unchecked, the sign picks the radio
    // and the magnitude fills the field, so -5 shows as checked, NegativeRadio and 5.
    const int size = ReadSettingInt(Key("SelectNumberSizeName"));
    Check(*this, SizeNumberBox, size != 0);
    CheckOne(*this, {PositiveRadio, NegativeRadio}, size > 0 ? PositiveRadio : NegativeRadio);
    SetDlgItemText(SizeNumberEdit, std::to_string(std::abs(size)));
    EnableSizeNumber(size != 0);
    int stripe = ReadSettingInt(Key("StripeAdjust"));
    // The stripe adjustment is one digit: a stored 12 or -1 shows as 0, and OnOK applies the same
    // range.
    if (stripe < 0 || stripe > 9)
        stripe = 0;
    SetDlgItemText(StripeEdit, std::to_string(stripe));
    return true;
}

void CImportOptionsDlg::OnOK()
{
    if (m_callerKind != 3)
        WriteSettingInt(Key("JoinDifferentOrientation"), Checked(*this, JoinReversedRadio) ? -1
                                                         : Checked(*this, NoJoinRadio)     ? 0
                                                                                           : 1);
    if (m_callerKind == 2) {
        WriteSettingFlag(Key("EqualsIgnoreInternals"), Checked(*this, EqualsInternalsBox));
        WriteSettingFlag(Key("EqualsIgnoreText"), Checked(*this, EqualsTextBox));
    }
    for (const auto& b : Boxes)
        WriteSettingFlag(Key(b.key), Checked(*this, b.box) != b.inverse);
    WriteSettingFlag(Key("SelectBaseLine"), Checked(*this, BaseLineBox));
    WriteSettingFlag(Key("RecognizeNotchesAAMA"), Checked(*this, AamaNotchesBox));
    WriteSettingInt(Key("NamesFromLongTexts"), Checked(*this, Names1Radio)   ? 1
                                               : Checked(*this, Names2Radio) ? 2
                                               : Checked(*this, Names3Radio) ? 3
                                                                             : 0);
    int size = 0;
    // A number outside 1 to 15 becomes 3 before the sign is applied, so 20 with NegativeRadio is
    // stored as -3. Negating first would make the range test fail. With the box unchecked 0 is
    // stored and the typed number is not kept.
    if (Checked(*this, SizeNumberBox)) {
        size = UnsignedField(*this, SizeNumberEdit);
        if (size < 1 || size > 15)
            size = 3;
        if (!Checked(*this, PositiveRadio))
            size = -size;
    }
    WriteSettingInt(Key("SelectNumberSizeName"), size);
    int stripe = UnsignedField(*this, StripeEdit);
    WriteSettingInt(Key("StripeAdjust"), stripe < 0 || stripe > 9 ? 0 : stripe);
    EndDialog(platform::IDOK);
}

bool CImportOptionsDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CLumDialog::OnCommand(id, code);
    switch (id) {
    case SizeNumberBox: EnableSizeNumber(Checked(*this, SizeNumberBox)); return true;
    // Unchecking the three inverse boxes makes their keys 1 on OK. The number is preset to 3, but
    // with its box unchecked OK stores 0.
    case DefaultsButton:
        for (int box : {EqualsInternalsBox, EqualsTextBox, BaseLineBox, AamaNotchesBox, SizeNumberBox})
            Check(*this, box, false);
        CheckOne(*this, {PositiveRadio, NegativeRadio}, PositiveRadio);
        SetDlgItemText(SizeNumberEdit, "3");
        EnableSizeNumber(false);
        CheckOne(*this, NameSet, Names1Radio);
        CheckOne(*this, JoinSet, JoinRadio);
        for (int box : {LineEndBox, NoFrameBox, SeparateLayersBox})
            Check(*this, box, true);
        Check(*this, ChangeStartPointsBox, false);
        SetDlgItemText(StripeEdit, "0");
        Check(*this, PointsWithoutRadiusBox, false);
        Check(*this, VertexPointsBox, false);
        return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

int import_option_dialog(int callerKind, platform::Window* owner)
{
    try {
        CImportOptionsDlg dlg(callerKind, owner);
        return importdlg::RunModal(dlg);
    } catch (const std::exception&) {
        return 0;
    }
}
