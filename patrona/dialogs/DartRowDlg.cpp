/*
 * Holds the input for a row of darts and turns it into checked values that run from the first dart
 * to the last. Control texts live in one map keyed by control id: OnInitDialog fills it from the
 * public fields, SetText changes it and OnOK parses it back. Some fields must read before the
 * dialog may close, while others fall back to a default or to the first dart's value. Drill modes,
 * settings and text trimming go through the helpers shared with the single dart dialog.
 */
#include "patrona/dialogs/DartRowDlg.h"

#include <cmath>
#include <cstdio>

#include "misc/MiscDLL.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartWindows.h"
#include "patrona/dialogs/LayerNameList.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr int CentimetreUnit = 2;
constexpr size_t LayerTextLength = 79;

}  // namespace

// The last depth, width and drill distance start equal to the first, so an untouched row is
// uniform.
CDartRowDlg::CDartRowDlg(double width_, double depth_, int depthEditable_, int overlapSide_, int overlap_,
                         int drillMode_, double drillDistance_, double drillRadius_, int layer_,
                         int okDisabled_)
    : overlap(overlap_), depth(depth_), lastDepth(depth_), width(width_), lastWidth(width_),
      depthEditable(depthEditable_), overlapSide(overlapSide_), drillDistance(drillDistance_),
      lastDrillDistance(drillDistance_), drillRadius(drillRadius_), drillMode(drillMode_), layer(layer_),
      okDisabled(okDisabled_)
{}

void CDartRowDlg::OnInitDialog()
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", count);
    m_texts[CountEdit] = text;
    // The angles pass through the length formatter with a fixed unit, and OnOK parses them with
    // the same one, so the user's choice of length unit does not alter them.
    m_texts[AngleEdit] = FormatLength(angle, CentimetreUnit);
    m_texts[LastAngleEdit] = FormatLength(lastAngle, CentimetreUnit);
    // Depth is shown without its sign; the field keeps the sign and OnOK puts it back.
    m_texts[DepthEdit] = FormatLength(std::fabs(depth));
    m_texts[LastDepthEdit] = FormatLength(std::fabs(lastDepth));
    m_texts[WidthEdit] = FormatLength(std::fabs(width));
    m_texts[LastWidthEdit] = FormatLength(std::fabs(lastWidth));
    m_overlapChecked = overlap != 1;
    m_sideA = overlapSide != 0;
    m_modeRadio = DartRadioOfMode(drillMode);
    m_texts[DistanceEdit] = FormatLength(drillDistance);
    m_texts[LastDistanceEdit] = FormatLength(lastDrillDistance);
    m_texts[RadiusEdit] = FormatLength(drillRadius);
    m_layerNames = LoadLayerNames();
    m_texts[LayerCombo].clear();
    if (layer != -1)
        get_text_layer(m_texts[LayerCombo], layer, 0);
}

const std::string& CDartRowDlg::Text(int id) const
{
    // An id without an entry in the map gives this shared empty string, and the lookup adds
    // nothing to the map.
    static const std::string none;
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? none : it->second;
}

void CDartRowDlg::OnOverlap(bool checked)
{
    m_overlapChecked = checked;
    overlap = !checked ? 1 : (m_sideA ? 2 : -2);
}

void CDartRowDlg::ChooseSide(int radioId)
{
    // Without a fold-over the side cannot be changed, and the earlier choice is kept for when the
    // box is ticked again.
    if (m_overlapChecked)
        m_sideA = radioId == OverlapSideA;
}

bool CDartRowDlg::Enabled(int id) const
{
    switch (id) {
    case KeepShapeBox: return Design().SizeCount > 1;
    case DepthEdit:
    case 1508: return depthEditable != 0;
    case OverlapSideA:
    case OverlapSideB: return m_overlapChecked;
    case DistanceEdit:
    case LastDistanceEdit:
    // The drill radios have no ids in this class; they use those of CDartDlg, which the mode
    // helpers also expect.
    case RadiusEdit: return m_modeRadio != CDartDlg::ModeNone;
    case platform::IDOK: return okDisabled == 0;
    default: return true;
    }
}

