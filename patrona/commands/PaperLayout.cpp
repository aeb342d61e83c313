/*
 * Computes a paper layout for the pieces and reads the plotter settings behind it.
 * OnArrangeOnPaper takes paper width, gap and scope from the dialog, puts plot mark 1 on the
 * pieces to leave out, spreads or gathers the group copies and then calls ArrangePiecesOnPaper,
 * all within one undo step. The layout derives the target positions from bounding boxes, widest
 * box first, and moves the pieces themselves only when all positions are known. Both functions
 * rely on the plot marks, which therefore have to be set before the layout starts.
 */
#include "patrona/commands/PaperLayout.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PaperLayoutDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/profile.h"

namespace {

CPieceArray& Pieces() { return *Design().PieceArray; }

struct CLaidPiece {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Also true for pieces with plot mark 1, so the column passes skip them like pieces already
    // laid.
    bool placed = false;
    double newX = 0, newY = 0;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

void PieceBox(Celement& piece, CLaidPiece& box)
{
    piece.GetExtents(1, box.x0, box.y0, box.x1, box.y1, 0, 0, 0, 0);
}

std::string Trimmed(const std::string& text)
{
    // Text of nothing but blanks gives an empty string; substr would throw if it were handed npos.
    const size_t at = text.find_first_not_of(" \t\r\n");
    return at == std::string::npos ? std::string() : text.substr(at);
}

}  // namespace

std::string PlotterSettingSection(int numDefPlotter)
{
    // For a negative number, ~n + 1 equals -n: -3 gives Pltr3, while 0 and -1 both give Pltr1.
    const int n = numDefPlotter >= 0 ? numDefPlotter + 1 : ~numDefPlotter + 1;
    return "Pltr" + std::to_string(std::max(1, n));
}

std::string ReadPlotterSetting(const std::string& key, const std::string& fallback)
{
    const std::string manager =
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", "", 260);
    std::string text;
    std::error_code error;
    // With the error code argument, a path that cannot be checked counts as missing instead of
    // throwing, and velmora.ini is read.
    if (!manager.empty() && std::filesystem::exists(manager, error)) {
        const int n = platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "NumDefPlotter", -1);
        text = platform::GetProfileString(manager, PlotterSettingSection(n), key, "XXXX");
    } else {
        text = platform::GetProfileString(platform::kVelmoraIni, "Plotter", key, "XXXX");
    }
    // "XXXX" is the default of both reads, so a missing key and a stored placeholder in upper or
    // lower case end in the same test. The cast to unsigned char matters because tolower is
    // undefined for negative char values.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "xxxx")
        text = fallback;
    return Trimmed(text);
}

