// The contour commands of the main window.

#include "patrona/commands/ContourCommands.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/commands/AlignOnLine.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/OffsetSection.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/commands/RotatePiece.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CornerRadiusDlg.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/geomops/RoundCorners.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/keys.h"
#include "platform/ui.h"

namespace {

// The Undo values name the steps passed to BeginStep; the last two are string ids for LoadResText.
enum : int {
    UndoRoundCorners = 60032,
    UndoAlignPieces = 60010,
    UndoAlignBaseLine = 60070,
    AlignPiecesMenuText = 28679,
    NoSingleBaseLineText = 28680,
};

// ---- round corners ----

bool RoundCornersEnabled()
{
    Celement* piece = CurrentEditablePiece();
    return piece && HasCornerCandidate(piece);
}

// The piece's own outline is cleaned through the piece itself; another contour has its paths
// invalidated here after its loops are removed.
void RemoveContourLoops(Celement& piece, Ccont* contour)
{
    if (contour == &piece)
        piece.RemoveLoops();
    else {
        contour->RemoveLoops();
        contour->InvalidatePaths();
    }
}

void RunRoundCornersCommand()
{
    CUndoManager* undo = GetUndoManager();
    if (!undo || !CurrentEditablePiece())
        return;
    // The step is opened before the dialog because RoundCorners saves the piece into it. Each
    // return of 0 there comes before that save, so cancelling the step loses nothing.
    undo->BeginStep(UndoRoundCorners, 1);
    if (!RoundCorners()) {
        undo->CancelStep();
        return;
    }
    Celement* piece = GetCurrentPiece();
    // The seam is rebuilt on the rounded outline before the closing Recalc, the counterpart of the
    // Recalc(-1, 0) in RoundCorners.
    if (AutoReseamFlags())
        ReseamPiece(piece, -1, 0);
    piece->Recalc(-1, 1);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
}

// ---- base line and grain line ----

int SelectedBaseLineCount(const Celement& piece)
{
    int n = 0;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        n += s->GetSpecialKind() == SpecialKindBaseLine && s->GetSelection() != 0 ? 1 : 0;
    return n;
}

// Fills the %s of the menu text: empty when exactly one base line is selected, otherwise the grain
// line note. The defaults give "Align to &base line" or "Align to &base line (grain line)". A text
// without %s is used unchanged. The scope dialog receives the same text.
std::string AlignPiecesText()
{
    Celement* piece = GetCurrentPiece();
    const std::string fill = piece && SelectedBaseLineCount(*piece) == 1
                                 ? std::string()
                                 : LoadResText(NoSingleBaseLineText, " (grain line)");
    std::string text = LoadResText(AlignPiecesMenuText, "Align to &base line%s");
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, fill);
    return text;
}

// The angle in degrees the piece's reference line makes with +x.
double ReferenceAngle(const Celement& piece)
{
    // A base line takes precedence over the grain line. Its direction counts: from (0,0) to (0,10)
    // gives 90, and from (10,0) to (0,0) gives 180, which turns the piece half round.
    if (auto* base = dynamic_cast<CspLine*>(piece.FindBaseLine())) {
        const int size = base->ClampSize(Design().BaseSizeIndex);
        const Cpoint_type a = base->EndAt(1, size), b = base->EndAt(2, size);
        return std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi;
    }
    const CDoubleLine g = piece.GetGrainLine();
    // A grain line without length has no direction; 0 leaves the piece unturned.
    if (g.x1 == g.x2 && g.y1 == g.y2)
        return 0.0;
    return DirectionAngleDegrees(g.x1, g.y1, g.x2, g.y2);
}

