#pragma once
// The grade grid: one row per size of the first size set under a header row. Column
// 1 ticks the size shown on the board, column 2 shows the size's colour, columns 3 to
// 5 hold the size's x step, y step and step length as lengths in the current unit.
// Besides editing it cuts, copies and pastes cells, negates them, fills them with
// equal steps and zeroes them; the grade dialog lays it out, fills it and reads it.

#include <memory>
#include <string>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/SpinControls.h"

class CgradeDialog;

namespace gradegrid {
constexpr int ShownCol = 1, ColourCol = 2, XCol = 3, YCol = 4, LengthCol = 5, ColCount = 5;
// Commands of the grid and of its context menu.
constexpr int Cut = 238, Copy = 239, Paste = 240, Negate = 301, EqualSteps = 302, Zero = 303;
constexpr int ContextMenu = 6;
constexpr int PasteGradingItem = 228;
const platform::Color Grey = platform::RGB(192, 192, 192);
const platform::Color White = platform::RGB(255, 255, 255);
}  // namespace gradegrid

// Registers the grade grid's class "CGridTestControl"; answers the name.
std::string RegisterGradeGridClass();
void UnregisterGradeGridClass();
// Forgets the value columns' widths taken once per run (program state reset).
void ForgetGradeGridWidths();

class CGridTestControl : public CLumGXGridWnd {
public:
    CGridTestControl() = default;

    void SetOwner(CgradeDialog* owner) { m_owner = owner; }
    CgradeDialog* Owner() const { return m_owner; }

    // Hides the three value columns (width 0) or gives them their widths back.
    void SetValueColumnsShown(int shown);
    int ValueColumnsShown() const { return m_valueColumnsShown; }
    // Read-only greys and disables the value cells of every size; editable gives the
    // x and y cells of the sizes other than the base back (length column and base row
    // stay grey).
    void SetGridReadOnly(int readOnly);
    int IsGridReadOnly() const { return m_readOnly; }
    // The selected block, else the current cell raised into the value cells.
    platform::CellGrid::Range GetSelectedValueRange() const;
    // Cuts a selection back to the value cells (rows >= 1, columns >= 3).
    void NormaliseValueSelection();

    // A size's x and y steps as the row shows them; 0 beyond the rows.
    int GetRowValues(int size, double& x, double& y) const;
    int SetRowValues(int size, double x, double y);

    // The grid's commands (cut, copy, paste, negate, equal steps, zero) and whether
    // one is enabled.
    bool OnGridCommand(int id);
    bool IsGridCommandEnabled(int id) const;
    // The right button: the selection is cut to the value cells, editing ends and the
    // grid's context menu runs.
    void OnRButtonDown(platform::Point at);

protected:
    void OnModifyCell(int row, int col) override;
    void OnEndEditing(int row, int col) override;
    bool OnValidateCell(int row, int col, const std::string& text) override;
    bool ProcessKeys(int vk, unsigned flags) override;
    // The x and y cells step by the program's spin step with their spin buttons.
    void OnSpinCell(int row, int col, int direction) override;

private:
    void PasteCells();
    void NegateCells();
    void FillEqualSteps();
    void ZeroCells();
    void EditsDone();

    int m_valueColumnsShown = 1;
    int m_readOnly = 0;
    CgradeDialog* m_owner = nullptr;
    std::unique_ptr<CSpinGridControl> m_spin;
};
