/*
 * Edits a single placement on the marker while its dialog is open, and replaces one piece by
 * another across the marker. Typed positions, angles and flips go straight into the live item, so
 * the copy taken at initialisation is what Cancel restores. After such an edit the fields are
 * refilled from the item, with a guard flag that keeps those writes from being taken for new
 * edits. Flags and plies wait for OK, which also announces the changes. The replace dialog
 * collects its choices and acts on OK alone.
 */
#include "laymor/dialogs/PlacedPieceDialogs.h"

#include <cmath>
#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceReplacing.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/tools/ToolHooks.h"
#include "platform/CallHook.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kPlacedPi = 3.14159265358979323846;
// The flag bits this dialog owns. OnOK clears them and sets them again from the check boxes; the
// item's other bits pass through unchanged.
constexpr std::int32_t kKeptFlags = ItemLegalIntersection | ItemDoNotCut | ItemStopBeforeMarked;
constexpr int kNothingReplaced = 10143;

// Brings an angle in radians into -pi to pi. fmod leaves less than a full turn and keeps the sign,
// so one correction is enough: 270 degrees becomes -90, -270 becomes 90, and 450 becomes 90.
double NormalAngle(double a)
{
    a = std::fmod(a, 2.0 * kPlacedPi);
    if (a > kPlacedPi)
        a -= 2.0 * kPlacedPi;
    if (a < -kPlacedPi)
        a += 2.0 * kPlacedPi;
    return a;
}

// The dialog's moves stay inside the nesting window while it is active, else the marker.
int InsideBounds() { return Marker().NestingWindow.active ? 0 : 1; }

}  // namespace

int PlacedPieceForDialog()
{
    MarkerState& m = Marker();
    if (m.Items.count == 1)
        return 0;
    int found = -1;
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i)->flags & ItemSelected) {
            // A second selected item makes the choice ambiguous, so two or more give -1, the same
            // answer as none.
            if (found >= 0)
                return -1;
            found = i;
        }
    return found;
}

CPlacedPieceDlg::CPlacedPieceDlg(platform::Window* parent, int item)
    : platform::Dialog(std::string("PLACED_PIECE"), parent), m_item(item)
{}

bool CPlacedPieceDlg::OnInitDialog()
{
    PlacedItem* item = ItemAt(m_item);
    // ShowPosition and the editing methods use the item without testing it, so a missing item or
    // one without a piece ends the dialog before anything is filled.
    if (item == nullptr || item->piece == nullptr) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    // Setting a field's text raises EN_CHANGE, which OnCommand would otherwise take for typing and
    // answer by moving the item.
    m_guard = true;
    const MarkerState& m = Marker();
    // Positions are shown from the nesting window's corner while it is active: with x0 at 100, an
    // item whose minX is 150 has a left position of 50. Move adds the same origin back.
    m_originX = m.NestingWindow.active ? m.NestingWindow.x0 : 0.0;
    m_originY = m.NestingWindow.active ? m.NestingWindow.y0 : 0.0;
    m_saved = *item;
    CheckDlgButton(IdcPlacedLegalIntersection, (item->flags & ItemLegalIntersection) ? 1 : 0);
    CheckDlgButton(IdcPlacedDoNotCut, (item->flags & ItemDoNotCut) ? 1 : 0);
    CheckDlgButton(IdcPlacedStopBeforeMarked, (item->flags & ItemStopBeforeMarked) ? 1 : 0);
    // Valid values run from 0 to FabricLayers - 1, so with three layers 2 is shown and 3 leaves
    // the field blank.
    if (item->layers < 0 || item->layers >= m.FabricLayers)
        SetDlgItemText(IdcPlacedPlies, "");
    else
        SetDlgItemText(IdcPlacedPlies, std::to_string(item->layers));
    if (platform::Window* plies = GetDlgItem(IdcPlacedPlies))
        plies->EnableWindow(m.FabricLayers > 1);
    ShowPosition(0);
    const PieceRecord* p = item->piece;
    SetDlgItemText(IdcPlacedStyleName, GetPieceStyleName(p));
    SetDlgItemText(IdcPlacedSizeName, GetPieceSizeName(p));
    SetDlgItemText(IdcPlacedPieceName, p->name);
    SetDlgItemText(IdcPlacedCode, p->code);
    SetDlgItemText(IdcPlacedDescription, p->description != nullptr ? *p->description : std::string());
    m_guard = false;
    return true;
}

