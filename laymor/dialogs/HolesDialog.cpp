/*
 * Lets the user walk and edit the tree of holes and contours inside one piece: switch shapes
 * between hole and contour, open or close them, reorder, delete, and edit their cut order.
 * EditHolesAndContours builds the shared tree, runs the dialog modally over it, then hands the
 * tree to ApplyHoleTree with the changed flag that OK or Cancel left in it. Handlers change the
 * tree's current entry and level directly, then call UpdateHolesDialog, which refreshes the
 * controls from that state and invalidates the preview. Painting and hit testing both place the
 * piece through the dialog's zoom state.
 */
#include "laymor/dialogs/HolesDialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/CutOrderDialogs.h"
#include "laymor/dialogs/DialogChoices.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/internals/HoleTree.h"
#include "laymor/internals/InternalsEditing.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/output/PiecePreview.h"
#include "platform/CallHook.h"
#include "platform/messagebox.h"

namespace laymor {

namespace {

// Lengths at or below this count as zero when arrowheads are drawn, so a zero-length edge is never
// divided by.
constexpr double kTol = 0.001;
constexpr int kAppName = 10051;

HoleTree& T() { return Holes(); }
// Null when the current index lies outside the entries, so callers test it first. The pointer goes
// into the shared list; look it up again after a call that may restructure the tree.
HoleTreeEntry* Current()
{
    HoleTree& t = T();
    return t.current >= 0 && t.current < static_cast<int>(t.entries.size())
               ? &t.entries[static_cast<std::size_t>(t.current)]
               : nullptr;
}

void Busy(bool on) { CallDisplay(DisplayHooks().ShowWaitCursor, on); }

// Yes 1, No 2, Cancel 0.
int AskDeleteInside()
{
    // The question is cut to 99 characters, and No is the default button. Any reply other than Yes
    // or No counts as Cancel.
    const int answer = platform::ShowMessage(
        platform::ResText(kDeleteInsideQuestion).substr(0, 99), platform::ResText(kAppName),
        platform::MB_YESNOCANCEL | platform::MB_DEFBUTTON2 | platform::MB_ICONQUESTION);
    return answer == platform::IDYES ? 1 : answer == platform::IDNO ? 2 : 0;
}

// Draws one entry with the pen already selected in the DC, under the world transform the caller
// has set. The arrowhead shows the cutting direction at the end of the cut.
void DrawEntry(platform::DC& dc, int index, double arrow, bool numbers, int level)
{
    const HoleTreeEntry& e = T().entries[static_cast<std::size_t>(index)];
    double lx = 0, ly = 0;
    if (e.kind == HoleKindCircle) {
        const double r = e.radius;
        WorldCircle(dc, e.centreX, e.centreY, std::fabs(r));
        // The arrowhead sits at the circle's rightmost point and points towards increasing y. It
        // is left out when it would be as large as the radius.
        if (arrow > kTol && arrow < std::fabs(r)) {
            WorldMoveTo(dc, e.centreX + r - arrow / 2, e.centreY - arrow);
            WorldLineTo(dc, e.centreX + r, e.centreY);
            WorldMoveTo(dc, e.centreX + r + arrow / 2, e.centreY - arrow);
            WorldLineTo(dc, e.centreX + r, e.centreY);
        }
        lx = e.centreX;
        ly = e.centreY;
    } else if (e.working != nullptr && e.working->pointCount >= 2) {
        const PieceRecord* w = e.working;
        const int n = w->pointCount;
        // Openness comes from the entry's flag, which the Closed box edits, not from the working
        // record's own isOpen.
        const bool closed = (e.flags & HoleOpen) == 0;
        DrawOutlinePolyline(dc, w, closed ? 1 : 0);
        // A start of 0 or more is the first vertex of a forward cut; a negative start k means
        // vertex -1 - k, cut backward. With 4 points, k = -4 starts at vertex 3. A count below 1
        // means the whole shape: all n edges when closed, or the edges left to the end of an open
        // line, here 3.
        int k = w->cutChain.start, m = w->cutChain.count;
        if (m < 1)
            m = closed ? n : (k >= 0 ? n - 1 - k : -1 - k);
        int last = 0, beforeLast = 0;
        if (k >= 0) {
            // A closed 4-point shape with k = 0 and m = 4 ends at (0 + 4) % 4 = 0, coming from
            // vertex 3, so the arrow lies on the closing edge.
            const int first = k % n;
            last = (first + m) % n;
            beforeLast = (last - 1 + n) % n;
        } else {
            // Going backward, first - m can be negative and so can its remainder in C++, hence the
            // added n. With first = 0, m = 3 and n = 4, -3 becomes vertex 1, reached from vertex
            // 2.
            const int first = (-1 - k) % n;
            last = ((first - m) % n + n) % n;
            beforeLast = (last + 1) % n;
        }
        const InterfacePoint& a = w->Points()[beforeLast];
        const InterfacePoint& b = w->Points()[last];
        const double len = Distance(a, b);
        if (len > kTol && arrow > kTol) {
            const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
            // The wings start one arrow length back from the tip and half a length to either side.
            // For a tip at (10, 0), direction (1, 0) and arrow 2, they start at (8, -1) and (8,
            // 1).
            const double bx = b.x - arrow * ux, by = b.y - arrow * uy;
            for (double side : {1.0, -1.0}) {
                WorldMoveTo(dc, bx + side * arrow / 2 * uy, by - side * arrow / 2 * ux);
                WorldLineTo(dc, b.x, b.y);
            }
        }
        lx = w->Points()[0].x;
        ly = w->Points()[0].y;
    }
    // Only shapes on the level being edited are numbered. The stored sequence counts from 0 and
    // the shown one from 1.
    if (numbers && e.level == level) {
        platform::Font font = CreateMarkerFont(MarkerFonts().MarkerFontSpec);
        font.height = -12;
        font.escapement = 0;
        const platform::Font old = dc.SelectFont(font);
        dc.SetBkMode(platform::TRANSPARENT);
        dc.SetTextColor(e.kind == HoleKindHole ? platform::RGB(0, 255, 0) : platform::RGB(0, 0, 255));
        dc.TextOut({WorldToScreenX(lx) + 1, WorldToScreenY(ly)}, std::to_string(e.sequence + 1));
        dc.SelectFont(old);
    }
}

}  // namespace

CHolesDialog::CHolesDialog(platform::Window* owner) : platform::Dialog(std::string("HOLES"), owner) {}

bool CHolesDialog::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    m_zoom = PreviewZoom{};
    FormatUnitLabel(this, 4357, 1);
    FormatUnitLabel(this, 4358, 0);
    const HoleTreeEntry* c = Current();
    // Numbers start switched on only when the current shape has a sibling, since a single shape
    // has no order to show.
    InternalsEdit().ShowInternalNumbers = c != nullptr && (c->next >= 0 || c->previous >= 0) ? 1 : 0;
    CheckDlgButton(IdcHolesNumbers,
                   InternalsEdit().ShowInternalNumbers ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    EnableItem(*this, IdcHolesSet, false);
    UpdateHolesDialog();
    return true;
}

// Brings every control in line with the tree's current entry and ends in a repaint. Handlers call
// it after they have finished changing the tree; it reads the tree but does not modify it.
void CHolesDialog::UpdateHolesDialog()
{
    HoleTree& t = T();
    const HoleTreeEntry* c = Current();
    EnableItem(*this, IdcHolesCutOrder, c != nullptr);
    // With no current entry, the fields show 0 and the controls that act on a shape are disabled.
    // The return keeps the code below from dereferencing null.
    if (c == nullptr) {
        SetDlgItemText(IdcHolesSequence, "0");
        SetDlgItemText(IdcHolesLevel, "0");
        for (int id : {4405, 4406, 7, 4394, 4395, 8, 5, 3, 4, 9, 4400, 4371, 4399, 4393})
            EnableItem(*this, id, false);
        SetDlgItemText(IdcHolesPerimeter, "0");
        SetDlgItemText(IdcHolesArea, "0");
        Repaint();
        return;
    }
    SetDlgItemText(IdcHolesSequence, std::to_string(c->sequence + 1));
    SetDlgItemText(IdcHolesLevel, std::to_string(c->level + 1));
    EnableItem(*this, IdcHolesPrevLevel, c->parent >= 0);
    EnableItem(*this, IdcHolesNextLevel, c->firstChild >= 0);
    // Set stays disabled until the sequence handler sees a valid number that differs from the
    // current one.
    EnableItem(*this, IdcHolesSet, false);
    const bool siblings = c->next >= 0 || c->previous >= 0;
    EnableItem(*this, IdcHolesSequence, siblings);
    EnableItem(*this, IdcHolesNumbers, siblings);
    EnableItem(*this, IdcHolesToHoles, t.contourCount > 0);
    EnableItem(*this, IdcHolesToContours, t.holeCount > 0);
    EnableItem(*this, IdcHolesDelete, true);
    EnableItem(*this, IdcHolesNext, c->next >= 0);
    EnableItem(*this, IdcHolesPrevious, c->previous >= 0);
    if (platform::Window* w = GetDlgItem(IdcHolesHole))
        w->ShowWindow(c->kind == HoleKindHole ? platform::SW_SHOW : platform::SW_HIDE);
    if (platform::Window* w = GetDlgItem(IdcHolesContour))
        w->ShowWindow(c->kind != HoleKindHole ? platform::SW_SHOW : platform::SW_HIDE);
    // Only a plain contour can be opened or closed; holes and circles keep the box disabled.
    EnableItem(*this, IdcHolesClosed, c->kind == HoleKindContour);
    CheckDlgButton(IdcHolesClosed, (c->flags & HoleOpen) ? platform::BST_UNCHECKED : platform::BST_CHECKED);
    // An open line encloses nothing and cannot become a hole. A hole can be turned into a contour
    // only on the top level, level 0.
    EnableItem(*this, IdcHolesChangeType,
               !(c->flags & HoleOpen) && !(c->kind == HoleKindHole && t.level > 0));
    ShowMeasureInField(*this, HoleEntryPerimeter(t.current), IdcHolesPerimeter, MeasureLength);
    const double area = HoleEntryArea(t.current) / GetAreaUnitFactor();
    char text[64];
    // Anything up to 0.00005 would round to 0.0000 at four decimals, so a plain 0 is shown
    // instead.
    if (area > 0.00005)
        std::snprintf(text, sizeof text, "%.4f", area);
    else
        std::snprintf(text, sizeof text, "0");
    SetDlgItemText(IdcHolesArea, text);
    Repaint();
}

// The background need not be erased, because OnDrawItem fills the whole frame with white first.
void CHolesDialog::Repaint()
{
    if (platform::Window* frame = GetDlgItem(IdcHolesPreview))
        frame->Invalidate(false);
}

// Turns the current shape into the other kind. The level is renumbered and the dialog refreshed
// even when the user cancels the question.
void CHolesDialog::ChangeType()
{
    HoleTreeEntry* c = Current();
    if (c == nullptr || (c->flags & HoleDeleted))
        return;
    Busy(true);
    if (c->kind == HoleKindHole) {
        HoleToContour();
    } else if (!(c->flags & HoleOpen)) {
        SetHoleTestTransform();
        // An answer of 0 reaches ContourToHole only when nothing lies inside and no question was
        // asked. A 0 from the question itself means Cancel and clears go.
        int answer = 0;
        bool go = true;
        if (ContourHasInsideObjects(T().current)) {
            answer = AskDeleteInside();
            go = answer != 0;
        }
        if (go)
            ContourToHole(answer);
        // Runs after Cancel too, because SetHoleTestTransform has already replaced the transform
        // that the board uses.
        CallDisplay(DisplayHooks().UpdateBoardTransform);
    }
    RenumberCurrentLevel();
    UpdateHolesDialog();
    Busy(false);
}

// Reads an area limit in the user's unit and returns it in internal units, the reverse of the
// division used for the area field. Empty or malformed text clears the field and gives -1.
double CHolesDialog::AreaLimit(int item)
{
    const std::string text = GetDlgItemText(item).substr(0, 19);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    bool valid = end != text.c_str();
    // Only blanks may follow the number: "12 " is read as 12, while "12x" is rejected.
    for (const char* p = end; valid && p != nullptr && *p != '\0'; ++p)
        valid = *p == ' ';
    if (!valid) {
        SetDlgItemText(item, "");
        return -1;
    }
    return v * GetAreaUnitFactor();
}

void CHolesDialog::GlobalSet(bool toHoles)
{
    Busy(true);
    // Both limits are read before the test transform is set. AskDeleteInside is passed as a
    // callback, so the question comes up from within the tree operation.
    const double lo = AreaLimit(IdcHolesMin), hi = AreaLimit(IdcHolesMax);
    SetHoleTestTransform();
    GlobalSetHoleTree(toHoles ? 1 : 0, lo, hi, AskDeleteInside);
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    UpdateHolesDialog();
    Busy(false);
}

// "Cut order...": the current shape's cut order in the cut order dialog (a circle as the
// polygon it is cut as, turned back afterwards); the shape keeps its working record on OK.
void CHolesDialog::EditCutOrder()
{
    HoleTreeEntry* c = Current();
    if (c == nullptr)
        return;
    // The flag makes the entry's flags differ from its startFlags if it was not set before, so OK
    // then reports a change.
    c->flags |= HoleCutOrderEdited;
    if (c->kind == HoleKindCircle) {
        ContourToHole(0);
        // The current entry is looked up again because ContourToHole has just converted it.
        // HoleToContour below runs whether or not a polygon was found, so the conversion is undone
        // either way.
        if (HoleTreeEntry* polygon = Current(); polygon != nullptr && polygon->working != nullptr)
            EditPieceCutChain(this, -3, polygon->working, nullptr);
        HoleToContour();
    } else if (c->working != nullptr) {
        // The Closed box changes only the entry's flag, so the record borrows that state while the
        // cut order editor runs and gets its own value back afterwards.
        const int open = c->working->isOpen;
        c->working->isOpen = (c->flags & HoleOpen) ? 1 : 0;
        EditPieceCutChain(this, -3, c->working, nullptr);
        c->working->isOpen = open;
    }
    UpdateHolesDialog();
    Invalidate(false);
}

bool CHolesDialog::OnCommand(int id, int code)
{
    HoleTree& t = T();
    HoleTreeEntry* c = Current();
    switch (id) {
    case IdcHolesCutOrder: EditCutOrder(); return true;
    case IdcHolesSequence: {
        if (c == nullptr)
            return true;
        int ok = 0;
        const int n = ReadIntField(*this, IdcHolesSequence, &ok, true) - 1;
        const int levelCount = t.levelHoleCount + t.levelContourCount;
        // Contours come first in a level's sequence and holes after them, and a shape may move
        // only within its own group. With 3 contours and 2 holes, typing 4 gives n = 3, which is
        // valid for a hole but refused for a contour.
        const bool group = c->kind == HoleKindHole ? n >= t.levelContourCount : n < t.levelContourCount;
        EnableItem(*this, IdcHolesSet, n != c->sequence && n >= 0 && n < levelCount && group);
        return true;
    }
    case IdcHolesSet: {
        EnableItem(*this, IdcHolesSet, false);
        int ok = 0;
        MoveCurrentInSequence(ReadIntField(*this, IdcHolesSequence, &ok, true) - 1);
        UpdateHolesDialog();
        return true;
    }
    case IdcHolesNumbers:
        InternalsEdit().ShowInternalNumbers = IsChecked(*this, IdcHolesNumbers) ? 1 : 0;
        UpdateHolesDialog();
        return true;
    case IdcHolesClosed:
        if (c != nullptr) {
            if (IsChecked(*this, IdcHolesClosed))
                c->flags &= ~HoleOpen;
            else
                c->flags |= HoleOpen;
        }
        UpdateHolesDialog();
        return true;
    case IdcHolesPrevLevel:
        if (c != nullptr && t.level > 0 && c->parent >= 0) {
            // Level and current entry must change together, since drawing, hit testing and
            // numbering all compare entries against the level. Renumbering comes before the
            // refresh so that the new sequence is shown.
            --t.level;
            t.current = c->parent;
            RenumberCurrentLevel();
            UpdateHolesDialog();
        }
        return true;
    case IdcHolesNextLevel:
        if (c != nullptr && c->firstChild >= 0) {
            ++t.level;
            t.current = c->firstChild;
            RenumberCurrentLevel();
            UpdateHolesDialog();
        }
        return true;
    case IdcHolesPrevious:
    case IdcHolesNext:
        if (c != nullptr) {
            // A link of -1 marks the end of the sibling chain, and the selection then stays where
            // it is.
            const int to = id == IdcHolesNext ? c->next : c->previous;
            if (to >= 0)
                t.current = to;
        }
        UpdateHolesDialog();
        return true;
    case IdcHolesDelete:
        DeleteCurrentEntry();
        RenumberCurrentLevel();
        UpdateHolesDialog();
        return true;
    case IdcHolesChangeType: ChangeType(); return true;
    case IdcHolesToContours: GlobalSet(false); return true;
    case IdcHolesToHoles: GlobalSet(true); return true;
    case platform::IDOK: {
        // A change already recorded in the tree counts, and so does any entry whose flags or kind
        // differ from its start values. A shape switched to the other kind and back does not count
        // through its kind.
        bool differs = t.changed == 1;
        for (const HoleTreeEntry& e : t.entries)
            differs = differs || e.flags != e.startFlags || e.kind != e.startKind;
        t.changed = differs ? 1 : 0;
        EndDialog(platform::IDOK);
        return true;
    }
    case platform::IDCANCEL:
        // Edits made so far stay in the tree; clearing the flag is what tells EditHolesAndContours
        // that they were cancelled.
        t.changed = 0;
        EndDialog(0);
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

// A left or right press in the preview either changes the zoom or selects the nearest shape on the
// current level. Other events, and presses with no piece to show, go to the base class.
void CHolesDialog::OnMouse(const platform::MouseEvent& e)
{
    HoleTree& t = T();
    const platform::Window* frameWindow = GetDlgItem(IdcHolesPreview);
    if ((e.kind != platform::MouseEvent::LDown && e.kind != platform::MouseEvent::RDown) ||
        frameWindow == nullptr || t.edited == nullptr || t.edited->pointCount < 1)
        return platform::Dialog::OnMouse(e);
    const platform::Rect frame = frameWindow->GetWindowRect();
    if (!frame.Contains(e.pt))
        return;
    auto dc = GetDC();
    double wx = 0, wy = 0;
    // When PreviewClick handles the press itself, only the preview needs redrawing. Otherwise wx
    // and wy hold the clicked point in world coordinates for the search below.
    if (PreviewClick(*dc, frame, t.edited, m_zoom, e.pt, e.flags, &wx, &wy)) {
        Repaint();
        return;
    }
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < static_cast<int>(t.entries.size()); ++i) {
        const HoleTreeEntry& en = t.entries[static_cast<std::size_t>(i)];
        if ((en.flags & HoleDeleted) || en.level != t.level)
            continue;
        const double d = HoleEntryDistance(i, wx, wy);
        // The strict comparison lets the earlier entry win a tie.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best >= 0)
        t.current = best;
    UpdateHolesDialog();
}

void CHolesDialog::OnDrawItem(platform::DrawItem& item)
{
    HoleTree& t = T();
    const PieceRecord* r = t.edited;
    if (item.ctlId != IdcHolesPreview || item.dc == nullptr || r == nullptr || r->pointCount < 1)
        return;
    platform::DC& dc = *item.dc;
    dc.FillRect(item.rcItem, platform::RGB(255, 255, 255));
    // Must precede the drawing calls and the world-to-screen conversions in DrawEntry, which
    // depend on this transform. The update at the end gives the board its own transform back.
    SetPiecePreviewTransform(dc, item.rcItem, r, m_zoom.centreX, m_zoom.centreY, m_zoom.factor);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
    DrawOutlinePolyline(dc, r, r->isOpen ? 0 : 1);
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    // Arrowheads are a fortieth of the piece's shorter side: an 80 by 40 piece gets arrows of
    // length 1. At a shorter side of 0.04 or less they fall to the tolerance and are not drawn.
    const double arrow = std::min(x1 - x0, y1 - y0) / 40.0;
    const bool numbers = InternalsEdit().ShowInternalNumbers != 0;
    for (int i = 0; i < static_cast<int>(t.entries.size()); ++i) {
        const HoleTreeEntry& e = t.entries[static_cast<std::size_t>(i)];
        if ((e.flags & HoleDeleted) || i == t.current)
            continue;
        // Deeper levels are olive and outer levels purple; on the current level holes are green
        // and contours blue.
        platform::Color c = e.level > t.level        ? platform::RGB(123, 123, 0)
                            : e.level < t.level      ? platform::RGB(123, 0, 123)
                            : e.kind == HoleKindHole ? platform::RGB(0, 255, 0)
                                                     : platform::RGB(0, 0, 255);
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 2, c});
        DrawEntry(dc, i, arrow, numbers, t.level);
    }
    // The current shape is skipped in the loop and drawn last in red, so that neighbours do not
    // cover it.
    if (Current() != nullptr && !(Current()->flags & HoleDeleted)) {
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 2, platform::RGB(255, 0, 0)});
        DrawEntry(dc, t.current, arrow, numbers, t.level);
    }
    CallDisplay(DisplayHooks().UpdateBoardTransform);
}

