// The equal points window: the list of sets, add and delete.

#include "patrona/dialogs/EqualPointsDlg.h"

#include <cstdio>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/EqualPointsCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/ModelessDialog.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/changes.h"
#include "platform/gdi.h"

namespace {

using platform::ControlKind;

// The row filter: a set with a negative PieceId gets no row. Refresh and ListedEqualPointSet both
// go through it, which is what keeps row numbers and set lookups in step.
bool Listed(const CEqualPointSet& set) { return set.PieceId >= 0; }

// Null when there is no piece array or the index is outside it, so callers may pass a set's
// PieceIndex unchecked, negative included, and test the result.
Celement* PieceAt(int index)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    return pieces && index >= 0 && index < pieces->GetSize() ? pieces->GetAt(index) : nullptr;
}

// Counts only the members that have a Position, so a set of three with one unresolved shows 2.
int PositionedMembers(const CEqualPointSet& set)
{
    int n = 0;
    for (const CEqualPoint* m = set.Members; m; m = m->Next)
        n += m->Position != nullptr;
    return n;
}

const CEqualPoint* FirstPositioned(const CEqualPointSet& set)
{
    for (const CEqualPoint* m = set.Members; m; m = m->Next)
        if (m->Position)
            return m;
    return nullptr;
}

// A marker on the set's first resolved member when its piece is on the board.
void MarkSet(const CEqualPointSet* set)
{
    if (!set)
        return;
    const CEqualPoint* member = FirstPositioned(*set);
    const Celement* piece = PieceAt(set->PieceIndex);
    if (member && piece && piece->IsOnBoard()) {
        // The spot is read at the base size, whatever other sizes the piece has.
        const Cpoint_type p = PositionAt(*member->Position, Design().BaseSizeIndex);
        AddPointMarker(p.x, p.y);
    }
}

}  // namespace

// The index counts listed sets only, since it is lowered only after Listed has passed. With
// PieceIds 4, -1, 7 and index 1, the first set lowers it to 0, the second is skipped and the third
// is returned. Past the last listed set the result is null.
CEqualPointSet* ListedEqualPointSet(int index)
{
    if (index < 0)
        return nullptr;
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        if (Listed(*set) && index-- == 0)
            return set;
    return nullptr;
}

CEqualPointsDlg::CEqualPointsDlg()
{
    // The callback holds this, so the subscription must end in the destructor. It refreshes the
    // Add button alone; rows, choice and markers stay as they are.
    m_subscription = platform::Changes().Subscribe([this](const std::vector<platform::Change>&) {
        if (IsWindow() && IsWindowVisible())
            UpdateAddButton();
    });
}

CEqualPointsDlg::~CEqualPointsDlg()
{
    platform::Changes().Unsubscribe(m_subscription);
    // Cleared only while it still points here, so a window registered later is not lost.
    if (ToolWindows().EqualPointsDialog == this)
        ToolWindows().EqualPointsDialog = nullptr;
}

platform::DialogTemplate CEqualPointsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Equal points";
    t.rect = {0, 0, 260, 260};
    // The list is owner-drawn and its items stay empty strings; OnDrawItem takes the text from
    // SetLabels and MemberCounts by row number.
    AddControl(t, SetList, ControlKind::ListBox, "", {10, 10, 250, 200}, platform::kStyleOwnerDraw);
    AddControl(t, AddButton, ControlKind::Button, "Add", {10, 215, 80, 243});
    AddControl(t, DeleteButton, ControlKind::Button, "Delete", {85, 215, 155, 243});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Close", {180, 215, 250, 243});
    return t;
}

void CEqualPointsDlg::UpdateFromSets()
{
    Refresh();
    ShowWindow(platform::SW_SHOW);
    MarkSelectedSet();
}

