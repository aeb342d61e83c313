// Reading the grade grid back and committing it into the chosen object in one undo
// step; the edge-offset form of the x and y columns; the cumulative display toggle.
#include <cmath>
#include <string>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/text.h"

using namespace gradegrid;

namespace {

constexpr int NotGradePointStringId = 60413;
constexpr int KeptValueStringId = 60414;

bool Held(unsigned mask) { return (platform::HeldKeyModifiers() & mask) != 0; }

// The point whose edges give the edge offsets, with its neighbours; null when none fits:
// the selected range's end, or else the selected point of the one selected internal
// contour, when it is a grade point.
CContourPoint* OffsetPoint(Celement& piece, double& a1, double& a2)
{
    // The piece's own contour is assumed first; it is exchanged for the internal one when no range
    // end is marked.
    Ccont* contour = &piece;
    CContourPoint* p = piece.GetMarkedPointB();
    if (!p) {
        Cspecial_list* first = Cspecial_list::FirstSelected(piece.GetFirstSpecial());
        auto* inner = dynamic_cast<CspContour*>(first);
        const int n = first ? first->GetSelection() : 0;
        // A second selected element makes the choice ambiguous and is refused. The selection
        // counts points from 1, while GetPointAt counts from 0.
        if (!inner || Cspecial_list::FirstSelected(first->GetNextSpecial()) || n < 1 ||
            n > inner->GetPointCount())
            return nullptr;
        contour = &inner->Contour();
        p = inner->GetPointAt(n - 1);
    }
    if (!p || !p->IsGradePoint())
        return nullptr;
    const CContourPoint* a = contour->GetPrevPoint(p);
    const CContourPoint* b = contour->GetNextPoint(p);
    const double tol = Design().Tolerance;
    // A neighbour closer than the tolerance gives its edge no usable direction.
    if (!a || !b || std::hypot(a->GetX() - p->GetX(), a->GetY() - p->GetY()) < tol ||
        std::hypot(b->GetX() - p->GetX(), b->GetY() - p->GetY()) < tol)
        return nullptr;
    a1 = std::atan2(p->GetY() - a->GetY(), p->GetX() - a->GetX());
    a2 = std::atan2(b->GetY() - p->GetY(), b->GetX() - p->GetX());
    // Edges within about 2.9 degrees of one line, straight on or folded back, are refused:
    // ConvertGridOffsets divides by the sine of the angle between them.
    if (std::fabs(std::sin(a1 - a2)) < 0.05)
        return nullptr;
    return p;
}

// The object a commit writes into can take grading: the selected range's end point, or
// the selected point of an internal element, is a grade point.
bool TargetTakesGrading(Celement& piece)
{
    // The range end is asked before internal elements, the same order in which CommitGridEdits
    // picks its target.
    if (CContourPoint* p = piece.GetMarkedPointB())
        return p->IsGradePoint() != 0;
    if (Cspecial_list* special = Cspecial_list::FirstSelected(piece.GetFirstSpecial())) {
        std::vector<CPointPosition*> positions;
        special->CollectPositions(positions, 1);
        // The grade point test applies when exactly one position is collected; a whole element
        // with several positions passes.
        return positions.size() != 1 || positions[0]->IsGradePoint();
    }
    return true;
}

// Every size of the piece within the lengths a design file keeps.
bool WithinDesignLengths(const Celement& piece)
{
    double x = 0.0, y = 0.0;
    GrowPieceReach(piece, x, y);
    return x <= platform::kReaderNumberLimit && y <= platform::kReaderNumberLimit;
}

}  // namespace

// Point n counts from 1; a number outside the contour, such as 0, regrades all intermediate
// points. The caches are dropped before the regrading and the notches updated after it, so they
// follow the new grading.
void RegradeAfterPaste(CspContour& contour, int n)
{
    contour.InvalidateCaches();
    const int count = contour.GetPointCount();
    if (n >= 1 && n <= count) {
        // The runs on both sides of the point follow it.
        contour.GradeRunAfter((n - 2 + count) % count);
        contour.GradeRunAfter(n - 1);
    } else {
        contour.GradeIntermediatePoints();
    }
    contour.UpdateContourNotches();
}

