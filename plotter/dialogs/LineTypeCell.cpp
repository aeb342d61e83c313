/*
 * Turns a plotter device code into the line types its command family offers, then draws them,
 * lists them in a drop-down and writes the chosen one to the tool grid. The device selects one of
 * three tables by row, and the rows on offer become a compact entry list. From there on, a
 * position in that list links the cell value, the drop-down item and the picture drawn. The cell
 * and its drop-down build their lists separately from the same device code, so a list box created
 * before SetDevice keeps the earlier device's entries.
 */
#include "plotter/dialogs/LineTypeCell.h"

#include <cstdlib>

#include "plotter/dialogs/PlotDialogUtils.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

constexpr int kMenuColour = 4;
constexpr const char* kCustomized = "Customized";

// The codes by row of the three families; NotOffered where a family lacks the row.
constexpr int X = CLineTypeList::NotOffered;
// The index is the row and the value is the code, so the two differ once a family skips rows. In
// kFamilyH row 4 has code 2 and is the second entry, at position 1.
constexpr int kFamilyD[CLineTypeList::RowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, X, X, X, X};
constexpr int kFamilyH[CLineTypeList::RowCount] = {0, X, X, X, 2, X, 3, 5, 4, X, 1, 6, X, X, X};
constexpr int kFamilyH2[CLineTypeList::RowCount] = {0, X, X, X, 2, X, 3, 5, 4, X, 1, 6, 7, 8, -1};

const int* FamilyOf(int device)
{
    switch (device) {
    case 10:
    case 12:
    case 13: return kFamilyD;
    case 30:
    case 33:
    case 34:
    case 41:
    case 70:
    case 71:
    case 72: return kFamilyH;
    case 40:
    case 42: return kFamilyH2;
    // Any other code, 0 included, has no table, which ends in an empty entry list rather than an
    // error.
    default: return nullptr;
    }
}

std::vector<LineTypeEntry> EntriesOf(int device)
{
    CLineTypeList list(device);
    list.Build();
    return list.Entries();
}

}  // namespace

int CLineTypeList::CodeOfRow(int row) const
{
    const int* family = FamilyOf(m_device);
    if (!family || row < 0 || row >= RowCount)
        return NotOffered;
    return family[row];
}

int CLineTypeList::Build()
{
    m_entries.clear();
    // Row order fixes the positions that cells store, so offering a further row in the middle of a
    // table would shift the meaning of stored values behind it. Code -1 passes the filter, because
    // only NotOffered (-2) is dropped.
    for (int row = 0; row < RowCount; ++row)
        if (const int code = CodeOfRow(row); code != NotOffered)
            m_entries.push_back({row, code});
    return int(m_entries.size());
}

CLineTypeBitmaps::CLineTypeBitmaps()
{
    const platform::ResModule res = LoadPlotterRes();
    // Slots 15 to 19 stay null, so Picture returns null for them just as it does for a row out of
    // range.
    for (int row = 0; row < CLineTypeList::RowCount; ++row)
        m_pictures[size_t(row)] = res->FindBitmap(PictureIds[row]);
}

void DrawLineTypeEntry(platform::DC& dc, const platform::Rect& r, const LineTypeEntry& entry,
                       const CLineTypeBitmaps& pictures, platform::Color textColour)
{
    if (entry.code == -1) {
        dc.FillRect(r, platform::GetSysColor(kMenuColour));
        // Works on a copy of the current font, so face and size carry over and only the weight
        // changes. Font, colour and background mode are put back afterwards because the caller
        // goes on using the same dc.
        platform::Font font = dc.GetFont();
        font.weight = 600;
        const platform::Font old = dc.SelectFont(font);
        const platform::Color oldColour = dc.SetTextColor(textColour);
        const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
        dc.TextOut({r.left + 2, r.top}, kCustomized);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColour);
        dc.SelectFont(old);
        return;
    }
    if (const platform::Bitmap* picture = pictures.Picture(entry.row))
        dc.DrawBitmap(*picture, {r.left, r.top, r.right + 1, r.bottom});
}

CLineTypeListBox::CLineTypeListBox(platform::Window* messageWindow, int device)
    : m_messageWindow(messageWindow), m_device(device), m_entries(EntriesOf(device))
{}

int CLineTypeListBox::MeasureItem(int) const { return ItemHeight; }

void CLineTypeListBox::DrawItem(platform::DrawItem& item)
{
    if (!item.dc || item.itemId < 0 || item.itemId >= int(m_entries.size()))
        return;
    DrawLineTypeEntry(*item.dc, item.rcItem, m_entries[size_t(item.itemId)], m_pictures,
                      platform::RGB(0, 0, 0));
    // Drawn after the entry, which would otherwise paint over the frame. Right and bottom are
    // exclusive, hence the -1 that keeps the line inside the item.
    if (item.itemState & platform::ODS_SELECTED) {
        platform::Pen pen;
        pen.color = platform::RGB(0, 0, 0);
        platform::PenScope penScope(item.dc, pen);
        const platform::Rect& r = item.rcItem;
        item.dc->Polyline({{r.left, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.bottom - 1},
                           {r.left, r.bottom - 1},
                           {r.left, r.top}});
    }
}

