// The pieces list: a docking bar of the main frame (template 384) listing every piece
// record of the marker, one row per piece and size, with its name, size, pieces still to
// place and attribute letters. Selecting rows selects those pieces in the piece bar (Ctrl
// adds a row); a double click places the selected pieces as a double click on the bar's
// box does. The list follows the program's piece selection on every refresh.
#pragma once

#include <string>
#include <vector>

#include "platform/dockbar.h"

namespace laymor {

inline constexpr int kPieceListTemplate = 384;
inline constexpr int kPieceListGrid = 4705;
inline constexpr int kPieceListBarId = 3844;

class CPieceListDock : public platform::DockingBar {
public:
    explicit CPieceListDock(int unused = 0);
    // Makes the bar (hidden) and docks it along the frame's bottom edge.
    bool CreatePieceListBar(platform::Window* frame);

    // Unless countsOnly, the rows are filled again; the selection follows the pieces.
    void RefreshPieceList(int countsOnly);
    void FillPieceList();
    void SyncPieceListSelection();
    void SelectPieceRow(int row);
    // A row clicked (the grid's selection changed) with the keys held.
    void OnPieceListClick(unsigned keyFlags);
    void OnPieceRowDblClk(int row);

    platform::Window* Grid() const { return GetDlgItem(kPieceListGrid); }
    // The rows as the grid shows them (row 0 the titles), cells separated by tabs.
    std::vector<std::string> RowTexts() const;

    bool OnCommand(int id, int code) override;
    void OnSize(int cx, int cy) override;

private:
    int m_anchorRow = 0;
    bool m_refreshing = false;
};

}  // namespace laymor