// Gives one size's own step in the piece's frame, undoing the cumulative sum and the rotation of
// DisplayedRow. It can rewrite cells and set m_unreadable, which it never clears, so the caller
// resets that first.
void CgradeDialog::ReadGridRow(int size, double& x, double& y)
{
    const int base = Design().BaseSizeIndex;
    // A cell that is empty counts as 0 and shows it; text that is no length keeps the
    // value the work point shows there.
    auto read = [this](int row, int col, bool rewrite, double shown) {
        const std::string text = m_grid->GetValueRowCol(row, col);
        double value = 0;
        if (ParseLength(text, &value))
            return value;
        if (text.find_first_not_of(" \t") != std::string::npos) {
            m_unreadable = true;
            value = shown;
            rewrite = true;
        }
        if (rewrite)
            m_grid->SetValueRange(row, col, FormatLength(value));
        return value;
    };
    double sx = 0, sy = 0, sl = 0;
    DisplayedRow(GradeWorkPoint(), size, sx, sy, sl);
    x = read(size + 1, XCol, true, sx);
    y = read(size + 1, YCol, true, sy);
    // The row nearer the base is subtracted to leave the size's own step: with base index 2, 3.5
    // in size 4 and 1.5 in size 3 give 2. Next to the base nothing is subtracted, as the base row
    // shows zero.
    if (CumulativeDisplay && std::abs(size - base) >= 2) {
        const int towards = size > base ? size - 1 : size + 1;
        DisplayedRow(GradeWorkPoint(), towards, sx, sy, sl);
        x -= read(towards + 1, XCol, false, sx);
        y -= read(towards + 1, YCol, false, sy);
    }
    // Both rows are in the rotated frame, so the difference is taken first and turned back once,
    // by the whole degrees of the spin.
    if (ShowGradeAngle && m_spin != 0)
        RotateVectorBetweenFrames(m_spin * M_PI / 180.0, 0, x, y);
}

void CgradeDialog::FormatGridRow(int size, std::string& xText, std::string& yText)
{
    double x = 0, y = 0;
    ReadGridRow(size, x, y);
    xText = FormatLength(x);
    yText = FormatLength(y);
}

// Values are compared as formatted text, so a stored step that differs from its cell just in
// digits the cell cannot show does not count as an edit.
int CgradeDialog::GridColumnChanged(int xColumn)
{
    const CContourPoint& work = GradeWorkPoint();
    for (int i = 0; i < Design().SizeCount; ++i) {
        if (i == Design().BaseSizeIndex)
            continue;
        std::string x, y;
        FormatGridRow(i, x, y);
        if (xColumn ? x != FormatLength(work.GetDX(i)) : y != FormatLength(work.GetDY(i)))
            return 1;
    }
    return 0;
}

void CgradeDialog::GridToWorkPoint(CPointPosition& position)
{
    for (int i = 0; i < Design().SizeCount; ++i) {
        if (i == Design().BaseSizeIndex)
            continue;
        double x = 0, y = 0;
        ReadGridRow(i, x, y);
        // A step is overwritten when its text differs; an untouched one keeps its full stored
        // precision instead of the rounded cell value.
        if (FormatLength(x) != FormatLength(position.GetDX(i)))
            position.SetDX(i, x);
        if (FormatLength(y) != FormatLength(position.GetDY(i)))
            position.SetDY(i, y);
    }
}