// Refills the position fields from the item's bounds. The field named by except is the one being
// typed in and is left alone, so the text is not rewritten under the user's hands; 0 matches no
// field and fills them all.
void CPlacedPieceDlg::ShowPosition(int except)
{
    const PlacedItem* item = ItemAt(m_item);
    // The former guard is put back at the end rather than cleared, because OnInitDialog calls this
    // with the guard already up and goes on filling fields afterwards.
    const bool guard = m_guard;
    m_guard = true;
    const struct {
        int id;
        double value;
    } fields[] = {
        {IdcPlacedLeft, item->minX - m_originX},
        {IdcPlacedCentreX, (item->minX + item->maxX) / 2 - m_originX},
        {IdcPlacedRight, item->maxX - m_originX},
        {IdcPlacedTop, item->maxY - m_originY},
        {IdcPlacedCentreY, (item->minY + item->maxY) / 2 - m_originY},
        {IdcPlacedBottom, item->minY - m_originY},
    };
    for (const auto& f : fields)
        if (f.id != except) {
            const std::string text = MeasureText(f.value, MeasureLength);
            SetDlgItemText(f.id, text.empty() ? "0" : text);
        }
    if (except != IdcPlacedRotation) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", item->transform.angle * 180.0 / kPlacedPi);
        SetDlgItemText(IdcPlacedRotation, text);
    }
    CheckDlgButton(IdcPlacedFlip, item->transform.flipped ? 1 : 0);
    m_guard = guard;
}

// Moves the item so that the edge or centre typed into field id lands at the given place. If the
// field cannot be read, the item stays where it is.
void CPlacedPieceDlg::Move(int id)
{
    double value = 0.0;
    if (!ReadRealField(*this, id, &value))
        return;
    const PlacedItem* item = ItemAt(m_item);
    const double cx = (item->minX + item->maxX) / 2, cy = (item->minY + item->maxY) / 2;
    // The typed number is in the shown unit; the factor turns it into the marker's own unit before
    // the origin is added.
    const double v = value * GetLinearUnitFactor();
    switch (id) {
    // The pair after the coordinates tells which point of the item goes there: -1 the left or
    // bottom edge, 0 the centre, 1 the right or top edge. The axis that was not typed keeps its
    // centre. With origin 100 and factor 1, a left of 50 asks for the left edge at 150.
    case IdcPlacedLeft: MoveItemTo(m_item, v + m_originX, cy, -1, 0, InsideBounds()); break;
    case IdcPlacedCentreX: MoveItemTo(m_item, v + m_originX, cy, 0, 0, InsideBounds()); break;
    case IdcPlacedRight: MoveItemTo(m_item, v + m_originX, cy, 1, 0, InsideBounds()); break;
    case IdcPlacedTop: MoveItemTo(m_item, cx, v + m_originY, 0, 1, InsideBounds()); break;
    case IdcPlacedCentreY: MoveItemTo(m_item, cx, v + m_originY, 0, 0, InsideBounds()); break;
    case IdcPlacedBottom: MoveItemTo(m_item, cx, v + m_originY, 0, -1, InsideBounds()); break;
    default: return;
    }
    // The other fields are read back from the item, so they show where it really ended up.
    ShowPosition(id);
}

