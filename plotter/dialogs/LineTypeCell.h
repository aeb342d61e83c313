#pragma once
// The line types of the tool setup grid: which dash patterns a device's command family
// offers (CLineTypeList), their pictures (CLineTypeBitmaps), the grid cell that shows and
// edits a tool's line type (CLineTypeCombo) and its drop-down list (CLineTypeListBox).
// The cell's value is the position of the chosen entry in the entry list, in decimal.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/resources.h"
#include "platform/ui.h"

struct LineTypeEntry {
    int row = 0;   // 0 to 14, also the picture's index
    int code = 0;  // the device's line-type code; -1 the customised dash pattern
    friend bool operator==(const LineTypeEntry&, const LineTypeEntry&) = default;
};

class CLineTypeList {
public:
    static constexpr int RowCount = 15;
    static constexpr int NotOffered = -2;

    explicit CLineTypeList(int device) : m_device(device) {}
    // Rebuilds the entries; returns their number.
    int Build();
    // The family's code of a row; NotOffered for a row the family lacks, rows above 14
    // and devices without line types.
    int CodeOfRow(int row) const;
    int Device() const { return m_device; }
    const std::vector<LineTypeEntry>& Entries() const { return m_entries; }

private:
    int m_device = 0;
    std::vector<LineTypeEntry> m_entries;
};

// The fifteen pictures of plotter_res, by row, in a twenty-slot array.
class CLineTypeBitmaps {
public:
    static constexpr int PictureIds[CLineTypeList::RowCount] = {240, 227, 230, 229, 228, 231, 233, 232,
                                                                234, 235, 236, 237, 238, 239, 241};
    CLineTypeBitmaps();
    const platform::Bitmap* Picture(int row) const
    {
        return row >= 0 && row < int(m_pictures.size()) ? m_pictures[size_t(row)] : nullptr;
    }

private:
    std::array<const platform::Bitmap*, 20> m_pictures{};
};

// Draws one entry over a rectangle: the picture stretched over it (one pixel wider), or
// "Customized" at weight 600 on the menu colour for the customised pattern.
void DrawLineTypeEntry(platform::DC& dc, const platform::Rect& r, const LineTypeEntry& entry,
                       const CLineTypeBitmaps& pictures, platform::Color textColour);

class CLineTypeListBox {
public:
    static constexpr int ItemHeight = 17;

    CLineTypeListBox(platform::Window* messageWindow, int device);
    int MeasureItem(int item) const;
    void DrawItem(platform::DrawItem& item);
    // The mouse moved onto another item (-1: none): the old one's border goes flat, the
    // new one's is raised.
    void HotTrack(platform::DC& dc, int item, const std::vector<platform::Rect>& itemRects);
    int HotItem() const { return m_hot; }
    const std::vector<LineTypeEntry>& Entries() const { return m_entries; }

private:
    platform::Window* m_messageWindow = nullptr;
    int m_device = 0;
    std::vector<LineTypeEntry> m_entries;
    CLineTypeBitmaps m_pictures;
    int m_hot = -1;
};

class CLineTypeCombo {
public:
    static constexpr int ControlId = 52532, ListBoxId = 52533, ComboFlags = 20;
    static constexpr int ToolCol = 1, LineTypeCol = 2, DashCol = 3, GapCol = 4;

    // devicePosition: the device's place in the plotter settings dialog's device list.
    CLineTypeCombo(platform::CellGrid* grid, int devicePosition);
    void SetDevice(int device);
    int Device() const { return m_device; }
    const std::vector<LineTypeEntry>& Entries() const { return m_entries; }

    // The drop-down list with one item per entry, texts "0", "1", ...
    std::unique_ptr<CLineTypeListBox> CreateListBox(platform::Window* list);
    // The entry a cell value stands for: a value outside the entries counts as 0; -1 for
    // a device without line types.
    int EntryOfValue(const std::string& value) const;
    void DrawCell(platform::DC& dc, const platform::Rect& r, const std::string& value);
    // The user picked the entry at position in the list of a row's cell: the cell takes
    // it, and the dash lengths of the row become editable for the customised pattern
    // only.
    void OnListChoice(int row, int position);
    int LastRow() const { return m_lastRow; }

private:
    platform::CellGrid* m_grid = nullptr;
    int m_device = 0;
    std::vector<LineTypeEntry> m_entries;
    CLineTypeBitmaps m_pictures;
    int m_lastRow = -1;
};
