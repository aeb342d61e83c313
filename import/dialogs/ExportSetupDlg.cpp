/*
 * Runs the modal dialog that shows the stored export settings and writes them back on OK.
 * OnInitDialog loads the controls, then lets the format, the kind of caller and the number of
 * sizes decide what is enabled. Clicks and the defaults button change only the controls, and OnOK
 * does the writing, so a cancelled dialog leaves the settings as they were. Lengths are divided by
 * m_factor for the fields and multiplied by it on the way back. Some settings are the negative of
 * their box or pack several controls into one number, so loading and writing must change together.
 */
#include "import/dialogs/ExportSetupDlg.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "import/dialogs/SettingsControls.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "lumdialogs/LumUnits.h"
#include "platform/text.h"
#include "resources/import_res/import_res.h"

using namespace importdlg;

namespace {

const SettingKey& Key(const char* key) { return ImportSetting(ExportSection, key); }

// A typed count: its whole part, 0 beyond what any count could be.
int WholeOrZero(double v) { return std::fabs(v) < 1.0e9 ? int(std::trunc(v)) : 0; }

// A length setting as the writers take it: its range applied.
double Length(const char* key) { return ClampSetting(Key(key), ReadSettingReal(Key(key))); }

// The label's one placeholder filled with the unit's name.
std::string WithUnit(std::string format, const std::string& unit)
{
    // A label without a placeholder comes back unchanged. Only the first placeholder is filled.
    const auto at = format.find("%s");
    if (at != std::string::npos)
        format.replace(at, 2, unit);
    return format;
}

}  // namespace

// m_factor is the length of one dialog unit as the settings count it. With a factor of 2.54, a
// stored 2.54 is shown as 1, and a typed 1 is stored as 2.54.
CExportSetupDlg::CExportSetupDlg(int format, int callerKind, int sizeCount, int unit, platform::Window* owner)
    : CLumDialog(TemplateId, owner, 0, LoadImportRes()), m_format(format), m_callerKind(callerKind),
      m_sizeCount(sizeCount), m_unit(unit), m_factor(UnitLengthCm(unit))
{}

bool CExportSetupDlg::Is(std::initializer_list<int> formats) const
{
    for (int f : formats)
        if (m_format == f)
            return true;
    return false;
}

// The segment fields matter only while arcs are broken up, so ticking the arcs box greys them. Nst
// keeps them grey whatever the box says. It reads the box, so the box must be set before this
// runs.
void CExportSetupDlg::ApplyArcRule()
{
    const bool segments = m_format != Nst && !Checked(*this, ArcsBox);
    for (int id : {ArcSectionsLabel, ArcBulgeLabel, ArcSectionsEdit, ArcBulgeEdit})
        Enable(*this, id, segments);
}

// What the format, the caller and the number of sizes allow.
void CExportSetupDlg::ApplyEnableRules()
{
    // Caller kind 3 is the pattern program. The same test guards the writing of the curve bulge
    // and the grade table in OnOK.
    const bool pattern = m_callerKind == 3;
    // The ASTM curve bulge belongs to the pattern program's ASTM export.
    const bool curve = pattern && Is({Astm, NoFormat});
    Enable(*this, CurveBulgeEdit, curve);
    Enable(*this, CurveBulgeLabel, curve);
    const bool step = pattern && !Is({Cadl, Nst});
    Enable(*this, SplineStepLabel, step);
    Enable(*this, SplineStepEdit, step);
    Enable(*this, GradeTableBox, pattern && Is({Aama, Astm, NoFormat}) && m_sizeCount >= 2);
    // The notch rule goes with a grade table, so this reads the grade table box as it stands now.
    // Callers must set that box first, or the notch box is enabled from an old state.
    Enable(*this, NotchRuleBox,
           pattern && Is({Aama, NoFormat}) && m_sizeCount > 1 && Checked(*this, GradeTableBox));
    Show(*this, GradeTableBox, pattern);
    // These formats have the blocks box ticked whatever UseDXFBlocks says. NesterDxf gets its tick
    // only here, since OnInitDialog forces it for AAMA and ASTM alone.
    if (Is({Aama, Astm, NesterDxf}))
        Check(*this, BlocksBox, true);
    ApplyArcRule();
    // These two blocks only switch controls off and must stay last. ApplyArcRule and the step rule
    // above may just have enabled the same fields: with Iges and the arcs box clear, the arc
    // fields are enabled first and greyed here.
    if (!Is({Dxf, Aama, Astm, NoFormat}))
        for (int id : {BlocksBox, GradeTableBox, NotchRuleBox, SplinesBox, SplineStepEdit, ArcsBox,
                       ArcBulgeEdit, ArcSectionsEdit})
            Enable(*this, id, false);
    if (m_format == Astm)
        for (int id : {NotchRuleBox, ArcsBox, SplineStepEdit, SplineStepLabel, SplinesBox})
            Enable(*this, id, false);
}

