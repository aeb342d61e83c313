/*
 * Draws the current tool's preview paths, preview element and length labels, the paths with an XOR
 * pen so that a second identical pass restores the pixels. DrawToolPreviewOnDC shows only
 * ToolPath, on a given context through the board's transform; DrawToolPreviewsTo shows each
 * preview that is set, on the transform's own context. Both read shared pointers and skip null
 * ones, so a tool must clear its pointers before it destroys what they point to.
 */
#include "patrona/output/ToolPreviews.h"

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/output/SegmentLabelDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "platform/gdi.h"
#include "platform/StateReset.h"

CToolPreviewSlots& ToolPreviewSlots()
{
    static CToolPreviewSlots slots;
    return slots;
}
VELMORA_STATE_STRUCT(Tools, ToolPreviewSlots);

void DrawToolPreviewOnDC(platform::DC& dc)
{
    if (!ToolDispatchState().ToolPath)
        return;
    // XOR with the ground cancels the entry 0 mixed into the pen: on ground FFFFFF with entry 12
    // at 0000FF the pen is FFFF00, the first pass shows 0000FF and the second FFFFFF again.
    platform::PenScope pen(
        &dc, platform::Pen{platform::PS_SOLID, 1, CColorTable::GetColor(12) ^ CColorTable::GetColor(0)});
    pen.SetROP2(platform::R2_XORPEN);
    CDCDrawTarget target(&dc, BoardViewState().ViewTransform);
    // The path is drawn whole even while its own live drawing is off.
    const int enabled = ToolDispatchState().ToolPath->DrawEnabled;
    ToolDispatchState().ToolPath->DrawEnabled = 1;
    ToolDispatchState().ToolPath->DrawWhole(&target);
    ToolDispatchState().ToolPath->DrawEnabled = enabled;
}

void DrawToolPreviewsTo(CViewTransform& transform)
{
    platform::DC* dc = transform.GetDC();
    if (!dc)
        return;
    if (ToolDispatchState().ToolPath) {
        platform::PenScope pen(dc, platform::Pen{platform::PS_SOLID, 1, CColorTable::GetColor(12)});
        pen.SetROP2(platform::R2_XORPEN);
        DrawPathWhole(*ToolDispatchState().ToolPath, transform);
    }
    if (ToolPreviewSlots().SecondToolPath) {
        platform::PenScope pen(dc, platform::Pen{platform::PS_SOLID, 1, CColorTable::GetColor(2)});
        pen.SetROP2(platform::R2_XORPEN);
        DrawPathWhole(*ToolPreviewSlots().SecondToolPath, transform);
    }
    if (ToolPreviewSlots().ToolPreviewSpecial) {
        platform::Color colour = CColorTable::GetColor(1);
        // White vanishes on paper.
        if (transform.IsPrinting() && colour == platform::RGB(255, 255, 255))
            colour = platform::RGB(0, 0, 0);
        platform::PenScope pen(dc, platform::Pen{platform::PS_SOLID, 1, colour});
        pen.SetROP2(platform::R2_XORPEN);
        // The last argument 0 leaves the labels of a button, circle, line or text switched on.
        DrawSpecialKind(*ToolPreviewSlots().ToolPreviewSpecial, GetCurrentPiece(), transform,
                        Design().BaseSizeIndex, 0, 0);
    }
    if (ToolPreviewSlots().ToolPreviewLabels)
        DrawSegmentLabelList(*ToolPreviewSlots().ToolPreviewLabels, transform);
}