// The target is checked before the undo step begins, so a refused edit leaves no step behind. Once
// begun, the step is closed by EndStep or, when the piece reaches too far, undone by TakeBackStep.
void CgradeDialog::ApplyGridEdits()
{
    if (GradeDialogState().gridFormatting)
        return;
    // With Ctrl held the columns are taken as edge offsets and turned back into x and y before
    // they are read.
    if (!ApplyImmediately && Held(platform::MK_CONTROL))
        ConvertGridOffsets(false);
    // Cleared here because the two column checks below set it through ReadGridRow, and the message
    // depends on it.
    m_unreadable = false;
    const int cx = GridColumnChanged(1), cy = GridColumnChanged(0);
    if (m_unreadable)
        platform::MessageBox(
            this, LoadResText(KeptValueStringId, "A value that is not a length was kept as it was."),
            GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    if (!cx && !cy)
        return;
    Celement* piece = GetCurrentPiece();
    if (piece && !TargetTakesGrading(*piece)) {
        // A point that follows its grade points has no grading of its own to take.
        platform::MessageBox(
            this,
            LoadResText(NotGradePointStringId,
                        "The selected point is not a grade point: its grading cannot be edited."),
            GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        ResetDisplayCache();
        UpdateFromData();
        return;
    }
    GetUndoManager()->BeginStep(static_cast<unsigned>(gradebar::EditStringId), 1);
    // Without this mark CommitGridEdits would recalculate the piece and leave its grading as it
    // was.
    EditsPending = 1;
    if (piece) {
        piece->Recalc(-1, 0, 0);
        piece->Recalc(-1, 1, 0);
    }
    CommitGridEdits();
    if (piece && !WithinDesignLengths(*piece)) {
        // Graded so, a size would reach where no design file keeps a length: the step goes
        // back, and the bar shows the grading the piece keeps.
        const std::string name = piece->GetName();
        GetUndoManager()->TakeBackStep();
        platform::MessageBox(
            this, "Graded so, the piece " + name + " would reach beyond any length a design keeps.",
            GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        ResetDisplayCache();
        UpdateFromData();
        return;
    }
    UpdateFromData();
    Design().DocumentModified = 1;
    GetUndoManager()->EndStep();
}

void CgradeDialog::ApplyIfImmediate()
{
    if (ApplyImmediately)
        ApplyGridEdits();
}

// Writes the grid into one target, the first that exists: the end of the marked range, a selected
// internal element, or a selected dart. The piece is saved for undo before the work point or the
// target changes.
void CgradeDialog::CommitGridEdits()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    if (!EditsPending) {
        piece->Recalc(-1, 0, 0);
        return;
    }
    EditsPending = 0;
    const int index = GetCurrentPieceIndex();
    GetUndoManager()->SavePiece(index, 0, piece);
    CContourPoint& work = GradeWorkPoint();
    GridToWorkPoint(work);
    bool reseam = false;
    if (CContourPoint* p = piece->GetMarkedPointB()) {
        if (!p->IsGradePoint())
            return;
        CContourPoint* partner = nullptr;
        if (FindEqualSegmentPartner(*piece, *p, partner) && partner) {
            const double ux = partner->GetX() - p->GetX(), uy = partner->GetY() - p->GetY();
            const double len = std::hypot(ux, uy);
            // The partner must lie farther away than the tolerance, which also keeps the division
            // by len * len away from zero.
            if (len > Design().Tolerance) {
                for (int i = 0; i < Design().SizeCount; ++i) {
                    if (i == Design().BaseSizeIndex)
                        continue;
                    // The step is projected onto the line to the partner, so the point moves along
                    // that line: towards a partner at (3, 4), a step of (5, 0) gives t = 0.6 and
                    // becomes (1.8, 2.4).
                    const double t = (work.GetDX(i) * ux + work.GetDY(i) * uy) / (len * len);
                    work.SetDX(i, t * ux);
                    work.SetDY(i, t * uy);
                }
            }
        }
        // The notch parameters are taken before the grading changes, and the notches are placed
        // from them after the intermediate points are regraded. Swapping these steps would record
        // them from the new shape.
        StoreNotchParameters(*piece, nullptr, nullptr);
        p->CopyGradingFrom(work, true, true);
        GradeIntermediatePoints(*piece, 1);
        PlaceNotchesPerSize(*piece, nullptr, nullptr);
        reseam = true;
    } else if (Cspecial_list* special = Cspecial_list::FirstSelected(piece->GetFirstSpecial())) {
        auto* contour = dynamic_cast<CspContour*>(special);
        const int n = special->GetSelection();
        // A selected contour point that is no grade point takes nothing. A selection outside 1 to
        // the point count passes, and RegradeAfterPaste then treats the contour as a whole.
        if (contour && n >= 1 && n <= contour->GetPointCount() && !contour->IsGradePoint(n - 1))
            return;
        Design().DocumentModified = 1;
        special->Invalidate();
        special->PasteGrading(work, 1, 1, n);
        if (contour)
            RegradeAfterPaste(*contour, n);
    } else if (Cmatper* dart = FirstSelectedDart(*piece)) {
        Design().DocumentModified = 1;
        dart->CopyGradingFrom(work, true, true);
    }
    if (reseam)
        ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
}

void CgradeDialog::OnApply()
{
    // A call that arrives while an exchange or an earlier apply is running, for instance under one
    // of its message boxes, does nothing.
    if (m_inExchange || m_inApply)
        return;
    m_inApply = true;
    // The cell still being edited is transferred first, or its new text would be missing from the
    // values read.
    m_grid->TransferCurrentCell();
    ApplyGridEdits();
    m_inApply = false;
}

void CgradeDialog::OnCumulativeDisplay()
{
    // Ctrl turns this command into the offset conversion: with Shift to offsets, without it back
    // to x and y. The cumulative mode is then left as it is.
    if (Held(platform::MK_CONTROL)) {
        ConvertGridOffsets(Held(platform::MK_SHIFT));
        return;
    }
    // The cache remembers the mode, so the flip alone makes the display stale and the calls below
    // rewrite the rows.
    CumulativeDisplay = !CumulativeDisplay;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    if (CContourPoint* start = piece->GetMarkedPointA()) {
        ShowPointGrading(start, 0);
        return;
    }
    CPositionList list;
    CollectPiecePositions(list, 0, 1, piece);
    if (list.GetCount() == 1) {
        // The qualified call copies the CPointPosition part alone. It happens when exactly one
        // position is selected; with none or several the rows keep their values.
        GradeWorkPoint().CPointPosition::CopyFrom(*list.GetPositions()[0]);
        ShowPointGrading(&GradeWorkPoint(), 0);
    }
}

// Changes just the cells, not the work point or the piece; the values reach them through a later
// apply.
void CgradeDialog::ConvertGridOffsets(bool toOffsets)
{
    Celement* piece = GetCurrentPiece();
    double a1 = 0, a2 = 0;
    if (!piece || !OffsetPoint(*piece, a1, a2))
        return;
    const double s = std::sin(a2 - a1);
    const int base = Design().BaseSizeIndex;
    const bool ro = m_grid->IsGridReadOnly() != 0;
    m_grid->LockUpdate(true);
    for (int i = 0; i < Design().SizeCount; ++i) {
        double x = 0, y = 0;
        ParseLength(m_grid->GetValueRowCol(i + 1, XCol), &x);
        ParseLength(m_grid->GetValueRowCol(i + 1, YCol), &y);
        double u = 0, v = 0;
        if (toOffsets) {
            // Each offset is the step's distance to the left of one edge. With edges at 0 and 90
            // degrees, the step (2, 3) gives offsets 3 and -2.
            u = -x * std::sin(a1) + y * std::cos(a1);
            v = -x * std::sin(a2) + y * std::cos(a2);
        } else {
            // The inverse of the two lines above: offsets 3 and -2 with s = 1 give 2 and 3 again.
            // OffsetPoint has already ruled out an s near zero.
            u = (x * std::cos(a2) - y * std::cos(a1)) / s;
            v = (x * std::sin(a2) - y * std::sin(a1)) / s;
        }
        m_grid->SetValueRange(i + 1, XCol, FormatLength(u));
        m_grid->SetValueRange(i + 1, YCol, FormatLength(v));
        for (int col = XCol; col <= YCol; ++col) {
            platform::CellGrid::CellStyle st = m_grid->GetStyle(i + 1, col);
            st.enabled = i != base && !ro;
            m_grid->SetStyleRange(i + 1, col, i + 1, col, st);
        }
    }
    // The headers show which form the columns hold; ShowPointGrading puts the plain titles back
    // when it refills the grid.
    m_grid->SetValueRange(0, XCol, toOffsets ? "->|" : LoadResText(gradebar::XHeaderStringId, "dx"));
    m_grid->SetValueRange(0, YCol, toOffsets ? "|<-" : LoadResText(gradebar::YHeaderStringId, "dy"));
    m_grid->LockUpdate(false);
}
