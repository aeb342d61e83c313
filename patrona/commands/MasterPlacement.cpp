/*
 * Turns typed values into the new point of a placement, given as an offset, as a place on a
 * contour, or as distance and angle against a contour's normal. The pages hold that point as a
 * vector from the master point; the contour and normal pages also move a live point by the same
 * amount and mark it on the board. OnSetActive has to run before fields are set, because it
 * derives the values that edits build on. Unreadable text is remembered and makes OnOK refuse. One
 * shared set of switches carries the remembered reference mode and the skip settings from one
 * sheet to the next.
 */
#include "patrona/commands/MasterPlacement.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/PreciseInput.h"
#include "platform/keys.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

CPlacementSwitches& PlacementSwitches()
{
    static CPlacementSwitches state;
    return state;
}

bool NewObjectDialogWanted()
{
    return PlacementSwitches().SkipNewObjectDialog == 0 ||
           (platform::HeldKeyModifiers() & platform::MK_ALT) != 0;
}

namespace {

// Indexed by mode, with the first two bits crossed: mask 0x1 offers mode 1 and mask 0x2 offers
// mode 0.
constexpr int ModeBits[CPlacementOffsetPage::ModeCount] = {0x2, 0x1, 0x4, 0x8, 0x10};

double Normalise(double a) { return NormaliseAngle(a); }

bool ReadNumber(const std::string& text, double& value) { return ReadPlainNumber(text, value); }

// The one temporary cross on the board at the point the sheet shows.
void ShowLivePoint(double x, double y)
{
    ClearPointMarkers();
    AddPointMarker(x, y);
}

// Leaves radians untouched when the text cannot be read; 90 gives pi / 2.
bool ReadDegrees(const std::string& text, double& radians)
{
    double degrees = 0.0;
    if (!ReadNumber(text, degrees))
        return false;
    radians = degrees * std::numbers::pi / 180.0;
    return true;
}

// An offset of (3, 4) gives distance 5 and an angle of about 0.927 radians. At zero distance atan2
// gives 0, so a direction held before is lost.
void Polar(CPlacementOffsetPage::Values& v)
{
    v.distance = std::hypot(v.x, v.y);
    v.angle = std::atan2(v.y, v.x);
}

}  // namespace

// The clicked point is fixed here from the first offset. Later changes of the offset do not move
// it, so mode 3 keeps measuring from the click.
CPlacementOffsetPage::CPlacementOffsetPage(double offsetX, double offsetY, double originX, double originY,
                                           double firstX, double firstY, double baseAngle, int mask)
    : m_offsetX(offsetX), m_offsetY(offsetY), m_originX(originX), m_originY(originY), m_firstX(firstX),
      m_firstY(firstY), m_clickedX(offsetX), m_clickedY(offsetY), m_baseAngle(baseAngle), m_mask(mask)
{}

// The range test also guards the table index, as callers may pass any number.
int CPlacementOffsetPage::IsOffered(int mode) const
{
    if (mode < 0 || mode >= ModeCount)
        return 0;
    return m_mask == 0 ? mode == 0 : (m_mask & ModeBits[mode]) != 0;
}

// Modes 0 and 4 both measure from the master point, which is (0, 0) in offset terms; mode 4
// differs only by its turned frame.
void CPlacementOffsetPage::Reference(int mode, double& x, double& y) const
{
    x = y = 0.0;
    if (mode == 1) {
        x = m_originX;
        y = m_originY;
    } else if (mode == 2) {
        x = m_firstX;
        y = m_firstY;
    } else if (mode == 3) {
        x = m_clickedX;
        y = m_clickedY;
    }
}

// Rewrites the modes from the one offset vector. With offset (5, 0) and the world origin at (-10,
// 0) from the master point, mode 1 shows x = 15.
void CPlacementOffsetPage::FromOffset(int edited)
{
    m_values[0].x = m_offsetX;
    m_values[0].y = m_offsetY;
    Polar(m_values[0]);
    for (int mode = 1; mode <= 3; ++mode) {
        // The edited mode keeps its numbers as typed. Deriving them again would, for instance,
        // drop an angle typed while the distance is 0.
        if (mode == edited)
            continue;
        double rx = 0, ry = 0;
        Reference(mode, rx, ry);
        m_values[mode].x = m_offsetX - rx;
        m_values[mode].y = m_offsetY - ry;
        Polar(m_values[mode]);
    }
    // The angle is taken relative to the base angle and x and y follow from it: offset (0, 10)
    // with a base angle of 90 degrees becomes angle 0, x = 10, y = 0.
    if (edited != 4) {
        Values& v = m_values[4];
        v.distance = std::hypot(m_offsetX, m_offsetY);
        v.angle = Normalise(std::atan2(m_offsetY, m_offsetX) - m_baseAngle);
        v.x = v.distance * std::cos(v.angle);
        v.y = v.distance * std::sin(v.angle);
    }
}