bool CExportSetupDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    std::string unit;
    getLinearUnitString(m_unit, unit, false);
    // The label texts come from the template with a placeholder in them, so they are read, filled
    // with the unit's name and put back.
    for (int id : {SplineStepLabel, ArcBulgeLabel})
        SetDlgItemText(id, WithUnit(GetDlgItemText(id), unit));
    Enable(*this, BlocksBox, Is({Dxf, NoFormat}));
    Check(*this, BlocksBox, Is({Astm, Aama}) || ReadSettingInt(Key("UseDXFBlocks")) != 0);
    // The radius box and the point and circle boxes exclude each other: while the radius is
    // exported, the other two are greyed but keep their ticks.
    const bool drillRadius = ReadSettingInt(Key("ExportDrillRadius")) > 0;
    Check(*this, DrillRadiusBox, drillRadius);
    Enable(*this, DrillPointBox, !drillRadius);
    Enable(*this, DrillCircleBox, !drillRadius);
    // ASTM leaves no choice about drill holes: all three boxes are ticked and locked. The
    // AAMADrillRadius bits are skipped further down for this format, or they would clear these
    // ticks.
    if (m_format == Astm)
        for (int id : {DrillRadiusBox, DrillPointBox, DrillCircleBox}) {
            Check(*this, id, true);
            Enable(*this, id, false);
        }
    Check(*this, GradeTableBox, ReadSettingInt(Key("ExportCreateGradeTable")) != 0);
    SetDlgItemText(
        ArcSectionsEdit,
        std::to_string(int(ClampSetting(Key("ArcSectionNumber"), ReadSettingInt(Key("ArcSectionNumber"))))));
    SetDlgItemText(ArcBulgeEdit, format_fixed_trimmed(Length("ArcBulge") / m_factor));
    SetDlgItemText(SplineStepEdit, format_fixed_trimmed(Length("SplineStep") / m_factor));
    if (Has(*this, CurveBulgeEdit)) {
        double curve = ReadSettingReal(Key("CurveBulge"));
        // A missing, zero or negative bulge would leave the field with no usable curve, so
        // anything below 0.0001 is shown as 0.033333, converted to the dialog's unit like the
        // other lengths.
        if (curve < 0.0001)
            curve = 0.033333;
        SetDlgItemText(CurveBulgeEdit, format_fixed_trimmed(curve / m_factor));
    }
    // The setting says "no splines" while the box says "splines", so the value is turned round
    // here and again in OnOK. ASTM shows both this box and the arcs box ticked regardless of the
    // settings.
    Check(*this, SplinesBox, !(ReadSettingInt(Key("ExportNoSplines")) != 0 && m_format != Astm));
    Check(*this, ArcsBox, !(ReadSettingInt(Key("ExportNoArcs")) != 0 && m_format != Astm));
    if (Has(*this, PatternNote) && m_callerKind == 3)
        SetDlgItemText(PatternNote, platform::ResText(24));
    Check(*this, NotchPointBox, ReadSettingInt(Key("AAMANotchPoint")) != 0);
    Check(*this, NotchRuleBox, ReadSettingInt(Key("AAMANotchRule")) != 0 || m_format == Astm);
    if (m_format != Astm) {
        // Two boxes share this number: 1 stands for the point and 2 for the circle. A stored 2
        // gives 2 % 2 = 0 and (2 / 2) % 2 = 1, so only the circle is ticked; 3 ticks both.
        const int drill = ReadSettingInt(Key("AAMADrillRadius"));
        Check(*this, DrillPointBox, drill % 2 != 0);
        Check(*this, DrillCircleBox, (drill / 2) % 2 != 0);
    }
    // One number holds both the box and its field: above 0 the box is ticked and the number shown,
    // while 0 or less means off and shows 0.
    const int unique = ReadSettingInt(Key("AAMAUniqPieceNames"));
    Check(*this, UniqueNamesBox, unique > 0);
    SetDlgItemText(UniqueNamesEdit, std::to_string(unique < 1 ? 0 : unique));
    Enable(*this, UniqueNamesEdit, unique > 0);
    Enable(*this, UniqueNamesLabel, unique > 0);
    // The sign picks the radio button and the size of the number fills two fields. -302 selects
    // the negative button with 302 / 100 = 3 hundreds and 302 % 100 = 2 units; 0 is off and greys
    // the fields.
    const int sizes = ReadSettingInt(Key("NumericSizeNames"));
    CheckOne(*this, {SizeNamesOffRadio, SizeNamesNegativeRadio, SizeNamesPositiveRadio},
             sizes == 0  ? SizeNamesOffRadio
             : sizes < 0 ? SizeNamesNegativeRadio
                         : SizeNamesPositiveRadio);
    SetDlgItemText(SizeHundredsEdit, std::to_string(std::abs(sizes) / 100));
    SetDlgItemText(SizeUnitsEdit, std::to_string(std::abs(sizes) % 100));
    for (int id : {SizeHundredsLabel, SizeHundredsEdit, SizeUnitsEdit, SizeUnitsLabel})
        Enable(*this, id, sizes != 0);
    // Runs after the grade table and arcs boxes have been loaded, because its rules read both.
    ApplyEnableRules();
    // The off button stands for the whole group: a template without it has no mirror and text
    // controls, and their settings are neither loaded here nor written by OnOK.
    if (Has(*this, MirrorOffRadio)) {
        if (!Is({Astm, Aama, NoFormat}))
            for (int id : {MirrorOffRadio, MirrorPiecesRadio, MirrorHalvesRadio})
                Enable(*this, id, false);
        const int mirror = ReadSettingInt(Key("AAMAMirror"));
        CheckOne(*this, {MirrorOffRadio, MirrorPiecesRadio, MirrorHalvesRadio},
                 mirror == 1   ? MirrorPiecesRadio
                 : mirror == 2 ? MirrorHalvesRadio
                               : MirrorOffRadio);
        Check(*this, HorBaseLineBox, ReadSettingInt(Key("HorBaseLine")) == 1);
        Check(*this, DescAsViewBox, ReadSettingInt(Key("DescAsView")) == 1);
        Check(*this, DescCentreBox, ReadSettingInt(Key("DescriptionCenterAlign")) == 1);
        Check(*this, NoTitlesBox, ReadSettingInt(Key("WithoutDictionaryTitles")) == 1);
        Check(*this, AlignTextBox, ReadSettingInt(ImportSetting(ImportSection, "AlignDXFText")) != 0);
    }
    return true;
}

