// The notch dialog's attribute code command and its move of a notch to the segment on the
// other side of its point.

#include <cmath>
#include <string>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/beep.h"
#include "platform/profile.h"
#include "platform/types.h"

namespace {

int Digit(int code, int place) { return (code / place) % 10; }
int WithDigit(int code, int place, int digit) { return code - Digit(code, place) * place + digit * place; }

// The digits the attribute dialog leaves as every notch has them: 0 in the ten-thousands,
// 5 in the hundreds and 7 in the tens.
int MergedCode(int own, int chosen)
{
    int code = own;
    if (Digit(chosen, 10000) != 0)
        code = WithDigit(code, 10000, Digit(chosen, 10000));
    if (Digit(chosen, 100) != 5)
        code = WithDigit(code, 100, Digit(chosen, 100));
    if (Digit(chosen, 10) != 7)
        code = WithDigit(code, 10, Digit(chosen, 10));
    return code;
}

// The stripe numbers other notches of the kind hold on the piece's own points.
int UsedStripeNumbers(const Celement& piece, const Cnotch& notch)
{
    int used = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* other : piece.GetPointAt(i)->GetNotches())
            if (other != &notch && other->Kind == notch.Kind)
                used |= ElementAttributeCodeDialog::NumberPairBit(Digit(other->ModeCode, 1));
    return used & ~ElementAttributeCodeDialog::NumberPairBit(Digit(notch.ModeCode, 1));
}

bool AutoReseamOn() { return (AutoReseamFlags() & AutoReseamRebuild) != 0; }

// The point a step reaches from u: the next or previous grade point with the grade-point
// switch (the neighbour when there is none), else the neighbour; null past an end of an
// open contour.
CContourPoint* StepPoint(const Ccont& contour, const CContourPoint* u, bool forward, bool gradePoints)
{
    const int n = contour.GetPointCount();
    const int i = u->GetIndex();
    if (!contour.IsClosed() && (forward ? i + 1 >= n : i <= 0))
        return nullptr;
    CContourPoint* neighbour = forward ? contour.GetNextPoint(u) : contour.GetPrevPoint(u);
    if (!gradePoints)
        return neighbour;
    for (CContourPoint* p = neighbour; p && p != u;) {
        if (p->IsGradePoint())
            return p;
        const int j = p->GetIndex();
        if (!contour.IsClosed() && (forward ? j + 1 >= n : j <= 0))
            break;
        p = forward ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
    }
    return neighbour;
}

int SizesOfSet(bool secondSet)
{
    const CDesignContext& d = Design();
    return secondSet ? (d.SecondSizeSetEnabled ? d.SecondSetSizeCount : 0) : d.SizeCount;
}

// Every size's distance of both sets grown (sign 1) or shrunk (sign -1) by that size's
// straight length from a to b.
void ShiftDistances(Cnotch& notch, const Ccont& contour, const CContourPoint* a, const CContourPoint* b,
                    double sign)
{
    for (int second = 0; second < 2; ++second) {
        CGradedValueArray& d = notch.Shape(second == 1).PointDistance;
        for (int size = 0; size < SizesOfSet(second == 1); ++size)
            d.SetAt(size, d.GetAt(size) + sign * GetPolylineLength(&contour, a, b, size, second));
    }
}

}  // namespace

void CNotchDlg::OnAttributes()
{
    Celement* piece = GetCurrentPiece();
    notch = FindSelectedNotches(&point, &count, &notches, &points, &internalContour);
    if (!notch || !piece) {
        platform::Beep();
        return;
    }
    int code = notch->ModeCode, layer = notch->LayerIndex;
    const int several = count > 1 ? 1 : 0;
    ElementAttributeCodeDialog dialog(0, &code, UsedStripeNumbers(*piece, *notch),
                                      BoardViewState().BoardWindow, nullptr, nullptr, several, &layer, 0, "",
                                      0);
    if (dialog.DoModal() != platform::IDOK)
        return;

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(NotchStepStringId), 1);
    const int pieceIndex = Design().PieceArray->IndexOfExact(piece);
    undo->SavePiece(pieceIndex, 0, piece);
    if (!several) {
        notch->ModeCode = code;
        notch->LayerIndex = layer;
        // The kind's next notches start with this one's operation and pass.
        const std::string letter(1, NotchKindLetter(notch->Kind) ? NotchKindLetter(notch->Kind) : 'T');
        const std::string section = NotchSettingsSection();
        platform::WriteProfileString(platform::kVelmoraIni, section, "NotchMode" + letter,
                                     std::to_string(Digit(code, 10)));
        platform::WriteProfileString(platform::kVelmoraIni, section, "NotchCutTime" + letter,
                                     std::to_string(code / 10000));
    } else {
        for (Cnotch* n : notches)
            n->ModeCode = MergedCode(n->ModeCode, code);
    }
    for (Cnotch* n : notches)
        InvalidateNotchAllSizes(*n);
    if (!internalContour && AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    Design().DocumentModified = 1;
    SyncPieceGroup(pieceIndex);
    undo->EndStep();
}

