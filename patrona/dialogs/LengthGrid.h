#pragma once
// The grid of the length table: one row per size under a header row, the size's name, a
// swatch of its colour and its length, editable where the table lets that size change
// (the base size in bold). Registered as the grid class "CGridLength"; the table's
// window makes it for its grid control and hands it the table.

#include <string>

#include "patrona/dialogs/LumGridWnd.h"

class CLengthTableDlg;

namespace lengthgrid {
constexpr int NameCol = 1, ColourCol = 2, LengthCol = 3, ColCount = 3;
constexpr int SizeHeaderStringId = 4368, LengthHeaderStringId = 58426;
}  // namespace lengthgrid

std::string RegisterGridLengthClass();
void UnregisterGridLengthClass();

class CGridLength : public CLumGXGridWnd {
public:
    CGridLength() = default;

    // The rows, header, looks and lengths from the table (its rows follow its cells).
    void FillLengthGrid(const CLengthTableDlg& table);
    // Widths at opening: name 70, swatch 10, length 70 pixels.
    void SetOpeningWidths();
    void SetOwner(CLengthTableDlg* owner) { m_owner = owner; }

protected:
    // A length typed into the grid goes to the table.
    void OnModifyCell(int row, int col) override;

private:
    CLengthTableDlg* m_owner = nullptr;
};