void CPlacementOffsetPage::OnSetActive()
{
    FromOffset(-1);
    m_mode = 0;
    if (m_mask == 0)
        return;
    // Falls back to the lowest offered mode, which stands unless one of the choices below replaces
    // it.
    for (int mode = 0; mode < ModeCount; ++mode)
        if (IsOffered(mode)) {
            m_mode = mode;
            break;
        }
    // The clicked point wins over a remembered mode. A remembered mode counts only if this sheet
    // offers it; 0 means no preference and leaves the fallback.
    if (IsOffered(3))
        m_mode = 3;
    else if (PlacementSwitches().PlacementReferenceMode != 0 &&
             IsOffered(PlacementSwitches().PlacementReferenceMode))
        m_mode = PlacementSwitches().PlacementReferenceMode;
}

void CPlacementOffsetPage::SelectMode(int mode)
{
    if (IsOffered(mode))
        m_mode = mode;
}

// Goes from the current mode's values back to the offset, then refreshes the other modes. Mode 4
// reads distance and angle, the rest read x and y, so SetFieldText must have brought both pairs
// into agreement first.
void CPlacementOffsetPage::ApplyEdit()
{
    const Values& v = m_values[m_mode];
    if (m_mode == 4) {
        m_offsetX = v.distance * std::cos(m_baseAngle + v.angle);
        m_offsetY = v.distance * std::sin(m_baseAngle + v.angle);
    } else {
        double rx = 0, ry = 0;
        Reference(m_mode, rx, ry);
        m_offsetX = rx + v.x;
        m_offsetY = ry + v.y;
    }
    FromOffset(m_mode);
}

void CPlacementOffsetPage::SetFieldText(int field, const std::string& text)
{
    // Typed lengths go through ParseLength, angles through degrees. On failure the values and the
    // offset stay as they are and only the field number is kept for Validate.
    double value = 0.0;
    const bool read = field == AngleField ? ReadDegrees(text, value) : ParseLength(text, &value) != 0;
    if (!read) {
        m_badField = field;
        return;
    }
    m_badField = 0;
    Values& v = m_values[m_mode];
    switch (field) {
    case XField:
    case YField:
        (field == XField ? v.x : v.y) = value;
        Polar(v);
        break;
    case DistanceField:
    case AngleField:
        (field == DistanceField ? v.distance : v.angle) = value;
        v.x = v.distance * std::cos(v.angle);
        v.y = v.distance * std::sin(v.angle);
        break;
    default: return;
    }
    ApplyEdit();
}

bool CPlacementOffsetPage::OnOK(int checkBox)
{
    if (m_badField)
        return false;
    if (checkBox >= 0)
        PlacementSwitches().SkipCoordinateDialog = checkBox;
    // The remembered mode survives when the choice says little about preference: the clicked point
    // was used, or the mask offers only mode 1 (1) or modes 1 and 3 (9). A remembered 2 or 4 is
    // replaced only by a sheet with mask 0x17, which offers both of them.
    const bool keep = m_mode == 3 || m_mask == 1 || m_mask == 9 ||
                      ((PlacementSwitches().PlacementReferenceMode == 2 ||
                        PlacementSwitches().PlacementReferenceMode == 4) &&
                       m_mask != 0x17);
    if (!keep)
        PlacementSwitches().PlacementReferenceMode = m_mode;
    return true;
}

CPlacementOnContourPage::CPlacementOnContourPage(CContourPath& contour, double offsetX, double offsetY,
                                                 double liveX, double liveY, int hideAngleChoices)
    : m_contour(contour), m_offsetX(offsetX), m_offsetY(offsetY), m_liveX(liveX), m_liveY(liveY),
      m_hideAngles(hideAngleChoices)
{}