void CNotchDlg::OnMoveToAdjacentSegment()
{
    Celement* piece = GetCurrentPiece();
    notch = FindSelectedNotches(&point, &count, &notches, &points, &internalContour);
    if (!piece || !notch || count != 1 || OnFoldPoint()) {
        platform::Beep();
        return;
    }
    if (!creationMode) {
        OnApply();
        notch = FindSelectedNotches(&point, &count, &notches, &points, &internalContour);
        if (!notch || count != 1)
            return;
    }
    Ccont* contour = Contour();
    const CDesignContext& design = Design();
    const int base = design.BaseSizeIndex;
    const double tol = design.Tolerance;
    if (!contour || contour->GetPointCount() < 2 ||
        GetPolylineLength(contour, contour->GetFirstPoint(), contour->GetLastPoint(), base, 0) < tol)
        return;

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(NotchStepStringId), 1);
    const int pieceIndex = design.PieceArray->IndexOfExact(piece);
    undo->SavePiece(pieceIndex, 0, piece);
    const bool gradePoints = NotchGradePointSwitch();
    CGradedValueArray& distance = notch->FirstSetShape.PointDistance;

    CContourPoint* u = point;
    double d = distance.GetAt(base);
    CContourPoint* ahead = StepPoint(*contour, u, true, gradePoints);
    double length = ahead ? GetPolylineLength(contour, u, ahead, base, 0) : 0.0;
    const bool onPoint = std::fabs(d) < tol;
    if (!onPoint && ahead && std::fabs(d - length) < tol) {
        d = length;
        distance.SetAt(base, d);
    }
    // Each step hands the notch one stretch on; a ring is never walked more than twice.
    for (int guard = 0; guard <= 2 * contour->GetPointCount(); ++guard) {
        const bool back = guard == 0 && onPoint ? true : d < 0.0;
        if (!back && d < length)
            break;
        CContourPoint* to = back ? StepPoint(*contour, u, false, gradePoints) : ahead;
        if (!to || to == u)
            break;
        if (back)
            ShiftDistances(*notch, *contour, to, u, 1.0);
        else
            ShiftDistances(*notch, *contour, u, to, -1.0);
        u = to;
        d = distance.GetAt(base);
        ahead = StepPoint(*contour, u, true, gradePoints);
        length = ahead ? GetPolylineLength(contour, u, ahead, base, 0) : 0.0;
        if (guard == 0 && onPoint)
            break;
    }
    // Points lying on u at the base size: the notch goes to the last of them.
    for (int guard = 1; guard < contour->GetPointCount(); ++guard) {
        CContourPoint* next = StepPoint(*contour, u, true, false);
        if (!next || next == point || GetPolylineLength(contour, u, next, base, 0) >= tol)
            break;
        u = next;
    }

    // At the end of an open contour there is no segment on the other side.
    if (u == point) {
        undo->CancelStep();
        platform::Beep();
        return;
    }
    notch->Angle = -notch->Angle;
    point->GetNotches().RemoveAt(notch->IndexInPoint);
    u->GetNotches().Add(notch);
    point = u;
    // An internal contour records the point of its selected notch.
    if (internalContour)
        SelectNotch(notch, true, internalContour, u->GetIndex());
    if (!NotchAngleDirectionOn()) {
        piece->Recalc(-1, 1);
        PlaceNotchAtAllSizes(*notch, *contour, u->GetIndex(), 0);
        piece->Recalc(-1, 1);
    }
    if (!internalContour && AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    Design().DocumentModified = 1;
    SyncPieceGroup(pieceIndex);
    undo->EndStep();
    Refill();
}
