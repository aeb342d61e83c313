#include "patrona/commands/MasterPlacement.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "patrona/grading/LengthUnits.h"

int PlacementReferenceMode = 0;
int SkipCoordinateDialog = 0;

namespace {

constexpr int ModeBits[CPlacementOffsetPage::ModeCount] = {0x2, 0x1, 0x4, 0x8, 0x10};

double Normalise(double a)
{
    if (a > std::numbers::pi)
        a -= 2 * std::numbers::pi;
    if (a < -std::numbers::pi)
        a += 2 * std::numbers::pi;
    return a;
}

bool ReadDegrees(const std::string& text, double& radians)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ')
        ++end;
    if (*end || !std::isfinite(v))
        return false;
    radians = v * std::numbers::pi / 180.0;
    return true;
}

void Polar(CPlacementOffsetPage::Values& v)
{
    v.distance = std::hypot(v.x, v.y);
    v.angle = std::atan2(v.y, v.x);
}

}  // namespace

CPlacementOffsetPage::CPlacementOffsetPage(double offsetX, double offsetY, double originX, double originY,
                                           double firstX, double firstY, double baseAngle, int mask)
    : m_offsetX(offsetX), m_offsetY(offsetY), m_originX(originX), m_originY(originY), m_firstX(firstX),
      m_firstY(firstY), m_clickedX(offsetX), m_clickedY(offsetY), m_baseAngle(baseAngle), m_mask(mask)
{
}

int CPlacementOffsetPage::IsOffered(int mode) const
{
    if (mode < 0 || mode >= ModeCount)
        return 0;
    return m_mask == 0 ? mode == 0 : (m_mask & ModeBits[mode]) != 0;
}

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

void CPlacementOffsetPage::FromOffset(int edited)
{
    m_values[0].x = m_offsetX;
    m_values[0].y = m_offsetY;
    Polar(m_values[0]);
    for (int mode = 1; mode <= 3; ++mode) {
        if (mode == edited)
            continue;
        double rx = 0, ry = 0;
        Reference(mode, rx, ry);
        m_values[mode].x = m_offsetX - rx;
        m_values[mode].y = m_offsetY - ry;
        Polar(m_values[mode]);
    }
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
    for (int mode = 0; mode < ModeCount; ++mode)
        if (IsOffered(mode)) {
            m_mode = mode;
            break;
        }
    if (IsOffered(3))
        m_mode = 3;
    else if (PlacementReferenceMode != 0 && IsOffered(PlacementReferenceMode))
        m_mode = PlacementReferenceMode;
}

void CPlacementOffsetPage::SelectMode(int mode)
{
    if (IsOffered(mode))
        m_mode = mode;
}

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
        SkipCoordinateDialog = checkBox;
    const bool keep = m_mode == 3 || m_mask == 1 || m_mask == 9 ||
                      ((PlacementReferenceMode == 2 || PlacementReferenceMode == 4) && m_mask != 0x17);
    if (!keep)
        PlacementReferenceMode = m_mode;
    return true;
}

void ResetMasterPlacement()
{
    PlacementReferenceMode = 0;
    SkipCoordinateDialog = 0;
}