// Measures the live point afresh: its position on the contour, the master point behind it and the
// angle between the two. The start values saved here are what the next search by angle sets out
// from.
void CPlacementOnContourPage::Refresh()
{
    const CPathPosition at = ContourPathPosition(m_contour, m_liveX, m_liveY);
    m_total = at.total;
    m_position = at.position;
    const double tolerance = CurrentTolerance();
    const Cpoint_type p0 = m_contour.PointAtDistance(0, m_position);
    // Points one tolerance before and after give the local direction of the contour. If they lie
    // within 0.001 of each other there is no usable direction, and the earlier angle and flip are
    // kept.
    const Cpoint_type pm = m_contour.PointAtDistance(0, m_position - tolerance);
    const Cpoint_type pp = m_contour.PointAtDistance(0, m_position + tolerance);
    m_startX = p0.x;
    m_startY = p0.y;
    m_masterX = m_liveX - m_offsetX;
    m_masterY = m_liveY - m_offsetY;
    if (std::hypot(pp.x - pm.x, pp.y - pm.y) > 0.001) {
        // The normal is the backward direction plus 90 degrees. For a contour running along +x
        // that is 270 degrees, so a master point straight below has angle 0.
        const double normal = std::atan2(pm.y - pp.y, pm.x - pp.x) + std::numbers::pi / 2;
        m_angle = Normalise(std::atan2(m_masterY - m_liveY, m_masterX - m_liveX) - normal);
        m_flip = 0;
        // Folds the angle into a quarter turn either side of the normal and notes the side in
        // m_flip: 170 degrees becomes -10 with the flip set. Apply adds the half turn again before
        // it searches.
        if (std::fabs(m_angle) > std::numbers::pi / 2) {
            m_flip = 1;
            m_angle += std::numbers::pi;
            if (m_angle > std::numbers::pi)
                m_angle -= 2 * std::numbers::pi;
        }
    }
    m_startAngle = m_angle;
}

void CPlacementOnContourPage::OnSetActive()
{
    m_choice = ChoiceDistance;
    Refresh();
    ShowLivePoint(m_liveX, m_liveY);
}

// Finds the point by the current choice, then moves the live point and the offset together.
void CPlacementOnContourPage::Apply(bool refresh)
{
    double x = m_liveX, y = m_liveY;
    if (m_choice == ChoiceDistance) {
        const Cpoint_type p = m_contour.PointAtDistance(0, m_position);
        x = p.x;
        y = p.y;
    } else {
        const int mode = m_choice == ChoiceTangent ? 1 : 0;
        double angle = m_angle;
        // At right angles means 0 or a half turn from the normal; the flip picks the side the
        // master point is on.
        if (m_choice == ChoicePerpendicular)
            angle = m_flip ? std::numbers::pi : 0.0;
        else if (m_flip)
            angle += std::numbers::pi;
        // When no such point exists the live point, the offset and the marker stay where they are.
        if (!FindContourPointByAngle(m_contour, m_masterX, m_masterY, 0.0, m_total, m_position, m_startAngle,
                                     m_startX, m_startY, mode, angle, x, y))
            return;
    }
    // Adding the same change to both keeps live point minus offset equal to the master point,
    // which Refresh relies on.
    m_offsetX += x - m_liveX;
    m_offsetY += y - m_liveY;
    m_liveX = x;
    m_liveY = y;
    ShowLivePoint(x, y);
    if (refresh)
        Refresh();
}

void CPlacementOnContourPage::SetChoice(int choice)
{
    if (choice < ChoiceDistance || choice > ChoiceTangent || (m_hideAngles && choice != ChoiceDistance))
        return;
    m_choice = choice;
    Apply(true);
}