void CPlacedPieceDlg::Turn()
{
    double degrees = 0.0;
    if (!ReadRealField(*this, IdcPlacedRotation, &degrees))
        return;
    PlacedItem* item = ItemAt(m_item);
    // The centre is taken before the angle changes, because the bounds are recomputed below. A 40
    // by 20 box centred on (20, 10) becomes 20 by 40 after a quarter turn, and the move then asks
    // for its centre at (20, 10) again.
    const double cx = (item->minX + item->maxX) / 2, cy = (item->minY + item->maxY) / 2;
    item->transform.angle = NormalAngle(degrees * kPlacedPi / 180.0);
    UpdateItemBounds(m_item, 0);
    MoveItemTo(m_item, cx, cy, 0, 0, InsideBounds());
    // The rotation field keeps what was typed: 270 stays in it although the item now holds -90
    // degrees.
    ShowPosition(IdcPlacedRotation);
}

void CPlacedPieceDlg::Flip()
{
    PlacedItem* item = ItemAt(m_item);
    const double cx = (item->minX + item->maxX) / 2, cy = (item->minY + item->maxY) / 2;
    // The flip is set from the check box, not toggled, so the item follows the box even if the
    // same command arrives twice.
    item->transform.flipped = IsDlgButtonChecked(IdcPlacedFlip) == platform::BST_CHECKED ? 1 : 0;
    UpdateItemBounds(m_item, 0);
    MoveItemTo(m_item, cx, cy, 0, 0, InsideBounds());
    ShowPosition(IdcPlacedFlip);
}