void CEqualPointsDlg::Refresh()
{
    // Resolving comes first because the member counts below depend on which members have a
    // Position.
    ResolveAllEqualPoints();
    // Forgetting the choice lets the OnSelChange call at the end act on row 0 even if row 0 was
    // chosen before.
    Selected = -1;
    UpdateAddButton();
    if (platform::Window* del = GetDlgItem(DeleteButton))
        del->EnableWindow(false);
    SetLabels.clear();
    MemberCounts.clear();
    std::vector<std::string> rows;
    // Labels, counts and rows each gain one entry per listed set, so a single row number indexes
    // all three.
    for (const CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        if (Listed(*set)) {
            SetLabels.push_back(FormatEqualPointSetLabel(*set));
            MemberCounts.push_back(PositionedMembers(*set));
            rows.emplace_back();
        }
    SetCount = static_cast<int>(SetLabels.size());
    platform::Window* list = GetDlgItem(SetList);
    if (list)
        list->SetItems(std::move(rows));
    if (SetCount > 0 && list) {
        list->SetCurSel(0);
        OnSelChange();
    }
}

void CEqualPointsDlg::UpdateAddButton()
{
    CanAdd = CanCreateEqualPoints();
    if (platform::Window* add = GetDlgItem(AddButton))
        add->EnableWindow(CanAdd != 0);
}

void CEqualPointsDlg::MarkSelectedSet()
{
    ClearPointMarkers();
    // With nothing chosen the first listed set is marked; with no listed set the lookup gives null
    // and the markers are just cleared.
    MarkSet(ListedEqualPointSet(Selected < 0 ? 0 : Selected));
}

void CEqualPointsDlg::OnSelChange()
{
    const platform::Window* list = GetDlgItem(SetList);
    const int n = list ? list->GetCurSel() : -1;
    // A row already chosen is ignored, so code that changes the rows must set Selected to -1
    // before calling this.
    if (n == -1 || n == Selected || n >= SetCount)
        return;
    ClearPointMarkers();
    Selected = n;
    const CEqualPointSet* set = ListedEqualPointSet(n);
    MarkSet(set);
    const Celement* piece = set ? PieceAt(set->PieceIndex) : nullptr;
    // Delete is offered for a positive quantity or exactly -1. A quantity of 0 or below -1, or a
    // piece that is not found, leaves it disabled.
    const bool deletable = piece && (piece->GetQuantity() > 0 || piece->GetQuantity() == -1);
    if (platform::Window* del = GetDlgItem(DeleteButton))
        del->EnableWindow(deletable);
}

void CEqualPointsDlg::OnAdd()
{
    // What the offer stood on may have gone since the window last looked.
    UpdateAddButton();
    if (!CanAdd)
        return;
    CEqualPointsSpot spot;
    if (!OpenEqualPointsCreate(spot))
        return;
    platform::Window* list = GetDlgItem(SetList);
    int s = list ? list->GetCurSel() : -1;
    if (s >= SetCount)
        s = -1;
    // After the chosen row, after the first listed set when none is chosen, else first.
    CEqualPointSet* after = ListedEqualPointSet(s < 0 ? 0 : s);
    // Copied before spot is handed on, so the row shows the count as it was before the set was
    // made.
    const int count = spot.count;
    CEqualPointSet* set = FinishEqualPointsCreate(spot, after);
    if (!set)
        return;
    const int row = (s < 0 && !after) ? 0 : s + 1;
    Selected = -1;
    ++SetCount;
    // Both vectors take the new entry before the list gets its row, so a repaint caused by the
    // insertion already finds the text.
    SetLabels.insert(SetLabels.begin() + row, FormatEqualPointSetLabel(*set));
    MemberCounts.insert(MemberCounts.begin() + row, count);
    if (list) {
        list->InsertString(row, "");
        list->SetCurSel(row);
    }
    OnSelChange();
    CanAdd = 0;
    if (platform::Window* add = GetDlgItem(AddButton))
        add->EnableWindow(false);
    if (platform::Window* del = GetDlgItem(DeleteButton))
        del->EnableWindow(true);
}

void CEqualPointsDlg::OnDelete()
{
    platform::Window* list = GetDlgItem(SetList);
    const int s = list ? list->GetCurSel() : -1;
    CEqualPointSet* set = s >= 0 && s < SetCount ? ListedEqualPointSet(s) : nullptr;
    if (!set)
        return;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(EqualPointsStepStringId), 1);
    // The sets, and the piece below, must be saved before DeleteEqualPointSet changes them, or the
    // step would hold the state after the deletion.
    undo->SaveEqualPoints();
    // Kept in a local because set must not be read after it is deleted, while the rebuild at the
    // end still needs the index.
    const int pieceIndex = set->PieceIndex;
    if (pieceIndex >= 0)
        undo->SavePiece(pieceIndex, 0, nullptr);
    DeleteEqualPointSet(set);
    SetLabels.erase(SetLabels.begin() + s);
    MemberCounts.erase(MemberCounts.begin() + s);
    list->DeleteString(s);
    // The next set may move up into the same row number, and OnSelChange would then take it for
    // the row already shown.
    Selected = -1;
    --SetCount;
    // The deleted set's marker goes even when no row is left to choose.
    ClearPointMarkers();
    // The following row is chosen, or the previous one when the last row went. Deleting row 2 of 3
    // leaves SetCount 2 and chooses row 1; deleting the only row gives -1, on which OnSelChange
    // returns at once.
    list->SetCurSel(s < SetCount ? s : s - 1);
    OnSelChange();
    UpdateAddButton();
    if (platform::Window* del = GetDlgItem(DeleteButton))
        del->EnableWindow(SetCount > 0);
    Design().DocumentModified = 1;
    // The rebuild runs before EndStep, so it belongs to the same undo step as the deletion.
    if (pieceIndex >= 0)
        RebuildPieceGroup(pieceIndex, 0);
    undo->EndStep();
}