bool CDartRowDlg::Checked(int id) const
{
    switch (id) {
    case OverlapBox: return m_overlapChecked;
    case OverlapSideA: return m_sideA;
    case OverlapSideB: return !m_sideA;
    case KeepShapeBox: return keepShape != 0;
    default: return id == m_modeRadio;
    }
}

bool CDartRowDlg::OnOK()
{
    // The count is a whole number filling the field; "3x", "inf" and "nan" are none.
    double typed = 0;
    // Refuses before any result field is changed and puts "2" in the edit. "2.5" fails the
    // whole-number test and "0" the lower bound; the upper bound also keeps the conversion to int
    // in range.
    if (!platform::ReadDecimal(Text(CountEdit), typed) || typed != std::trunc(typed) || typed < 1 ||
        typed > 1.0e6) {
        m_texts[CountEdit] = "2";
        return false;
    }
    count = int(typed);
    overlapSide = m_sideA ? 1 : 0;
    overlap = !m_overlapChecked ? 1 : (m_sideA ? 2 : -2);
    WriteDartSetting("DartOverlap", m_overlapChecked ? "Y" : "N");
    drillMode = DartModeOfRadio(m_modeRadio);
    const double halfButton = DefaultButtonSize() / 2.0;
    drillDistance = lastDrillDistance = 0.0;
    drillRadius = halfButton;
    if (drillMode != DartDrillNone) {
        if (!ParseLength(Text(RadiusEdit), &drillRadius))
            drillRadius = halfButton;
        // A radius under 0.001 means no hole, and the stored radius returns to half the default
        // button size. The distances then stay 0 and their edits are not parsed; with a hole, both
        // must read.
        if (drillRadius < 0.001) {
            drillMode = DartDrillNone;
            drillRadius = halfButton;
        }
        if (drillMode != DartDrillNone && (!ParseLength(Text(DistanceEdit), &drillDistance) ||
                                           !ParseLength(Text(LastDistanceEdit), &lastDrillDistance)))
            return false;
    }
    // Parsed into a local so that the depth field still holds its original sign when this attempt
    // is refused and OK is pressed again.
    double entered = 0.0;
    if (!ParseLength(Text(DepthEdit), &entered) || !ParseLength(Text(WidthEdit), &width))
        return false;
    width = std::fabs(width);
    // An unreadable last width takes the first one: a width of 3 then applies to the whole row.
    lastWidth = ParseLength(Text(LastWidthEdit), &lastWidth) ? std::fabs(lastWidth) : width;
    // Restores the direction the edit does not show: with a depth of -9, typing 10 gives -10.
    depth = std::copysign(std::fabs(entered), depth);
    lastDepth = ParseLength(Text(LastDepthEdit), &lastDepth) ? std::fabs(lastDepth) : depth;
    // Angles never keep the dialog open. An unreadable first angle counts as 0 and an unreadable
    // last one takes the first, so 15 with an unusable last angle turns the whole row by 15.
    if (!ParseLength(Text(AngleEdit), &angle, CentimetreUnit))
        angle = 0.0;
    if (!ParseLength(Text(LastAngleEdit), &lastAngle, CentimetreUnit))
        lastAngle = angle;
    // Only the first dart's values become defaults; the count, the angles and the last values are
    // not stored.
    WriteDartSetting("DartDepth", FormatLength(depth, CentimetreUnit));
    WriteDartSetting("DartWidth", FormatLength(width, CentimetreUnit));
    WriteDartSetting("DartDrillMode", DartDrillModeText(drillMode));
    WriteDartSetting("DartDrillDistance", FormatLength(drillDistance, CentimetreUnit));
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize",
                                 FormatLength(2.0 * drillRadius, CentimetreUnit));
    const std::string layerName = TrimmedDartText(Text(LayerCombo), LayerTextLength);
    layer = check_text_layer(layerName.c_str());
    // The same trimmed name that was resolved to a layer is passed on to the list the combo
    // offers.
    RememberLayerName(m_layerNames, layerName);
    accepted = 1;
    return true;
}

bool RunDartRowDialog(CDartRowDlg& dlg)
{
    dlg.OnInitDialog();
    // Reset here so that a reused dialog reports only what this run of the window decided.
    dlg.accepted = 0;
    RunDartRowWindow(dlg);
    return dlg.accepted != 0;
}
