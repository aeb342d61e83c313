// The Bump / Cut Lines dialog (template 412): the marker's bump and cut lines in a grid,
// one row per line, with the over-cut and least cut segment settings. The lines change
// only on Apply (or OK); an Apply that changed them marks the marker modified.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lumdialogs/ShownNumbers.h"
#include "platform/grid.h"
#include "platform/ui.h"

namespace laymor {

enum BumpLinesControl : int {
    IdcBumpLinesAdd = 4726,
    IdcBumpLinesDelete = 4727,
    IdcBumpLinesShowHide = 4728,
    IdcBumpLinesApply = 4730,
    IdcBumpLinesGrid = 4731,
    IdcBumpOverCutCaption = 4732,
    IdcBumpOverCutUp = 4733,
    IdcBumpOverCutDown = 4734,
    IdcBumpMinCutCaption = 4735,
    IdcBumpMinCut = 4736,
};
inline constexpr int kBumpLinesTemplate = 412;

// The lines grid: column 1 the coordinate in the working unit, 2 the direction (a drop
// list), 3 Hide, 4 Cut, 5 No Bump (check boxes).
class cBumpLinesGrid : public platform::CellGrid {
public:
    enum Column : int { ColCoordinate = 1, ColDirection = 2, ColHide = 3, ColCut = 4, ColNoBump = 5 };
    void SetUpBumpLinesGrid();
    void FillBumpLinesGrid();
    // A row for the line at the index, or an empty row for -1.
    void AddBumpLineRow(int line);
    // Removes the rows of the selection when it spans whole rows (columns 1 to 5).
    void DeleteSelectedRows();
    void ToggleHideColumn();
    // The lines from the rows (RemoveAllLines, AddLine per row, NormalizeLines); whether
    // they differ from the lines before.
    bool LinesFromGrid();

private:
    std::shared_ptr<const Choices> m_directions;
    // The coordinate texts the grid was filled with, each with the position (cm) it stands
    // for: a row still showing one keeps that position, not its two places read back.
    std::vector<std::pair<std::string, double>> m_shownPositions;
};

class cBumpLinesDialog : public platform::Dialog {
public:
    explicit cBumpLinesDialog(platform::Window* owner);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    void OnApplyBumpLines();
    cBumpLinesGrid& Grid() { return m_grid; }

private:
    cBumpLinesGrid m_grid;
    // The over-cut and least cut fields' texts as filled, with the lengths they stand for.
    CShownNumbers m_shown;
};

}  // namespace laymor
