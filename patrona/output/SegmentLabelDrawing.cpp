/*
 * Draws the length labels that CSegmentLabel lays out, either as opaque text on a screen view, as
 * plain text on an output device, or by exclusive-or. The layout is given a measuring function
 * tied to the target device context, so the label boxes fit the font selected there, which must be
 * chosen beforehand.
 */
#include "patrona/output/SegmentLabelDrawing.h"

#include <algorithm>
#include <memory>

#include "patrona/internals/SegmentLabel.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "platform/gdi.h"

namespace {

CTextMeasure MeasureOn(platform::DC& dc)
{
    // Holds the device context by reference, so the function must not outlive it.
    return [&dc](const std::string& text) { return dc.GetTextExtent(text); };
}

}  // namespace

void DrawSegmentLabels(CSegmentLabel& labels, CViewTransform& view)
{
    CDrawSurface surface;
    if (!GetViewSurface(view, surface) || !surface.screen || !surface.dc)
        return;
    platform::DC& dc = *surface.dc;
    const int oldMode = dc.SetBkMode(platform::OPAQUE);
    const platform::Color oldColour = dc.GetTextColor();
    if (SpecialDrawHooks().PieceColour)
        dc.SetTextColor(SpecialDrawHooks().PieceColour(labels.GetPiece(), Design().BaseSizeIndex));
    for (const CSegmentLabelText& label : labels.Labels(MeasureOn(dc), *surface.view))
        dc.TextOut({label.rect.left, label.rect.top}, label.text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}

// The text colour and background mode are left as the caller set them.
void DrawSegmentLabelsOutput(CSegmentLabel& labels, platform::DC& dc, const CDeviceMapping& view,
                             platform::Rect* bounds)
{
    for (const CSegmentLabelText& label : labels.Labels(MeasureOn(dc), view)) {
        const platform::Rect& r = label.rect;
        // The box is only widened, never reset, so the caller must start it off. A label from top
        // 100 to bottom 112 counts as 102 to 112.
        if (bounds) {
            bounds->left = std::min({bounds->left, r.left, r.right});
            bounds->right = std::max({bounds->right, r.left, r.right});
            bounds->top = std::min({bounds->top, r.top + 2, r.bottom});
            bounds->bottom = std::max({bounds->bottom, r.top + 2, r.bottom});
        }
        dc.TextOut({r.left, r.top}, label.text);
    }
}

void DrawSegmentLabelList(CSegmentLabel& labels, CViewTransform& view)
{
    CDrawSurface surface;
    if (!GetViewSurface(view, surface) || !surface.screen || !surface.dc)
        return;
    platform::DC& dc = *surface.dc;
    for (const CSegmentLabelText& label : labels.ListLabels(MeasureOn(dc), *surface.view)) {
        const platform::Rect& r = label.rect;
        if (r.IsEmpty())
            continue;
        std::unique_ptr<platform::DC> memory = dc.CreateCompatibleDC(r.Width(), r.Height());
        if (!memory)
            continue;
        // The copy needs the font the label was measured with, or the text would not fit its box.
        memory->SelectFont(dc.GetFont());
        memory->SetTextColor(platform::RGB(255, 0, 0));
        memory->SetBkColor(platform::RGB(0, 0, 0));
        memory->SetBkMode(platform::OPAQUE);
        memory->TextOut({0, 0}, label.text);
        // Black leaves the board as it is and red flips the red part: white turns to cyan, and
        // back to white the second time. Erasing works only while the label's text, place and font
        // are the same.
        dc.BitBlt({r.left, r.top}, {r.Width(), r.Height()}, *memory, {0, 0}, platform::SRCINVERT);
    }
}
