// The stitch list of the stitch bar: one row for each stitch of the active document (its
// name, description and the flipped and folded switches) and a last row for the next stitch
// to be made. Choosing a row selects its stitch in the view and lets the view's picks add
// segments to it; the last row lets them begin a new stitch.
#pragma once

#include <functional>

#include "platform/grid.h"
#include "tailora/bars/DockBars.h"

class CAppData;
class CStitch;
class CStitchArr;

namespace tailora {

class CToolView;

class CStitchListCtrl : public platform::CellGrid {
public:
    enum : int { kNameCol = 1, kDescriptionCol = 2, kFlippedCol = 3, kFoldedCol = 4, kColCount = 4 };
    static constexpr unsigned long kFlipped = 0x1, kFolded = 0x2;
    static constexpr const char* kNewStitchName = "New Stitch";
    static constexpr const char* kNewStitchDescription = "Description";

    void Bind(CAppData* data, CToolView* view);
    void Refill();
    // The stitch of the current row; none on the last row.
    CStitch* GetCurrentStitch() const;
    // The last row goes to the new stitch (named when it has no name) and a new last row
    // follows.
    void AddStitchRow(CStitch* stitch);
    // The last row chosen, for the view's picks to begin a new stitch.
    void PrepareNewStitch();
    void SelectStitch(CStitch* stitch);
    int StitchRows() const { return GetRowCount() - 1; }
    // The columns across a list this wide: the row marker narrow, the switches a sixth each
    // (no less than their headings), the name and the description the rest in halves.
    void FitColumns(int width);
    // Told when a stitch's name, switches or description changed or stitches went.
    std::function<void()> changed;

protected:
    bool OnLButtonClickedRowCol(int row, int col) override;
    bool OnValidateCell(int row, int col, const std::string& text) override;
    void OnModifyCell(int row, int col) override;
    bool ProcessKeys(int vk, unsigned flags) override;
    // A row dragged over the view: the row chosen, the drop a pick of a segment for its
    // stitch (for the next one on the last row).
    void OnDragRowOut(int row) override;

private:
    CStitch* StitchOf(int row) const;
    void ShowRow(int row, CStitch* stitch);
    void Choose(int row);
    void SetStitchEditing(bool on);

    // The style's stitches, asked of the data each time: an undo or a redo reads the style
    // anew and with it a new array.
    CStitchArr* Stitches() const;

    CAppData* m_data = nullptr;
    CToolView* m_view = nullptr;
    int m_current = -1;
    bool m_busy = false;
};

// The stitch bar: its list shows the document the frame gives it, in that document's view.
class CStitchBar : public CTailoraBar {
public:
    using CTailoraBar::CTailoraBar;
    bool CreateTailoraBar(platform::Window* frame, platform::ResModule module) override;
    void SetDocument(CTailoraDoc* doc) override;
    bool OnCommand(int id, int code) override;
    // The list fills the bar, less 5 pixels at the top and left and 2 at the right and bottom.
    void OnSize(int cx, int cy) override;
    void SetView(CToolView* view);
    CStitchListCtrl& List() { return m_list; }

private:
    CStitchListCtrl m_list;
    CToolView* m_view = nullptr;
};

}  // namespace tailora