void CLineTypeListBox::HotTrack(platform::DC& dc, int item, const std::vector<platform::Rect>& itemRects)
{
    if (item == m_hot)
        return;
    // The bottom and right strips are filled last, so they own the corners shared with the top and
    // left strips.
    auto frame = [&](const platform::Rect& r, platform::Color topLeft, platform::Color bottomRight) {
        dc.FillRect({r.left, r.top, r.right, r.top + 1}, topLeft);
        dc.FillRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
        dc.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        dc.FillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    };
    auto inner = [](platform::Rect r) {
        return platform::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    };
    const platform::Color face = platform::GetSysColor(platform::COLOR_BTNFACE);
    // Both rings of the old item must be flattened before m_hot is overwritten, since it is the
    // sole record of which item is raised.
    if (m_hot >= 0 && m_hot < int(itemRects.size())) {
        frame(itemRects[size_t(m_hot)], face, face);
        frame(inner(itemRects[size_t(m_hot)]), face, face);
    }
    m_hot = item;
    if (m_hot >= 0 && m_hot < int(itemRects.size())) {
        const platform::Color light = platform::RGB(255, 255, 255);
        const platform::Color shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW);
        frame(itemRects[size_t(m_hot)], light, platform::RGB(64, 64, 64));
        frame(inner(itemRects[size_t(m_hot)]), face, shadow);
    }
}

CLineTypeCombo::CLineTypeCombo(platform::CellGrid* grid, int devicePosition) : m_grid(grid)
{
    const std::vector<int> devices = PlotterDeviceCodes(1);
    // A position outside the device list becomes device 0, which leaves the cell without entries.
    SetDevice(devicePosition >= 0 && devicePosition < int(devices.size()) ? devices[size_t(devicePosition)]
                                                                          : 0);
}

void CLineTypeCombo::SetDevice(int device)
{
    m_device = device;
    // Cell values are not converted here. A stored 9 is the customised pattern on device 40, with
    // ten entries, but counts as 0 on device 30, with seven.
    m_entries = EntriesOf(device);
}

std::unique_ptr<CLineTypeListBox> CLineTypeCombo::CreateListBox(platform::Window* list)
{
    auto box = std::make_unique<CLineTypeListBox>(m_grid ? m_grid->Control() : nullptr, m_device);
    if (list) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < m_entries.size(); ++i)
            texts.push_back(std::to_string(i));
        list->SetItems(texts);
    }
    return box;
}

int CLineTypeCombo::EntryOfValue(const std::string& value) const
{
    if (m_entries.empty())
        return -1;
    char* end = nullptr;
    // Text without a leading number parses as 0 and so shows the first entry; a number too large
    // for long saturates and also falls back to 0.
    const long n = std::strtol(value.c_str(), &end, 10);
    return n < 0 || n >= long(m_entries.size()) ? 0 : int(n);
}

void CLineTypeCombo::DrawCell(platform::DC& dc, const platform::Rect& r, const std::string& value)
{
    const int entry = EntryOfValue(value);
    if (entry < 0)
        return;
    DrawLineTypeEntry(dc, r, m_entries[size_t(entry)], m_pictures,
                      platform::GetSysColor(platform::COLOR_BTNTEXT));
}

void CLineTypeCombo::OnListChoice(int row, int position)
{
    // Recorded before the checks, so LastRow also reports a row whose choice was rejected.
    m_lastRow = row;
    if (!m_grid || position < 0 || position >= int(m_entries.size()))
        return;
    // Stores the position, not the device code: on device 40, position 5 is row 10 with code 1,
    // and the cell receives "5".
    m_grid->SetValueRange(row, LineTypeCol, std::to_string(position));
    using Kind = platform::CellGrid::CellKind;
    if (m_entries[size_t(position)].code == -1) {
        platform::CellGrid::CellStyle edit(Kind::Edit, platform::GetSysColor(platform::COLOR_WINDOW));
        m_grid->SetStyleRange(row, DashCol, row, GapCol, edit);
    } else {
        platform::CellGrid::CellStyle locked(Kind::Static, platform::GetSysColor(kMenuColour));
        locked.enabled = false;
        m_grid->SetStyleRange(row, DashCol, row, GapCol, locked);
        // Switching to a fixed pattern discards the row's dash and gap lengths, so a later return
        // to the customised one starts with empty cells.
        m_grid->SetValueRange(row, DashCol, "");
        m_grid->SetValueRange(row, GapCol, "");
    }
    if (platform::Window* control = m_grid->Control())
        control->Invalidate();
}