void SortPiecesByWidth(std::vector<int>& order, const std::vector<double>& xMin,
                       const std::vector<double>& xMax)
{
    // Each pass merges neighbouring runs of length run from one buffer into the other and then
    // swaps the two pointers. Ties go to the right run, so equal widths come out reversed: 0, 1, 2
    // becomes 1, 0, 2 after the first pass and 2, 1, 0 after the second.
    const size_t n = order.size();
    std::vector<int> scratch(n);
    std::vector<int>* from = &order;
    std::vector<int>* to = &scratch;
    auto width = [&](int i) { return xMax[size_t(i)] - xMin[size_t(i)]; };
    for (size_t run = 1; run < n; run *= 2) {
        for (size_t left = 0; left < n; left += 2 * run) {
            // The last run may be short or have no partner; mid and end are then cut to n and the
            // rest is simply copied.
            const size_t mid = std::min(left + run, n), end = std::min(left + 2 * run, n);
            size_t a = left, b = mid, k = left;
            while (a < mid && b < end) {
                // The right run's element goes first when it is at least as wide.
                if (width((*from)[b]) >= width((*from)[a]))
                    (*to)[k++] = (*from)[b++];
                else
                    (*to)[k++] = (*from)[a++];
            }
            while (a < mid)
                (*to)[k++] = (*from)[a++];
            while (b < end)
                (*to)[k++] = (*from)[b++];
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in scratch, as with two pieces and one pass.
    if (from != &order)
        order = *from;
}

void ArrangePiecesOnPaper(double W, double g)
{
    if (!Design().PieceArray)
        return;
    ZoomBack(1, 0);
    const double tolerance = Design().Tolerance;
    // The gap never falls below twice the tolerance, even when 0 is typed.
    const double m = std::max(g, 2.0 * tolerance);
    double X = 2.0 * tolerance;
    const int count = Pieces().GetCount(1);
    std::vector<CLaidPiece> laid(static_cast<size_t>(count));
    CUndoManager* undo = GetUndoManager();
    for (int i = 0; i < count; ++i) {
        Celement* piece = Pieces().GetAt(i);
        CLaidPiece& p = laid[size_t(i)];
        if (piece->GetPlotMark() == 1) {
            p.placed = true;
            continue;
        }
        // Saved before the bounds, the board state and the position change, so undo brings back
        // the old layout; the caller has the undo step open.
        undo->SavePiece(i, 0, piece);
        piece->RecalcBounds(0);
        piece->SetOnBoard(1, 0);
        PieceBox(*piece, p);
        // A linked piece shares one box with its partner. Both are later moved by the same amount,
        // which keeps their position to each other.
        if (Celement* linked = piece->GetLinkedPiece(); linked && linked->GetPointCount() > 1) {
            linked->SetOnBoard(1, 0);
            CLaidPiece l;
            PieceBox(*linked, l);
            p.x0 = std::min(p.x0, l.x0);
            p.y0 = std::min(p.y0, l.y0);
            p.x1 = std::max(p.x1, l.x1);
            p.y1 = std::max(p.y1, l.y1);
        }
        p.newX = m;
        p.newY = m;
        // Longer than the paper is wide: along the bottom edge, before all others.
        if (p.Height() > W - 2.0 * m) {
            p.newX = X;
            p.newY = m;
            X += p.Width() + m;
            p.placed = true;
        }
    }
    // The columns start to the right of the pieces laid along the bottom edge; L grows to the
    // right end of everything placed, plus the gap.
    double L = X;
    std::vector<int> order(static_cast<size_t>(count));
    std::vector<double> xMin(static_cast<size_t>(count)), xMax(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        order[size_t(i)] = i;
        xMin[size_t(i)] = laid[size_t(i)].x0;
        xMax[size_t(i)] = laid[size_t(i)].x1;
    }
    SortPiecesByWidth(order, xMin, xMax);

    // Y is the lower edge of the last piece in the column, C the column's width. Once a piece
    // narrower than half the column is placed, halfOffset and halfHeight remember the free strip
    // to its right: with C = 40, w = 15 and m = 1 the strip starts 16 further right and is 24
    // wide.
    double Y = W, C = 0.0;
    bool half = false;
    double halfOffset = 0.0, halfHeight = 0.0;
    // The later unplaced pieces that fit under the last one and within the column.
    auto fillColumn = [&](size_t after) {
        for (size_t k = after + 1; k < order.size(); ++k) {
            CLaidPiece& q = laid[size_t(order[k])];
            if (q.placed || !(q.Height() < Y - m) || !(q.Width() < C))
                continue;
            q.newX = X;
            q.newY = Y - q.Height() - m;
            Y = q.newY;
            q.placed = true;
            L = std::max(L, X + q.Width() + m);
        }
    };
    for (size_t k = 0; k < order.size(); ++k) {
        CLaidPiece& p = laid[size_t(order[k])];
        if (p.placed)
            continue;
        const double w = p.Width(), h = p.Height();
        // The piece no longer fits below the last one. Smaller later pieces fill the rest of the
        // column first, then the layout goes on in the free strip if that is high enough for this
        // piece, otherwise in a new column.
        if (Y < h) {
            fillColumn(k);
            if (!half || !(halfHeight > h)) {
                // The strip is too low for this piece but may still take smaller ones. X and C
                // change by the same halfOffset, so the next column starts where it would have
                // without the strip: 16 + 24 + 1 = 41 right of the old X.
                if (half) {
                    X += halfOffset;
                    Y = halfHeight;
                    C -= halfOffset;
                    fillColumn(k);
                }
                X += C + m;
                Y = W;
                C = 0.0;
            } else {
                X += halfOffset;
                Y = halfHeight;
                C -= halfOffset;
            }
            half = false;
        }
        if (w <= C) {
            // Pieces come widest first, so those stacked below this one are no wider and leave the
            // strip free.
            if (!half && w < C / 2.0) {
                half = true;
                halfOffset = w + m;
                halfHeight = Y;
            }
        } else {
            C = w;
        }
        p.newX = X;
        p.newY = Y - h - m;
        Y = p.newY;
        p.placed = true;
        L = std::max(L, X + w + m);
    }

    // The board shows the paper.
    const double paper[4] = {0.0, 0.0, L, W};
    std::copy(paper, paper + 4, BoardViewState().BoardWorldWindow);
    // The saved zoom windows are overwritten too, so that none of them still holds a view from
    // before the layout.
    for (auto& saved : ZoomState().ZoomHistory)
        std::copy(paper, paper + 4, saved);
    std::copy(paper, paper + 4, BoardState().DocumentExtents);
    BoardViewState().ViewTransform.SetWorldWindow(0.0, 0.0, L, W, 1);

    const bool snap = IsSnapGridActive();
    for (int i = 0; i < count; ++i) {
        Celement* piece = Pieces().GetAt(i);
        if (piece->GetPlotMark() == 1)
            continue;
        const CLaidPiece& p = laid[size_t(i)];
        // The distance is taken from the box's lower left corner, which may belong to the linked
        // piece.
        const double dx = p.newX - p.x0, dy = p.newY - p.y0;
        piece->Move(dx, dy, 1);
        if (Celement* linked = piece->GetLinkedPiece())
            linked->Move(dx, dy, 1);
        if (snap)
            SnapPieceToGrid(i);
        piece->Recalc(-1, 1, 0);
    }
    ApplyViewWindow();
    // Stays -1 when no piece is on the board.
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (Pieces().GetAt(i)->IsOnBoard())
            first = i;
    ActivatePiece(first, 1, 0, 0);
}

void OnArrangeOnPaper()
{
    if (!Design().PieceArray)
        return;
    // Text that is not a number reads as 0 and is raised to 1.
    const double pageY = std::max(1.0, std::atof(ReadPlotterSetting("PageY", "160.0").c_str()));
    CPaperLayoutDlg dialog(pageY);
    if (dialog.DoModal() != platform::IDOK)
        return;
    CBoardWaitCursor wait;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(unsigned(PaperLayoutStep), 1);
    ClearPlotMarks();
    const int scope = dialog.GetScope();
    for (int i = 0; i < Pieces().GetSize(); ++i) {
        Celement* piece = Pieces().GetAt(i);
        // Scope 1 keeps only pieces on the board, scope 2 only selected ones; with other values no
        // piece is marked here.
        if ((scope == 1 && !piece->IsOnBoard()) || (scope == 2 && !piece->IsSelected()))
            piece->SetPlotMark(1);
    }
    const bool scattered = dialog.GetScattered() != 0;
    // The count is read again on each round because copies are added and removed inside the loop.
    // The inner loop stays on one piece until a call leaves the array's size unchanged.
    for (int i = 0; i < Pieces().GetCount(1); ++i) {
        for (;;) {
            const int before = Pieces().GetSize();
            Celement* piece = Pieces().GetAt(i);
            // When copies are spread, a piece with quantity -1 is left out of the layout; marking
            // it changes no size, so the inner loop ends.
            if (scattered && piece->GetQuantity() == -1)
                piece->SetPlotMark(1);
            else if (scattered)
                AddGroupCopy(i);
            else
                RemoveGroupCopy(i);
            if (Pieces().GetSize() == before)
                break;
        }
    }
    if (GetCurrentPieceIndex() >= 0)
        TakePieceOffBoard(GetCurrentPieceIndex(), 2, 0, 0);
    ArrangePiecesOnPaper(dialog.GetPaperWidth(), dialog.GetGap());
    undo->EndStep();
    Design().DocumentModified = 1;
}