// Entry point for one piece. Does nothing for a null piece or one without holes or contours, and
// shows a message if the tree cannot be built.
void EditHolesAndContours(PieceRecord* piece)
{
    if (piece == nullptr)
        return;
    // A piece with a net outline has its internals edited on that outline, and the results are
    // copied back to the piece at the end.
    PieceRecord* edited = piece->netOutline != nullptr ? piece->netOutline : piece;
    if (HoleTreeSize(edited) == 0)
        return;
    InternalsEdit().CurrentInternalsPiece = edited;
    UpdatePieceGeometry(edited);
    if (!BuildHoleTree(edited)) {
        platform::ShowMessage(platform::ResText(10069), platform::ResText(kAppName),
                              platform::MB_OK | platform::MB_ICONSTOP);
        InternalsEdit().CurrentInternalsPiece = nullptr;
        return;
    }
    // Cleared before the dialog runs, so that a value left from an earlier session is not taken
    // for a change.
    T().changed = 0;
    {
        const platform::ResModule res =
            platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{});
        // The inner block ends the resource scope as soon as the dialog is gone, before the
        // results are applied.
        platform::ResourceScope scope(res);
        CHolesDialog dialog(nullptr);
        dialog.DoModal();
    }
    const int changed = T().changed;
    // Called after Cancel as well, with changed at 0. Geometry, copies and the changed mark are
    // updated only when there was a change and it was applied.
    const int applied = ApplyHoleTree(edited, changed, piece);
    if (changed && applied) {
        UpdatePieceGeometry(piece);
        RepaintPieceCopies(piece, false);
        MarkInternalsChanged();
    }
    // Runs whatever the outcome, so the piece and its net outline leave here with the same
    // internals and count.
    if (piece != edited) {
        piece->internalCount = edited->internalCount;
        piece->internals = edited->internals;
    }
    InternalsEdit().CurrentInternalsPiece = nullptr;
}

}  // namespace laymor