void CEqualPointsDlg::OnCancel()
{
    ClearPointMarkers();
    ShowWindow(platform::SW_HIDE);
}

bool CEqualPointsDlg::OnCommand(int id, int code)
{
    switch (id) {
    case AddButton: OnAdd(); return true;
    case DeleteButton: OnDelete(); return true;
    case SetList:
        if (code == platform::LBN_SELCHANGE)
            OnSelChange();
        return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CEqualPointsDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != SetList || item.itemId < 0 || !item.dc) {
        CInMemoryDialog::OnDrawItem(item);
        return;
    }
    platform::DC& dc = *item.dc;
    const platform::Rect& r = item.rcItem;
    const bool selected = (item.itemState & platform::ODS_SELECTED) != 0;
    // The counts begin after three quarters of the row: from 0 to 240 the split is at 180.
    const int split = (3 * r.right + r.left) / 4;
    const int gap = static_cast<int>(0.05 * r.right - r.left);
    dc.FillRect(r, platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW));
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldColour = dc.SetTextColor(
        platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT));
    // Centres the text vertically: a row 20 high with text 14 high starts it 3 below the top.
    const int y = r.top + (r.bottom - r.top - dc.GetTextMetrics().height) / 2;
    // Each vector is checked by itself because a paint can come while they are shorter than the
    // list, as in Refresh after the clearing or in OnDelete before DeleteString.
    const size_t i = static_cast<size_t>(item.itemId);
    if (i < SetLabels.size() && !SetLabels[i].empty())
        dc.TextOut({r.left, y}, SetLabels[i]);
    if (i < MemberCounts.size()) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", MemberCounts[i]);
        dc.TextOut({split + gap, y}, count);
    }
    // The device context belongs to the caller, so its colour and background mode are put back.
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    if (item.itemState & platform::ODS_FOCUS) {
        platform::Pen dotted;
        dotted.style = platform::PS_DOT;
        // A hollow brush keeps the focus rectangle from painting over the row just drawn.
        platform::Brush hollow;
        hollow.style = platform::BS_NULL;
        platform::PenScope penScope(&dc, dotted);
        penScope.SelectBrush(hollow);
        dc.Rectangle(r);
    }
}

bool CEqualPointsDlg::DestroyWindow()
{
    // The result is held in a local so that no member is touched after this has been passed to
    // DeleteWithWindow.
    const bool done = CInMemoryDialog::DestroyWindow();
    DeleteWithWindow(this, ToolWindows().EqualPointsDialog);
    return done;
}

int ShowEqualPointsDialog()
{
    CEqualPointsDlg* dialog = ShowModelessDialog(ToolWindows().EqualPointsDialog);
    if (!dialog)
        return 0;
    dialog->UpdateFromSets();
    return 1;
}

void RefreshEqualPointsDialog()
{
    // A hidden window is left alone, since ShowEqualPointsDialog refills it anyway. For a visible
    // one the choice goes back to the first row.
    if (ToolWindows().EqualPointsDialog && ToolWindows().EqualPointsDialog->IsWindowVisible())
        ToolWindows().EqualPointsDialog->UpdateFromSets();
}

void DestroyEqualPointsDialog() { CloseModelessDialog(ToolWindows().EqualPointsDialog); }

void InstallEqualPointsDialog()
{
    // The end of every step finds the sets' pieces again and marks the chosen set anew.
    UndoHooks().resolveEqualPoints = [](bool refreshDialogs) {
        // The sets are resolved whatever refreshDialogs says; the flag governs only the marker,
        // and the rows are not rebuilt here.
        ResolveAllEqualPoints();
        if (refreshDialogs && ToolWindows().EqualPointsDialog &&
            ToolWindows().EqualPointsDialog->IsWindowVisible())
            ToolWindows().EqualPointsDialog->MarkSelectedSet();
    };
}