bool CPlacedPieceDlg::OnCommand(int id, int code)
{
    // This is tested ahead of the code because a check box reports a click, not EN_CHANGE.
    if (id == IdcPlacedFlip && !m_guard) {
        Flip();
        return true;
    }
    if (code == platform::EN_CHANGE) {
        if (m_guard)
            return true;
        // The position fields are recognised by their id range, 4530 to 4535, so those ids must
        // stay contiguous. The plies field lies outside it and is read in OnOK.
        if (id == IdcPlacedRotation)
            Turn();
        else if (id >= IdcPlacedTop && id <= IdcPlacedRight)
            Move(id);
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CPlacedPieceDlg::OnOK()
{
    MarkerState& m = Marker();
    PlacedItem* item = ItemAt(m_item);
    std::int32_t flags = item->flags & ~kKeptFlags;
    if (IsDlgButtonChecked(IdcPlacedLegalIntersection) == platform::BST_CHECKED)
        flags |= ItemLegalIntersection;
    if (IsDlgButtonChecked(IdcPlacedDoNotCut) == platform::BST_CHECKED)
        flags |= ItemDoNotCut;
    if (IsDlgButtonChecked(IdcPlacedStopBeforeMarked) == platform::BST_CHECKED)
        flags |= ItemStopBeforeMarked;
    item->flags = flags;
    int ok = 0;
    const int plies = ReadIntField(*this, IdcPlacedPlies, &ok, false);
    // Plies that cannot be read or lie outside the layers become 0: with three layers, 2 is kept
    // and 3 is stored as 0.
    item->layers = ok && plies >= 0 && plies < m.FabricLayers ? plies : 0;
    const BoardRect oldRect = m_saved.boardRect;
    TestItemOverlap(m_item, 0);
    UpdateItemScreenRect(m_item);
    NoteBoardChanged(item->boardRect);
    // The place the item had when the dialog opened needs noting as well, but only if the bounds
    // differ; otherwise the rectangle noted above covers it.
    if (item->minX != m_saved.minX || item->minY != m_saved.minY || item->maxX != m_saved.maxX ||
        item->maxY != m_saved.maxY)
        NoteBoardChanged(oldRect);
    for (int i = 0; i < m.Pieces.count; ++i)
        if (PieceAt(i) == item->piece)
            NotePieceCountsChanged(i, 1);
    NoteMarkerChanged(kMarkerStatusChanged);
    UpdateUsedLengthLine(0.0);
    SetNestingWorldStale(1);
    m.MarkerModified = 1;
    EndDialog(platform::IDOK);
}

void CPlacedPieceDlg::OnCancel()
{
    // Move, Turn and Flip wrote into the live item, so the whole record is put back, which
    // restores position, angle and flip together. The board is noted without a rectangle, as the
    // item may have been moved several times since.
    if (PlacedItem* item = ItemAt(m_item)) {
        *item = m_saved;
        NoteBoardChanged();
    }
    EndDialog(platform::IDCANCEL);
}

bool ReplacePiecePair(int* left, int* right)
{
    MarkerState& m = Marker();
    if (m.Items.count < 1 || m.Pieces.count < 2)
        return false;
    std::vector<int> selected;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        // One composite anywhere in the piece table refuses the replacement, whether or not it is
        // selected.
        if (IsComposite(p))
            return false;
        if (p != nullptr && p->selected)
            selected.push_back(i);
    }
    if (selected.size() != 2)
        return false;
    const auto placed = [&](int index) {
        for (int i = 0; i < m.Items.count; ++i)
            if (ItemAt(i)->piece == PieceAt(index))
                return true;
        return false;
    };
    // If both pieces are placed, the one with the lower index becomes the left one.
    if (placed(selected[0])) {
        *left = selected[0];
        *right = selected[1];
    } else if (placed(selected[1])) {
        *left = selected[1];
        *right = selected[0];
    } else {
        return false;
    }
    return true;
}

CReplacePiecesDlg::CReplacePiecesDlg(platform::Window* parent, int left, int right)
    : platform::Dialog(std::string("CHANGE"), parent), m_left(left), m_right(right)
{}

void CReplacePiecesDlg::ShowNames()
{
    std::string text;
    GetPieceLabelText(PieceAt(m_left), -1, text);
    SetDlgItemText(IdcReplaceLeftName, text);
    text.clear();
    GetPieceLabelText(PieceAt(m_right), -1, text);
    SetDlgItemText(IdcReplaceRightName, text);
}

bool CReplacePiecesDlg::OnInitDialog()
{
    bool rightPlaced = false;
    // Swapping makes the right piece the one to be replaced, which has a purpose only if it has
    // placements too; otherwise the button is hidden.
    for (int i = 0; i < Marker().Items.count; ++i)
        rightPlaced = rightPlaced || ItemAt(i)->piece == PieceAt(m_right);
    if (platform::Window* swap = GetDlgItem(IdcReplaceSwap))
        swap->ShowWindow(rightPlaced ? platform::SW_SHOW : platform::SW_HIDE);
    CheckDlgButton(IdcReplaceMirror, platform::BST_UNCHECKED);
    SetDlgItemText(IdcReplaceAngle, "0.0");
    ShowNames();
    return true;
}

bool CReplacePiecesDlg::OnCommand(int id, int code)
{
    if (id == IdcReplaceSwap) {
        // Only the two indices change places; a typed angle and the mirror choice stay as they
        // are.
        std::swap(m_left, m_right);
        ShowNames();
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CReplacePiecesDlg::OnOK()
{
    double degrees = 0.0;
    ReadRealField(*this, IdcReplaceAngle, &degrees);
    const bool mirror = IsDlgButtonChecked(IdcReplaceMirror) == platform::BST_CHECKED;
    // The angle is typed in degrees and passed in radians, so 90 goes in as about 1.571. A result
    // of 0 or less brings the warning, and the dialog closes either way.
    const int replaced =
        ReplacePieceOnMarker(m_left, m_right, degrees * kPlacedPi / 180.0, mirror, true, false);
    if (replaced > 0)
        SetNestingWorldStale(1);
    else
        platform::MessageBox(this, platform::ResText(kNothingReplaced), platform::ResText(10051),
                             platform::MB_OK | platform::MB_ICONWARNING);
    EndDialog(platform::IDOK);
}

}  // namespace laymor
