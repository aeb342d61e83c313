/*
 * Fills the hook tables of the model, the size table, special drawing and plotting with output
 * functions, so that they can be called through the tables. The label functions among them read
 * the show mode bits to decide whether point labels appear, and widen a contour's world box by the
 * room they take.
 */
#include "patrona/output/OutputHooks.h"

#include "patrona/notches/NotchCutShape.h"
#include "patrona/piece/PlotOutput.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/NotchCutShape.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PlotPieces.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlotOutput.h"

namespace {

// The first four are bits of ShowModePiece, PointNames is one of ShowModeInternal; a bit must be
// tested in its own word.
constexpr unsigned NoPointMarks = 0x20;
constexpr unsigned GradePointMarkers = 0x1000000;
constexpr unsigned OrdinaryPointMarkers = 0x800000;
constexpr unsigned GradePointNumbers = 0x400000;
constexpr unsigned PointNames = 0x100000;

bool NumbersShown()
{
    const uint32_t piece = Design().ShowModePiece;
    // Numbers need the grade point markers too: GradePointNumbers with only OrdinaryPointMarkers
    // gives false.
    return (piece & GradePointNumbers) && (piece & GradePointMarkers);
}

bool PointLabelsShown()
{
    const CDesignContext& d = Design();
    return !(d.ShowModePiece & NoPointMarks) &&
           (d.ShowModePiece & (GradePointMarkers | OrdinaryPointMarkers)) &&
           (NumbersShown() || (d.ShowModeInternal & PointNames));
}

// The world box widened by the base-size labels of the contour's points on the board.
void WidenByPointLabels(Ccont& contour, int labelMode, double box[4])
{
    // The box holds min x, min y, max x, max y and is only widened here, so the caller must have
    // filled it.
    if (!BoardViewState().BoardWindow || !PointLabelsShown())
        return;
    const bool numbers = NumbersShown() && labelMode > 0;
    const bool names = (Design().ShowModeInternal & PointNames) != 0;
    const int n = contour.GetPointCount();
    int number = 0;
    for (int k = 0; k < n; ++k) {
        const CContourPoint* p = contour.GetPointAt(k);
        const CContourPoint* next = contour.GetPointAt((k + 1) % n);
        std::string text;
        // Only grade points are counted: grade, ordinary, grade gives the numbers 1 and 2.
        if (p->IsGradePoint() && numbers) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", ++number);
            text = digits;
        }
        const platform::Rect r = GetLabelRect(*p, CTextMeasure{}, BoardViewState().ViewTransform,
                                              text.c_str(), names ? &p->GetName() : nullptr, next);
        // An empty rectangle stands for no label and must not pull the box towards its corners.
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        box[0] = std::min(box[0], BoardViewState().ViewTransform.DeviceToWorldX(r.left));
        // Device y grows downwards, so the label's bottom edge gives the lowest world y and its
        // top edge the highest.
        box[1] = std::min(box[1], BoardViewState().ViewTransform.DeviceToWorldY(r.bottom));
        box[2] = std::max(box[2], BoardViewState().ViewTransform.DeviceToWorldX(r.right));
        box[3] = std::max(box[3], BoardViewState().ViewTransform.DeviceToWorldY(r.top));
    }
}

}  // namespace

void InstallOutputHooks()
{
    CModelHooks& model = ModelHooks();
    model.PointLabelsShown = PointLabelsShown;
    model.WidenByPointLabels = WidenByPointLabels;
    model.WidenLargestPiece = [](Celement& piece) { UpdateLargestPieceSize(piece, 0); };
    SizeTableHooks().ComputeLargestPieceSize = [](int allSizes) { ComputeLargestPieceSize(allSizes); };
    // The state is read at each call, so the answer follows changes made after installation.
    SpecialDrawHooks().ReportOrBitmapOutput = [] {
        return PieceDrawingState().ReportPrintingActive || PieceDrawingState().PictureDrawingActive;
    };
    // Notches cut with the outline go out where the plotted path reaches them.
    PlotOutputHooks().CutNotch = CutNotchAlongPath;
    InstallPlotJobHooks();
}