// The target line of the current piece's selection, at the base size.
bool SelectedTargetLine(Celement& piece, Cpoint_type& t1, Cpoint_type& t2)
{
    // Two different marked points take precedence over a selected internal object.
    CContourPoint* a = piece.GetMarkedPointA();
    CContourPoint* b = piece.GetMarkedPointB();
    if (a && b && a != b) {
        t1 = BasePosition(*a);
        t2 = BasePosition(*b);
        return true;
    }
    Cspecial_list* s = FindCurrentSelectedSpecial(0);
    if (!s)
        return false;
    if (s->GetSpecialKind() == SpecialKindLine) {
        auto* line = static_cast<CspLine*>(s);
        // The selection tells which end was picked, and 3 - which is the other one. The target
        // runs from the picked end, so picking the opposite end reverses the direction the base
        // line takes.
        const int which = s->GetSelection();
        if (which != 1 && which != 2)
            return false;
        t1 = BasePosition(line->End(which));
        t2 = BasePosition(line->End(3 - which));
        return true;
    }
    if (auto* contour = dynamic_cast<CspContour*>(s)) {
        const Ccont& c = contour->Contour();
        if (c.GetPointCount() < 1)
            return false;
        // Positions are counted from 1 and GetPointAt from 0. The whole contour runs from its
        // first to its last point; a selection of -1 narrows that to the range, so 3 to 7 reads
        // indexes 2 and 6.
        int first = 1, last = c.GetPointCount();
        if (s->GetSelection() == -1) {
            first = contour->GetRangeStart();
            last = contour->GetRangeEnd();
        }
        const CContourPoint* p = c.GetPointAt(first - 1);
        const CContourPoint* q = c.GetPointAt(last - 1);
        if (!p || !q)
            return false;
        t1 = BasePosition(*p);
        t2 = BasePosition(*q);
        return true;
    }
    return false;
}

// A lighter test than SelectedTargetLine: it does not look at the picked end or the contour's
// points. AlignBaseLineToSelection checks those itself before it opens a step.
bool AlignBaseLineEnabled()
{
    Celement* piece = CurrentEditablePiece();
    if (!piece || !piece->FindBaseLine())
        return false;
    CContourPoint* a = piece->GetMarkedPointA();
    CContourPoint* b = piece->GetMarkedPointB();
    if (a && b && a != b)
        return true;
    Cspecial_list* s = FindCurrentSelectedSpecial(0);
    return s && (s->GetSpecialKind() == SpecialKindLine || dynamic_cast<CspContour*>(s));
}

void RunAlignPiecesCommand()
{
    CUndoManager* undo = GetUndoManager();
    if (!undo)
        return;
    undo->BeginStep(UndoAlignPieces, 1);
    // A result of 0 means cancelled or nothing turned, so no empty step is left in the undo list.
    if (!AlignPiecesToBaseLine()) {
        undo->CancelStep();
        return;
    }
    RefreshGradeDialogBar();
    undo->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
}

}  // namespace

int RoundCorners()
{
    Celement* piece = CurrentEditablePiece();
    if (!piece)
        return 0;
    CCornerRadiusDlg dialog;
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    const double radius = CornerRadius();
    // The first call, with null arrays, only counts the corners; the second, after Recalc, fills
    // arrays of that size.
    const int count = CollectCornerPoints(piece, nullptr, nullptr);
    if (std::fabs(radius) <= Design().Tolerance || count == 0)
        return 0;
    // Saved before the first change. The caller must already have opened the undo step.
    GetUndoManager()->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0);
    // Read after the dialog has closed, so what counts is the keys held at that moment.
    const unsigned keys = platform::HeldKeyModifiers();
    const bool shift = (keys & platform::MK_SHIFT) != 0;
    const bool shiftOnly = shift && !(keys & platform::MK_CONTROL);
    std::vector<CContourPoint*> points(static_cast<size_t>(count));
    std::vector<Ccont*> contours(static_cast<size_t>(count));
    CollectCornerPoints(piece, points.data(), contours.data());
    for (int i = 0; i < count; ++i) {
        CContourPoint* p = points[static_cast<size_t>(i)];
        Ccont* c = contours[static_cast<size_t>(i)];
        // Shift alone also handles corners where the radius does not fit: the extended rounding is
        // tried first, the plain one if that fails.
        if (shiftOnly && !CanRoundCorner(c, p, radius, 0, 0)) {
            if (!RoundCornerExtended(c, p, radius))
                RoundCorner(c, p, radius);
            continue;
        }
        // Without Shift, or with Ctrl and Shift together, a corner failing this test is left
        // alone. With Shift alone the corner has already passed, and loops left by the rounding
        // are removed.
        if (CanRoundCorner(c, p, radius, shift ? 1 : 0, 0)) {
            RoundCorner(c, p, radius);
            if (shiftOnly)
                RemoveContourLoops(*piece, c);
        }
    }
    return 1;
}