// Puts the defaults into the controls only; nothing is stored until OK. Lengths and the section
// number come from the default text of their setting keys, the rest is fixed here.
void CExportSetupDlg::OnDefaults()
{
    Check(*this, NotchPointBox, false);
    Check(*this, NotchRuleBox, false);
    Check(*this, DrillPointBox, true);
    Check(*this, DrillCircleBox, true);
    Check(*this, UniqueNamesBox, false);
    // The 4 is only a proposal for when the box is ticked. While it is clear, OnOK stores 0
    // whatever the field holds. The 2 in the size units field below waits in the same way behind
    // the off button.
    SetDlgItemText(UniqueNamesEdit, "4");
    Enable(*this, UniqueNamesEdit, false);
    Enable(*this, UniqueNamesLabel, false);
    CheckOne(*this, {SizeNamesOffRadio, SizeNamesNegativeRadio, SizeNamesPositiveRadio}, SizeNamesOffRadio);
    SetDlgItemText(SizeHundredsEdit, "0");
    SetDlgItemText(SizeUnitsEdit, "2");
    for (int id : {SizeHundredsLabel, SizeHundredsEdit, SizeUnitsEdit, SizeUnitsLabel})
        Enable(*this, id, false);
    for (int id : {GradeTableBox, SplinesBox, ArcsBox})
        Check(*this, id, true);
    // Arcs have just been ticked, so their segment fields are greyed to match.
    for (int id : {ArcSectionsLabel, ArcBulgeLabel, ArcSectionsEdit, ArcBulgeEdit})
        Enable(*this, id, false);
    auto def = [](const char* key) { return std::atof(Key(key).def); };
    SetDlgItemText(ArcSectionsEdit, Key("ArcSectionNumber").def);
    SetDlgItemText(SplineStepEdit, format_fixed_trimmed(def("SplineStep") / m_factor));
    if (Has(*this, CurveBulgeEdit))
        SetDlgItemText(CurveBulgeEdit, format_fixed_trimmed(def("CurveBulge") / m_factor));
    SetDlgItemText(ArcBulgeEdit, format_fixed_trimmed(def("ArcBulge") / m_factor));
    Check(*this, DrillRadiusBox, false);
    Enable(*this, DrillPointBox, true);
    Enable(*this, DrillCircleBox, true);
    ApplyEnableRules();
    // The lines above cleared the radius box and enabled the other two for every format, so the
    // ASTM lock has to be put back afterwards.
    if (m_format == Astm)
        for (int id : {DrillRadiusBox, DrillPointBox, DrillCircleBox}) {
            Check(*this, id, true);
            Enable(*this, id, false);
        }
    if (Has(*this, MirrorOffRadio)) {
        CheckOne(*this, {MirrorOffRadio, MirrorPiecesRadio, MirrorHalvesRadio}, MirrorOffRadio);
        for (int id : {HorBaseLineBox, DescAsViewBox, NoTitlesBox, AlignTextBox})
            Check(*this, id, false);
        if (!Is({Astm, Aama, NoFormat}))
            for (int id : {MirrorOffRadio, MirrorPiecesRadio, MirrorHalvesRadio})
                Enable(*this, id, false);
    }
    Check(*this, DescCentreBox, false);
}

