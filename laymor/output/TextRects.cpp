/*
 * Keeps the font, angle and rectangle of an edited text in step and draws the texts in the
 * preview. The font's escapement, in tenths of a degree, is what SetAngle reads to undo the
 * previous turn, so the font and the rectangle have to change together. Font heights depend on the
 * world context's scale and need refreshing when that scale changes.
 */
#include "laymor/output/TextRects.h"

#include <cmath>
#include <cstdlib>

#include "laymor/output/DrawColors.h"
#include "misc/WorldDC.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Integer division drops the tenths toward zero: 455 gives 45 and -455 gives -45.
int WholeDegrees(std::int32_t escapement) { return escapement / 10; }

}  // namespace

CTextRect::CTextRect() = default;

CTextRect::CTextRect(const CGlobalRect& rect, const std::string& text, double height,
                     const MarkerLogFont& font, cWorldDC* world, int number, int state)
    : m_world(world), m_height(height), m_number(number), m_font(font), m_text(text),
      m_angle(WholeDegrees(font.escapement)), m_rect(rect), m_state(state)
{}

void CTextRect::SetAngle(double degrees)
{
    const int old = WholeDegrees(m_font.escapement);
    // The rectangle is first turned back to level, then to the new angle; its sign is opposite to
    // the font's. Going from 30 to 90 turns it by +30 and then by -90.
    m_rect.RotateAboutAnchor(old * kPi / 180.0);
    m_angle = degrees;
    m_font.escapement = m_font.orientation = static_cast<std::int32_t>(std::lround(degrees * 10.0));
    m_rect.RotateAboutAnchor(-degrees * kPi / 180.0);
}

// An unchanged height returns early, so after a change of scale RefreshFontHeight has to be called
// directly.
void CTextRect::SetHeight(double height)
{
    if (m_world == nullptr || height == m_height)
        return;
    m_height = height;
    RefreshFontHeight();
}

void CTextRect::RefreshFontHeight()
{
    if (m_world == nullptr)
        return;
    // ~n equals -n - 1, so 20 pixels give -21 and even 0 gives -1: the height is always negative.
    // Subtracting conv_y(0.0) removes the offset of the origin.
    m_font.height = ~std::abs(m_world->conv_y(m_height) - m_world->conv_y(0.0));
}

void CTextRect::Draw(platform::DC* dc, const cWorldDC& world, bool current) const
{
    if (dc == nullptr)
        return;
    // A piece label keeps its own colour even when it is the current text.
    const int role = m_state == TextPieceLabel ? ColorFilledContours
                     : current                 ? ColorIntersectedPieces
                                               : ColorMarkerBorders;
    const platform::Color oldColor = dc->SetTextColor(GetDrawColor(role));
    const platform::Font oldFont = dc->SelectFont(CreateMarkerFont(m_font));
    const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
    const CDoublePt anchor = m_rect.GetAnchor();
    dc->TextOut({world.conv_x(anchor.x), world.conv_y(anchor.y)}, m_text);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
    dc->SetTextColor(oldColor);
}

void CTextRects::DrawAll(platform::DC* dc, const cWorldDC& world, int current) const
{
    if (dc == nullptr)
        return;
    for (int i = 0; i < GetSize(); ++i)
        (*this)[i].Draw(dc, world, i == current);
    // A second loop puts the outlines on top of all texts. An index such as -1 matches no entry
    // and highlights nothing.
    for (int i = 0; i < GetSize(); ++i) {
        if (i == current) {
            platform::PenScope penScope(dc, platform::Pen{platform::PS_SOLID, 1, platform::RGB(255, 0, 0)});
            (*this)[i].Rect().Draw(*dc, world);
        } else {
            (*this)[i].Rect().Draw(*dc, world);
        }
    }
}

}  // namespace laymor
