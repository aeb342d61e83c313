/*
 * Shows the lengths held by a CLengthTableDlg and passes typed cells back to it. Row 0 is the
 * header, so size s sits in row s + 1; filling adds the one and OnModifyCell takes it off. The
 * dialog keeps the cell texts, and a refill overwrites the grid's values with them.
 */
#include "patrona/dialogs/LengthGrid.h"

#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"

namespace {

using platform::CellGrid;
using namespace lengthgrid;

const platform::Color Grey = platform::RGB(192, 192, 192);
const platform::Color White = platform::RGB(255, 255, 255);

CellGrid::CellStyle Look(CellGrid::CellKind kind, platform::Color interior, bool enabled, bool bold,
                         CellGrid::Frame frame = CellGrid::Frame::None)
{
    CellGrid::CellStyle s(kind, interior, false);
    s.enabled = enabled;
    s.bold = bold;
    s.frame = frame;
    return s;
}

}  // namespace

std::string RegisterGridLengthClass()
{
    return RegisterGridWindowClass("CGridLength", [] { return std::make_unique<CGridLength>(); });
}

void UnregisterGridLengthClass() { UnregisterGridWindowClass("CGridLength"); }

void CGridLength::SetOpeningWidths()
{
    SetColWidth(NameCol, NameCol, 70);
    SetColWidth(ColourCol, ColourCol, 10);
    SetColWidth(LengthCol, LengthCol, 70);
}

void CGridLength::FillLengthGrid(const CLengthTableDlg& table)
{
    const CDesignContext& d = Design();
    const int n = static_cast<int>(table.Lengths.size());
    LockUpdate(true);
    if (GetColCount() != ColCount)
        SetColCount(ColCount);
    // Only a changed row count narrows the name column to 50. AttachGrid sets the row count before
    // the opening widths, so the width of 70 chosen there outlasts the first fill.
    if (GetRowCount() != n) {
        SetRowCount(n);
        SetColWidth(NameCol, NameCol, 50);
        SetColWidth(ColourCol, ColourCol, 10);
    }
    SetColWidth(0, 0, 0);
    SetStyleRange(0, 0, 0, ColCount,
                  Look(CellGrid::CellKind::Header, Grey, false, false, CellGrid::Frame::Raised));
    SetValueRange(0, NameCol, LoadResText(SizeHeaderStringId, "Size"));
    SetValueRange(0, ColourCol, " ");
    SetValueRange(0, LengthCol, LoadResText(LengthHeaderStringId, "Length"));
    for (int s = 0; s < n; ++s) {
        const int row = s + 1;
        const bool editable = table.CellEditable(s);
        const bool bold = s == d.BaseSizeIndex;
        SetStyleRange(
            row, NameCol, row, NameCol,
            Look(CellGrid::CellKind::Static, Grey, false, bold && editable, CellGrid::Frame::Raised));
        // Sizes past the last slot of SizeTable get an empty name and a white swatch, which keeps
        // the index within the table.
        const bool known = s < SizeTableSlots;
        SetValueRange(row, NameCol, known ? d.SizeTable[s].GetName() : "");
        // The mask keeps the low 24 bits, so 0x01C0C0C0 is shown as 0x00C0C0C0.
        const platform::Color colour = known ? d.SizeTable[s].colour & 0xFFFFFFu : White;
        SetStyleRange(row, ColourCol, row, ColourCol, Look(CellGrid::CellKind::Static, colour, false, false));
        SetStyleRange(row, LengthCol, row, LengthCol,
                      Look(CellGrid::CellKind::Edit, editable ? White : Grey, editable, bold && editable));
        SetValueRange(row, LengthCol, table.CellText(s));
    }
    LockUpdate(false);
}

void CGridLength::OnModifyCell(int row, int col)
{
    // Edits in the header or another column are ignored. Row 3 reaches the dialog as size 2, and
    // TypeLengthCell drops the text if that size is locked.
    if (m_owner && col == LengthCol && row >= 1)
        m_owner->TypeLengthCell(row - 1, GetValueRowCol(row, col));
}