void CExportSetupDlg::OnOK()
{
    // A field that holds no one decimal number ("inf", "nan", "1.5x") reads as 0, which the
    // ranges turn into the key's fallback.
    auto number = [this](int id) {
        double v = 0;
        return platform::ReadDecimal(GetDlgItemText(id).substr(0, 259), v) ? v : 0.0;
    };
    auto length = [&](int id) { return number(id) * m_factor; };
    // The typed length is converted to the stored unit before the range is applied, because the
    // ranges are in stored units. Clamping first would make the limits depend on the dialog's
    // unit.
    auto writeLength = [&](const char* key, int id) {
        WriteSetting(Key(key), format_fixed_trimmed(ClampSetting(Key(key), length(id))));
    };
    WriteSettingFlag(Key("ExportNoSplines"), !Checked(*this, SplinesBox));
    WriteSettingFlag(Key("ExportDrillRadius"), Checked(*this, DrillRadiusBox));
    WriteSettingFlag(Key("UseDXFBlocks"), Checked(*this, BlocksBox));
    WriteSettingFlag(Key("ExportNoArcs"), !Checked(*this, ArcsBox));
    const bool pattern = m_callerKind == 3;
    // The bulge is written only where ApplyEnableRules lets the user edit it. Otherwise the stored
    // value stays untouched.
    if (Has(*this, CurveBulgeEdit) && pattern && Is({Astm, NoFormat}))
        writeLength("CurveBulge", CurveBulgeEdit);
    if (m_sizeCount > 1 && pattern && Is({Aama, Astm}))
        WriteSettingFlag(Key("ExportCreateGradeTable"), Checked(*this, GradeTableBox));
    writeLength("SplineStep", SplineStepEdit);
    writeLength("ArcBulge", ArcBulgeEdit);
    // Cut to a whole number first, then brought into range: a typed 12.7 counts as 12, and text
    // that is no number enters the range check as 0.
    WriteSettingInt(Key("ArcSectionNumber"),
                    int(ClampSetting(Key("ArcSectionNumber"), WholeOrZero(number(ArcSectionsEdit)))));
    WriteSettingFlag(Key("AAMANotchPoint"), Checked(*this, NotchPointBox));
    WriteSettingFlag(Key("AAMANotchRule"), Checked(*this, NotchRuleBox));
    WriteSettingInt(Key("AAMADrillRadius"),
                    (Checked(*this, DrillPointBox) ? 1 : 0) + (Checked(*this, DrillCircleBox) ? 2 : 0));
    const int unique = UnsignedField(*this, UniqueNamesEdit);
    // An unticked box and a field without a positive number both store 0, which OnInitDialog reads
    // as off.
    WriteSettingInt(Key("AAMAUniqPieceNames"), Checked(*this, UniqueNamesBox) && unique > 0 ? unique : 0);
    int sizes = 0;
    if (!Checked(*this, SizeNamesOffRadio)) {
        int units = UnsignedField(*this, SizeUnitsEdit);
        // Units outside 1 to 99 become 2. This keeps the sum from being 0, which would read back
        // as off, and from spilling into the hundreds. 3 hundreds and 2 units give 302, or -302
        // with the negative button; the largest sum is 999999999.
        if (units < 1 || units > 99)
            units = 2;
        const int hundreds = UnsignedField(*this, SizeHundredsEdit);
        // Kept inside the whole numbers a settings reader takes.
        sizes = units + 100 * (hundreds < 0 || hundreds > 9999999 ? 0 : hundreds);
        if (Checked(*this, SizeNamesNegativeRadio))
            sizes = -sizes;
    }
    WriteSettingInt(Key("NumericSizeNames"), sizes);
    if (Has(*this, MirrorOffRadio)) {
        WriteSettingInt(Key("AAMAMirror"), Checked(*this, MirrorPiecesRadio)   ? 1
                                           : Checked(*this, MirrorHalvesRadio) ? 2
                                                                               : 0);
        WriteSettingFlag(Key("HorBaseLine"), Checked(*this, HorBaseLineBox));
        WriteSettingFlag(Key("DescAsView"), Checked(*this, DescAsViewBox));
        // This box is tested on its own because a template may have the mirror group without it.
        // Its setting is then left alone.
        if (Has(*this, DescCentreBox))
            WriteSettingFlag(Key("DescriptionCenterAlign"), Checked(*this, DescCentreBox));
        WriteSettingFlag(Key("WithoutDictionaryTitles"), Checked(*this, NoTitlesBox));
        WriteSettingFlag(ImportSetting(ImportSection, "AlignDXFText"), Checked(*this, AlignTextBox));
    }
    EndDialog(platform::IDOK);
}

