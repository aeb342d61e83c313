#pragma once
// The points grid of the rule library bar: the bar's current rule, one pair of columns
// (x, y) per rule row and one line per library size, the base size grey and fixed at 0.
// The grid keeps no rule of its own: every stored cell changes the library at once.
// Values are the signed deltas around the base size, or, while the grading bar shows
// cumulative values, the offset from the base size.

#include <memory>
#include <string>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/SpinControls.h"

class CGradeRule;
class CRulLibDlg;

namespace rulegrid {
constexpr const char* ClassName = "CRulLibPointsGrid";
constexpr const char* WidthSection = "CRulLibPointsGrid";
constexpr int DefaultColumnWidth = 50;
// Header texts: the size column, the x and y labels; the insert-rows prompt.
constexpr int SizeHeaderStringId = 4368, XLabelStringId = 4369, YLabelStringId = 138,
              InsertPromptStringId = 60164;
// Commands of the grid.
constexpr int ZeroCommand = 281, EqualStepsCommand = 282, NegateCommand = 283, CopyCommand = 284,
              PasteCommand = 285, InsertRowsCommand = 286, DeleteRowsCommand = 287;
}  // namespace rulegrid

class CRulLibPointsGrid : public CLumGXGridWnd {
public:
    // A cell's rule place: library size, rule row and axis; false outside the value area.
    struct CellPlace {
        int size = -1;
        int row = -1;
        bool xAxis = true;
    };
    // The selected block: first and last grid row and column.
    struct Block {
        int top = 0, left = 0, bottom = -1, right = -1;
    };

    CRulLibPointsGrid() = default;

    void SetOwner(CRulLibDlg* owner) { m_owner = owner; }
    CRulLibDlg* Owner() const { return m_owner; }
    // First set-up after the bar made the grid.
    void Initialise();

    void ShowRule(CGradeRule* rule);
    // Row count S + 1 and column count 2R (0 without a rule); changes only what differs.
    void SetCounts();
    void SaveColumnWidths();
    void LoadColumnWidths();

    static CellPlace CellToRule(int row, int col);
    static int RuleToRow(int size) { return size + 2; }
    static int RuleToCol(int ruleRow, bool xAxis) { return 2 * ruleRow + (xAxis ? 1 : 2); }

    double GetCellDelta(int row, int col) const;
    void SetCellDelta(double value, int row, int col);
    void ShowCellValue(double delta, int row, int col);
    // The cell's text as a delta; text that does not parse shows the value it gave.
    double ParseCell(int row, int col);
    void RefreshCell(int row, int col);
    Block GetSelectionBlock(bool clamp) const;
    // Ends a cell edit the user started, storing its text.
    void CommitEdit();

    // Commands of the grid; false for an id it does not handle.
    bool RunCommand(int id);
    void OnZeroDeltas() { ChangeSelectedDeltas(rulegrid::ZeroCommand); }
    void OnEqualSteps() { ChangeSelectedDeltas(rulegrid::EqualStepsCommand); }
    void OnNegateDeltas() { ChangeSelectedDeltas(rulegrid::NegateCommand); }
    void OnCopyCells();
    void OnPasteCells();
    void OnInsertRows();
    void OnDeleteRows();
    void OnCopyRowToGrading();
    void OnPasteGradingToRow();
    // The grid's context menu at a point of the control; the bar's when no rule is shown.
    void OnRightButtonDown(platform::Point at);
    // Whether an item of the grid's context menu is offered.
    bool IsMenuItemEnabled(int id) const;

    // The cumulative display of the grading bar (offsets from the base size).
    static bool CumulativeShown();

protected:
    bool OnValidateCell(int row, int col, const std::string& text) override;
    void OnModifyCell(int row, int col) override;
    // The value cells step by the program's spin step with their spin buttons.
    void OnSpinCell(int row, int col, int direction) override;

private:
    CGradeRule* Rule() const;
    int SizeCount() const;
    void WriteSizeColumn();
    void StyleValueArea();
    void ChangeSelectedDeltas(int id);
    void MoveSelectionOutOfHeaders();
    void ReselectRule();
    // The offset of a size from the base size, from the deltas between.
    double Cumulative(int row, int size, bool xAxis) const;

    CRulLibDlg* m_owner = nullptr;
    int m_userEdit = 0;
    std::unique_ptr<CSpinGridControl> m_spin;
};

// Registers the grid's window class (program start).
void RegisterRulLibPointsGrid();