int AlignPiecesToBaseLine()
{
    CPieceScopeDlg scope(AlignPiecesText(), nullptr, 0, 1, 1);
    const int answer = scope.DoModal();
    if (answer == platform::IDCANCEL)
        return 0;
    CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return 0;
    int turned = 0;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        Celement* piece = pieces->GetAt(i);
        // Pieces with a quantity of zero are not turned, even when the scope includes them.
        if (!piece || piece->GetQuantity() == 0 || !PieceInScope(answer, i))
            continue;
        const double angle = ReferenceAngle(*piece);
        // Turning by the negative angle brings the line onto +x: a line at 30 degrees is turned by
        // -30. Within 0.001 degrees the piece counts as aligned, so a second run reports nothing
        // turned.
        if (std::fabs(angle) > 0.001 && RotatePieceByDegrees(-angle, RotateWholePiece, i))
            turned = 1;
    }
    return turned;
}

void AlignBaseLineToSelection()
{
    Celement* piece = CurrentEditablePiece();
    if (!piece)
        return;
    auto* base = dynamic_cast<CspLine*>(piece->FindBaseLine());
    if (!base)
        return;
    Cpoint_type t1, t2;
    if (!SelectedTargetLine(*piece, t1, t2))
        return;
    CUndoManager* undo = GetUndoManager();
    if (!undo)
        return;
    // The checks above come first, so an early return never leaves a step open.
    undo->BeginStep(UndoAlignBaseLine, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    const Cpoint_type b1 = BasePosition(base->End(1)), b2 = BasePosition(base->End(2));
    // The counter-clockwise turn from the base line's direction onto the target's.
    const double phi = AngleBetweenRays(t2.x - t1.x, t2.y - t1.y, 0.0, 0.0, b2.x - b1.x, b2.y - b1.y);
    // The midpoint before the turn. Rotating about b1 and moving the midpoint back here equals
    // turning about the midpoint. With ends (0,0) and (10,0) and a quarter turn, the midpoint goes
    // from (5,0) to (0,5); the move by (5,-5) leaves the ends at (5,-5) and (5,5).
    const Cpoint_type m{(b1.x + b2.x) / 2.0, (b1.y + b2.y) / 2.0};
    piece->Recalc(-1, 0);
    base->Rotate(phi, b1.x, b1.y, -1, 0, 0, 0);
    const Cpoint_type n1 = BasePosition(base->End(1)), n2 = BasePosition(base->End(2));
    base->Move(m.x - (n1.x + n2.x) / 2.0, m.y - (n1.y + n2.y) / 2.0, -1, 0);
    // Read again after the move, so the grain line gets the final ends.
    const Cpoint_type e1 = BasePosition(base->End(1)), e2 = BasePosition(base->End(2));
    piece->SetGrainLine({e1.x, e1.y, e2.x, e2.y});
    // A label crossed by the base line goes along with it: it is placed on the midpoint and turned
    // by the same angle.
    if (FirstBaseLineCrossesLabel(*piece) == 1) {
        double placement[4] = {};
        if (PieceLabelPlacement(*piece, placement)) {
            placement[1] = m.x;
            placement[2] = m.y;
            placement[3] += phi;
            StoreLabelPlacement(*piece, placement);
        }
    }
    piece->Recalc(-1, 1);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    Design().DocumentModified = 1;
}

void AddContourCommandRows(platform::CommandTable& table)
{
    table.AddAction(RoundCornersCommand, RunRoundCornersCommand, RoundCornersEnabled);
    table.AddAction(AlignOnLineCommand, RunAlignOnLineCommand, AlignOnLineEnabled);
    table.AddAction(OffsetSectionCommand, OffsetContourSection, OffsetSectionEnabled);
    // This row has an update entry of its own because its text changes with the selection, not
    // just its enabling.
    table.AddAction(AlignPiecesCommand, RunAlignPiecesCommand, [](platform::CommandUI& ui) {
        ui.enabled = GetCurrentPiece() != nullptr;
        ui.text = AlignPiecesText();
    });
    table.AddAction(AlignBaseLineCommand, AlignBaseLineToSelection, AlignBaseLineEnabled);
}