void CPlacementOnContourPage::SetFieldText(int field, const std::string& text)
{
    double value = 0.0;
    bool read = false;
    if (field == 467 || field == 468)
        read = ParseLength(text, &value) != 0;
    else if (field == 470 || field == 471)
        read = ReadNumber(text, value);
    else if (field == 1482)
        read = ReadDegrees(text, value);
    if (!read) {
        m_badField = field;
        return;
    }
    m_badField = 0;
    const double plain = value;
    // With a total of 200, typing 30 from the end gives position 170, and a fraction of 0.25 from
    // the end gives 150. The angle is typed against the contour's direction but held against its
    // normal, so 90 degrees becomes 0.
    switch (field) {
    case 467: m_position = plain; break;
    case 468: m_position = m_total - plain; break;
    case 470: m_position = plain * m_total; break;
    case 471: m_position = (1.0 - plain) * m_total; break;
    case 1482: m_angle = value - std::numbers::pi / 2; break;
    default: return;
    }
    // With the angle choices hidden a typed position is not measured again, so it stays exactly as
    // entered.
    if (field == 1482)
        Apply(true);
    else
        Apply(!m_hideAngles);
}

bool CPlacementOnContourPage::OnOK(int checkBox)
{
    if (m_badField)
        return false;
    if (checkBox >= 0)
        PlacementSwitches().SkipCoordinateDialog = checkBox;
    return true;
}

// The origin offset runs from the master point to the world origin, so its negative is the master
// point: (-10, -4) gives (10, 4).
CPlacementNormalPage::CPlacementNormalPage(CContourPath& contour, double offsetX, double offsetY,
                                           double originX, double originY, double liveX, double liveY)
    : m_contour(contour), m_offsetX(offsetX), m_offsetY(offsetY), m_masterX(-originX), m_masterY(-originY),
      m_liveX(liveX), m_liveY(liveY), m_values(std::make_unique<CDistanceAngleDlg>(0.0, 1.0, 0.0, 1))
{}

// At a corner the contour can have two normals. The first becomes the reference for the angle, and
// the turn from it to the second is passed on to the dialog values.
bool CPlacementNormalPage::OnSetActive()
{
    double n1 = 0.0, n2 = 0.0;
    if (!ContourNormalsAt(m_contour, m_masterX, m_masterY, n1, n2))
        return false;
    m_normal = n1;
    double a = Normalise(std::atan2(m_liveY - m_masterY, m_liveX - m_masterX) - n1);
    double w = Normalise(n2 - n1);
    if (std::fabs(w) < 0.01) {
        a += w / 2;
        w = 0.0;
    }
    // The values object is replaced, so a reference taken from Values() before this call must not
    // be used any longer.
    m_values =
        std::make_unique<CDistanceAngleDlg>(a, std::hypot(m_liveX - m_masterX, m_liveY - m_masterY), w, 1);
    return true;
}

void CPlacementNormalPage::SetFieldText(int field, const std::string& text)
{
    if (field == CDistanceAngleDlg::AngleField)
        m_values->SetAngleText(text);
    else if (field == CDistanceAngleDlg::DistanceField)
        m_values->SetDistanceText(text);
    else
        return;
    if (m_values->Validate())
        return;
    // ResultAngle is relative to the normal stored on activation. With a normal of 90 degrees,
    // angle 0 and distance 10, a master point at (0, 0) puts the new point at (0, 10).
    const double direction = m_normal + m_values->ResultAngle();
    const double x = m_masterX + m_values->Distance() * std::cos(direction);
    const double y = m_masterY + m_values->Distance() * std::sin(direction);
    m_offsetX += x - m_liveX;
    m_offsetY += y - m_liveY;
    m_liveX = x;
    m_liveY = y;
    ShowLivePoint(x, y);
}

void CPlacementNormalPage::ChooseSide(int side) { m_values->ChooseSide(side); }

int CPlacementNormalPage::Validate() const { return m_values->Validate(); }

bool CPlacementNormalPage::OnOK(int checkBox)
{
    if (Validate())
        return false;
    if (checkBox >= 0)
        PlacementSwitches().SkipCoordinateDialog = checkBox;
    return true;
}

const CDistanceAngleDlg& CPlacementNormalPage::Values() const { return *m_values; }

void ResetPlacementReference()
{
    // Modes 0 and 1 are left alone, so a preference for absolute coordinates survives.
    if (PlacementSwitches().PlacementReferenceMode > 1)
        PlacementSwitches().PlacementReferenceMode = 0;
}

// Puts back the defaults of all the switches, the two skip settings included, not just the
// reference mode.
void ResetMasterPlacement() { PlacementSwitches() = {}; }
VELMORA_STATE_RESET(Drawing, ResetMasterPlacement);
