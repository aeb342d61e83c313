#include "tailora/bars/StitchList.h"

#include <algorithm>
#include <memory>
#include <string>

#include "datrix/Stitch.h"
#include "platform/dragdrop.h"
#include "platform/gdi.h"
#include "renderix/document/AppData.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/StyleStep.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/tools/ToolView.h"

namespace tailora {

namespace {

constexpr int kDeleteKey = 0x2E;
// The row marker before the name (a press there chooses the row); the list's frame; the room
// a cell leaves round its text; the list's font, given to it so that its headings are
// measured as it draws them.
constexpr int kMarkerWidth = 12;
constexpr int kListChrome = 4;
constexpr int kCellMargin = 12;
constexpr const char* kHeadings[] = {"Name", "Description", "Flipped", "Folded"};
const platform::Font kListFont{-12, 400, false, false, 0, "Sans"};

platform::CellGrid::CellStyle Switch(bool enabled)
{
    platform::CellGrid::CellStyle s(platform::CellGrid::CellKind::CheckBox, platform::RGB(255, 255, 255),
                                    true);
    s.enabled = enabled;
    return s;
}

}  // namespace

void CStitchListCtrl::Bind(CAppData* data, CToolView* view)
{
    m_data = data;
    m_view = view;
    m_current = -1;
    if (m_view != nullptr) {
        m_view->stitchAdded = [this](CStitch* s) { AddStitchRow(s); };
        m_view->stitchCompleted = [this] { PrepareNewStitch(); };
        m_view->stitchChosen = [this](CStitch* s) { SelectStitch(s); };
    }
    SetRowsDraggable(m_data != nullptr && m_view != nullptr);
    Refill();
}

CStitchArr* CStitchListCtrl::Stitches() const { return m_data != nullptr ? m_data->GetStitchArr() : nullptr; }

CStitch* CStitchListCtrl::StitchOf(int row) const
{
    CStitchArr* stitches = Stitches();
    if (stitches == nullptr || row < 1 || row > stitches->GetSize())
        return nullptr;
    return stitches->GetStitch(row - 1);
}

void CStitchListCtrl::ShowRow(int row, CStitch* stitch)
{
    SetStyleRange(row, kNameCol, row, kDescriptionCol, CellStyle());
    SetStyleRange(row, kFlippedCol, row, kFoldedCol, Switch(stitch != nullptr));
    if (stitch == nullptr) {
        SetValueRange(row, kNameCol, kNewStitchName);
        SetValueRange(row, kFlippedCol, "0");
        SetValueRange(row, kFoldedCol, "0");
        return;
    }
    SetValueRange(row, kNameCol, static_cast<const char*>(stitch->GetTitle()));
    SetValueRange(row, kDescriptionCol, static_cast<const char*>(stitch->GetDesc()));
    SetValueRange(row, kFlippedCol, (stitch->Atribs() & kFlipped) ? "1" : "0");
    SetValueRange(row, kFoldedCol, (stitch->Atribs() & kFolded) ? "1" : "0");
}

void CStitchListCtrl::Refill()
{
    if (Control() == nullptr)
        return;
    LockUpdate(true);
    SetColCount(kColCount);
    for (int c = kNameCol; c <= kFoldedCol; ++c)
        SetValueRange(0, c, kHeadings[c - kNameCol]);
    CStitchArr* all = Stitches();
    const int stitches = all != nullptr ? all->GetSize() : 0;
    SetRowCount(m_data != nullptr ? stitches + 1 : 0);
    for (int i = 0; i < stitches; ++i)
        ShowRow(i + 1, all->GetStitch(i));
    if (m_data != nullptr) {
        ShowRow(stitches + 1, nullptr);
        SetValueRange(stitches + 1, kDescriptionCol, kNewStitchDescription);
    }
    LockUpdate(false);
}

void CStitchListCtrl::FitColumns(int width)
{
    if (Control() == nullptr)
        return;
    // A column is never narrower than its heading (the grid would widen it past the bar):
    // the headings measured in the font the list is given.
    int least[kColCount + 1] = {};
    if (!Control()->GetFont())
        Control()->SetFont(kListFont);
    if (const std::unique_ptr<platform::DC> dc = Control()->GetDC()) {
        dc->SelectFont(kListFont);
        for (int c = kNameCol; c <= kFoldedCol; ++c)
            least[c] = dc->GetTextExtent(kHeadings[c - kNameCol]).cx + kCellMargin;
    }
    const int room = std::max(0, width - kMarkerWidth - kListChrome);
    const int flipped = std::max(room / 6, least[kFlippedCol]),
              folded = std::max(room / 6, least[kFoldedCol]);
    const int text = std::max(0, room - flipped - folded);
    const int description = std::max(text / 2, least[kDescriptionCol]);
    const int name = std::max(text - description, least[kNameCol]);
    LockUpdate(true);
    SetColCount(kColCount);
    SetColWidth(0, 0, kMarkerWidth);
    SetColWidth(kNameCol, kNameCol, name);
    SetColWidth(kDescriptionCol, kDescriptionCol, description);
    SetColWidth(kFlippedCol, kFlippedCol, flipped);
    SetColWidth(kFoldedCol, kFoldedCol, folded);
    LockUpdate(false);
}

CStitch* CStitchListCtrl::GetCurrentStitch() const { return m_current < 1 ? nullptr : StitchOf(m_current); }

void CStitchListCtrl::AddStitchRow(CStitch* stitch)
{
    if (stitch == nullptr || Control() == nullptr)
        return;
    const int last = GetRowCount();
    const bool unnamed = GetValueRowCol(last, kNameCol) == kNewStitchName || stitch->GetTitle().IsEmpty() ||
                         std::string(static_cast<const char*>(stitch->GetTitle())) == kNewStitchName;
    if (unnamed) {
        for (int k = last;; ++k) {
            const std::string name = "Stitch" + std::to_string(k);
            bool taken = false;
            for (int r = 1; r < last && !taken; ++r)
                taken = GetValueRowCol(r, kNameCol) == name;
            if (!taken) {
                stitch->SetTitle(CGenString(name.c_str()));
                break;
            }
        }
    }
    stitch->SetDesc(CGenString(GetValueRowCol(last, kDescriptionCol).c_str()));
    ShowRow(last, stitch);
    InsertRows(last + 1, 1);
    ShowRow(last + 1, nullptr);
    m_busy = true;
    ClearSelection();
    SelectRows(last, last);
    m_busy = false;
    m_current = last;
}

void CStitchListCtrl::PrepareNewStitch()
{
    const int last = GetRowCount();
    m_busy = true;
    ClearSelection();
    SelectRows(last, last);
    SetCurrentCell(last, kNameCol);
    m_busy = false;
    m_current = last;
    SetStitchEditing(true);
}

void CStitchListCtrl::SelectStitch(CStitch* stitch)
{
    m_busy = true;
    ClearSelection();
    for (int r = 1; r < GetRowCount(); ++r)
        if (StitchOf(r) == stitch) {
            SelectRows(r, r);
            m_current = r;
        }
    m_busy = false;
}

void CStitchListCtrl::SetStitchEditing(bool on)
{
    if (m_view != nullptr)
        m_view->SetStitchEditing(on, on ? GetCurrentStitch() : nullptr);
}

void CStitchListCtrl::Choose(int row)
{
    m_current = row;
    CStitch* stitch = StitchOf(row);
    if (stitch != nullptr && m_view != nullptr && !m_busy) {
        if (CUIStitchArr* ui = m_data->GetStitches()) {
            ui->ClearSelection();
            // A stitch whose pieces were all cut away lists no segment to show.
            if (stitch->GetSize() > 0)
                ui->SelectSegment(*stitch->GetAt(0));
            ui->SetCurrStitch(stitch);
        }
        m_view->Invalidate();
    }
}

bool CStitchListCtrl::OnLButtonClickedRowCol(int row, int col)
{
    if (row < 1 || row > GetRowCount())
        return platform::CellGrid::OnLButtonClickedRowCol(row, col);
    const bool handled = platform::CellGrid::OnLButtonClickedRowCol(row, col);
    if (col == kFlippedCol || col == kFoldedCol)
        return handled;
    if (!(col == kDescriptionCol && row == m_current))
        Choose(row);
    m_busy = true;
    ClearSelection();
    SelectRows(row, row);
    m_busy = false;
    SetStitchEditing(true);
    return handled;
}

void CStitchListCtrl::OnDragRowOut(int row)
{
    if (m_view == nullptr || m_data == nullptr)
        return;
    Choose(row);
    m_busy = true;
    ClearSelection();
    SelectRows(row, row);
    m_busy = false;
    CStitch* stitch = GetCurrentStitch();
    m_view->BeginStitchDrag(stitch);
    const std::string id = std::to_string(stitch != nullptr ? stitch->GetID() : -1);
    const platform::MemoryDropData data(kStitchRowFormat, platform::ClipboardBytes(id.begin(), id.end()));
    if (platform::DoDragDrop(*Control(), data) == platform::DROPEFFECT_NONE)
        m_view->EndStitchDrag();
}

bool CStitchListCtrl::OnValidateCell(int row, int col, const std::string& text)
{
    // The last row's name is the next stitch's, and a stitch keeps a name.
    if (col == kNameCol)
        return StitchOf(row) != nullptr && !text.empty();
    return platform::CellGrid::OnValidateCell(row, col, text);
}

void CStitchListCtrl::OnModifyCell(int row, int col)
{
    platform::CellGrid::OnModifyCell(row, col);
    CStitch* stitch = StitchOf(row);
    if (stitch == nullptr || m_view == nullptr)
        return;
    const std::string value = GetValueRowCol(row, col);
    // Each change of a cell is an undo step of its own; a value the stitch has already is none.
    switch (col) {
    case kNameCol:
        if (value == static_cast<const char*>(stitch->GetTitle()))
            return;
        {
            CStyleStep step(*m_data);
            stitch->SetTitle(CGenString(value.c_str()));
        }
        break;
    case kDescriptionCol:
        if (value == static_cast<const char*>(stitch->GetDesc()))
            return;
        {
            CStyleStep step(*m_data);
            stitch->SetDesc(CGenString(value.c_str()));
        }
        break;
    case kFlippedCol:
    case kFoldedCol: {
        const unsigned long bit = col == kFlippedCol ? kFlipped : kFolded;
        const bool on = value == "1";
        if (((stitch->Atribs() & bit) != 0) == on)
            return;
        CStyleStep step(*m_data);
        if (on)
            stitch->AtribOn(bit);
        else
            stitch->AtribOff(bit);
        break;
    }
    default: return;
    }
    if (changed)
        changed();
}

bool CStitchListCtrl::ProcessKeys(int vk, unsigned flags)
{
    if (vk != kDeleteKey || IsEditing())
        return platform::CellGrid::ProcessKeys(vk, flags);
    if (Stitches() != nullptr && m_view != nullptr && GetRowCount() > 1) {
        std::vector<int> rows = GetSelectedRows();
        int r = 0, c = 0;
        if (rows.empty() && GetCurrentCell(r, c))
            rows.push_back(r);
        // From the bottom up, so the rows above keep their numbers; never the last row. The
        // stitches taken away are one undo step.
        std::unique_ptr<CStyleStep> step;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (CStitch* stitch = StitchOf(*it)) {
                if (step == nullptr)
                    step = std::make_unique<CStyleStep>(*m_data);
                if (CUIStitchArr* ui = m_data->GetStitches(); ui != nullptr && ui->GetCurrStitch() == stitch)
                    ui->SetCurrStitch(nullptr);
                Stitches()->RemoveStitch(stitch);
            }
        step.reset();
        if (CUIStitchArr* ui = m_data->GetStitches())
            ui->SetCurrStitch(nullptr);
        m_current = -1;
        Refill();
        m_view->Invalidate();
        if (changed)
            changed();
    }
    SetStitchEditing(false);
    return true;
}

bool CStitchBar::CreateTailoraBar(platform::Window* frame, platform::ResModule module)
{
    if (!CTailoraBar::CreateTailoraBar(frame, module))
        return false;
    if (platform::Window* list = GetDlgItem(IdcStitchList)) {
        m_list.Attach(list);
        const platform::Rect r = GetClientRect();
        OnSize(r.Width(), r.Height());
    }
    return true;
}

void CStitchBar::OnSize(int cx, int cy)
{
    CTailoraBar::OnSize(cx, cy);
    platform::Window* list = GetDlgItem(IdcStitchList);
    if (list == nullptr || cx <= 7 || cy <= 7)
        return;
    list->MoveWindow({5, 5, cx - 2, cy - 2}, true);
    m_list.FitColumns(cx - 7);
}

bool CStitchBar::OnCommand(int id, int code)
{
    if (id == IdcStitchList) {
        m_list.OnControlNotify(code);
        return true;
    }
    return CTailoraBar::OnCommand(id, code);
}

void CStitchBar::SetDocument(CTailoraDoc* doc)
{
    CTailoraBar::SetDocument(doc);
    m_list.Bind(doc != nullptr ? &doc->m_data : nullptr, doc != nullptr ? m_view : nullptr);
}

void CStitchBar::SetView(CToolView* view)
{
    m_view = view;
    m_list.Bind(Document() != nullptr ? &Document()->m_data : nullptr,
                Document() != nullptr ? view : nullptr);
}

}  // namespace tailora