bool CExportSetupDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CLumDialog::OnCommand(id, code);
    switch (id) {
    case ArcsBox: ApplyArcRule(); return true;
    // Mirrors the loading rule: the point and circle boxes are open only while the radius box is
    // clear.
    case DrillRadiusBox: {
        const bool on = !Checked(*this, DrillRadiusBox);
        Enable(*this, DrillPointBox, on);
        Enable(*this, DrillCircleBox, on);
        return true;
    }
    case GradeTableBox: Enable(*this, NotchRuleBox, Checked(*this, GradeTableBox)); return true;
    case UniqueNamesBox:
        Enable(*this, UniqueNamesEdit, Checked(*this, UniqueNamesBox));
        Enable(*this, UniqueNamesLabel, Checked(*this, UniqueNamesBox));
        return true;
    case SizeNamesOffRadio:
    case SizeNamesNegativeRadio:
    case SizeNamesPositiveRadio:
        for (int each : {SizeHundredsLabel, SizeHundredsEdit, SizeUnitsEdit, SizeUnitsLabel})
            Enable(*this, each, id != SizeNamesOffRadio);
        return true;
    case DefaultsButton: OnDefaults(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

int export_setup_dialog(int format, int callerKind, int sizeCount, int unit, platform::Window* owner)
{
    // A standard exception from building or running the dialog ends here, and the caller gets 0
    // instead.
    try {
        CExportSetupDlg dlg(format, callerKind, sizeCount, unit, owner);
        return RunModal(dlg);
    } catch (const std::exception&) {
        return 0;
    }
}
