// The grade grid's layout for the size table and its filling from one point's
// grading, relative or cumulative, in the grade-angle frame when shown. A display
// cache keeps the grid from being rewritten when nothing changed.
#include <algorithm>
#include <cmath>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

using namespace gradegrid;
using platform::CellGrid;

namespace {

// What the grid was last filled with.
struct CDisplayCache {
    // A copy of the grading last shown, not a pointer, so later changes to the point itself can be
    // detected.
    CPointPosition position;
    // No real size count is -1, so the first comparison fails and the grid gets filled.
    int sizeCount = -1;
    int baseIndex = -2;
    int cumulative = 0;
    int showAngle = 0;
};
CDisplayCache& Cache()
{
    static CDisplayCache cache;
    return cache;
}

// An angle within 0.001 radians of zero or of a full turn counts as no rotation: for 6.2830 the
// remainder is about 0.0002, so the steps stay unrotated.
bool AngleApplies(double a) { return std::fabs(a) > 0.001 && 2 * M_PI - std::fabs(a) > 0.001; }

CellGrid::CellStyle CellLook(CellGrid::CellKind kind, platform::Color interior, bool enabled, bool bold,
                             CellGrid::Frame frame, bool centred = true)
{
    CellGrid::CellStyle s(kind, interior, centred);
    s.enabled = enabled;
    s.bold = bold;
    s.frame = frame;
    s.spin = kind == CellGrid::CellKind::Edit;
    return s;
}

}  // namespace

// Zeroes the steps and leaves the angle, the counts and the display modes alone. Cells that show
// something else no longer match the cache, so the next ShowPointGrading rewrites them, even for a
// point whose steps are all zero.
void CgradeDialog::ResetDisplayCache()
{
    CDisplayCache& c = Cache();
    for (int i = 0; i < SizeTableSlots; ++i) {
        c.position.SetDX(i, 0);
        c.position.SetDY(i, 0);
    }
}

void ForgetGradeDisplayCache() { Cache() = CDisplayCache{}; }

void CgradeDialog::FormatGradeGrid()
{
    CGradeDialogState& st = GradeDialogState();
    CGridTestControl& grid = *m_grid;
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    const bool fonts = !st.gridFontFlag;
    const bool ro = grid.IsGridReadOnly() != 0;
    // While this is set ApplyGridEdits returns at once, so the cell writes below cannot be
    // committed as if the user had typed them.
    st.gridFormatting = 1;
    grid.LockUpdate(true);
    if (grid.GetColCount() != ColCount)
        grid.SetColCount(ColCount);
    if (grid.GetRowCount() != n) {
        grid.SetRowCount(n);
        grid.SetColWidth(ShownCol, ShownCol, 50);
        grid.SetColWidth(ColourCol, ColourCol, 10);
    }
    grid.SetStyleRange(
        1, ShownCol, n, ShownCol,
        CellLook(CellGrid::CellKind::CheckBox, Grey, true, false, CellGrid::Frame::Raised, false));
    // The cache is zeroed together with the value cells below, so the two agree once the layout is
    // done.
    ResetDisplayCache();
    const std::string zero = FormatLength(0);
    // The order of the styles matters: this range also covers the header and the base row, and the
    // later static and header styles replace it there.
    grid.SetStyleRange(
        0, XCol, n, YCol,
        CellLook(CellGrid::CellKind::Edit, ro ? Grey : White, !ro, false, CellGrid::Frame::None));
    for (int row = 1; row <= n; ++row) {
        grid.SetValueRange(row, XCol, zero);
        grid.SetValueRange(row, YCol, zero);
        grid.SetValueRange(row, LengthCol, zero);
    }
    grid.SetStyleRange(1, LengthCol, n, LengthCol,
                       CellLook(CellGrid::CellKind::Static, Grey, false, false, CellGrid::Frame::Sunken));
    grid.SetStyleRange(base + 1, XCol, base + 1, LengthCol,
                       CellLook(CellGrid::CellKind::Static, Grey, false, fonts, CellGrid::Frame::Sunken));
    grid.SetColWidth(0, 0, 0);
    grid.SetStyleRange(0, 0, 0, ColCount,
                       CellLook(CellGrid::CellKind::Header, Grey, false, false, CellGrid::Frame::Raised));
    grid.SetValueRange(0, ShownCol, LoadResText(gradebar::ShownHeaderStringId, "Size"));
    grid.SetValueRange(0, ColourCol, " ");
    grid.SetValueRange(0, XCol, LoadResText(gradebar::XHeaderStringId, "dx"));
    grid.SetValueRange(0, YCol, LoadResText(gradebar::YHeaderStringId, "dy"));
    grid.SetValueRange(0, LengthCol, LoadResText(gradebar::LengthHeaderStringId, "Length"));
    // Counted afresh from the table here; ticking a box in the grid later adjusts the same count.
    ShownSizeCount = 0;
    for (int r = 0; r < n; ++r) {
        const CSizeRecord& size = Design().SizeTable[r];
        // The base size gets its name as plain text in place of a tick box, so it cannot be hidden
        // from the grid. Other sizes carry the name as the label of their box, and the cell value
        // is just the tick, "1" or "0".
        if (r == base) {
            grid.SetStyleRange(
                r + 1, ShownCol, r + 1, ShownCol,
                CellLook(CellGrid::CellKind::Static, Grey, false, fonts, CellGrid::Frame::Raised, false));
            grid.SetValueRange(r + 1, ShownCol, size.GetName());
        } else {
            CellGrid::CellStyle box =
                CellLook(CellGrid::CellKind::CheckBox, Grey, true, false, CellGrid::Frame::Raised, false);
            box.label = size.GetName();
            grid.SetStyleRange(r + 1, ShownCol, r + 1, ShownCol, box);
            grid.SetValueRange(r + 1, ShownCol, size.IsEnabled() ? "1" : "0");
        }
        // The low 24 bits are kept as the cell's colour; whatever the record holds above them is
        // dropped.
        const platform::Color colour = size.colour & 0xFFFFFFu;
        grid.SetStyleRange(r + 1, ColourCol, r + 1, ColourCol,
                           CellLook(CellGrid::CellKind::Static, colour, false, false, CellGrid::Frame::None));
        if (size.IsEnabled())
            ++ShownSizeCount;
    }
    grid.LockUpdate(false);
    st.gridFormatting = 0;
}

// Turns the stored steps of one size into what its row shows, without changing the point.
// ReadGridRow undoes the same two changes in reverse, so the two must be kept in step.
void CgradeDialog::DisplayedRow(const CPointPosition& point, int size, double& x, double& y,
                                double& length) const
{
    const int base = Design().BaseSizeIndex;
    x = point.GetDX(size);
    y = point.GetDY(size);
    if (size != base && CumulativeDisplay) {
        x = y = 0;
        const int step = size > base ? -1 : 1;
        // The sum runs from the size towards the base and stops before it. With base index 2,
        // steps of 1.5 for size 3 and 2 for size 4 show 3.5 in the row of size 4.
        for (int k = size; k != base; k += step) {
            x += point.GetDX(k);
            y += point.GetDY(k);
        }
    }
    // The length can be taken before the rotation, because turning a vector does not change its
    // length.
    length = std::hypot(x, y);
    const double a = point.GetGradeAngle();
    if (ShowGradeAngle && AngleApplies(a))
        RotateVectorBetweenFrames(0, a, x, y);
}

// Fills the value rows from a point, or from the work point when given null. With null and a
// marked point A on the current piece it does nothing.
void CgradeDialog::ShowPointGrading(const CPointPosition* point, int setSpin)
{
    if (!point) {
        Celement* piece = GetCurrentPiece();
        if (piece && piece->GetMarkedPointA())
            return;
        point = &GradeWorkPoint();
    }
    // This test also records the point in the cache when it answers 0, so the cells must be
    // written straight after it. A current display leaves the spin untouched too.
    if (IsDisplayCurrent(*point))
        return;
    CGridTestControl& grid = *m_grid;
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    const bool ro = grid.IsGridReadOnly() != 0;
    grid.LockUpdate(true);
    grid.SetValueRange(0, XCol, LoadResText(gradebar::XHeaderStringId, "dx"));
    grid.SetValueRange(0, YCol, LoadResText(gradebar::YHeaderStringId, "dy"));
    for (int i = 0; i < n && i < grid.GetRowCount(); ++i) {
        double x = 0, y = 0, length = 0;
        DisplayedRow(*point, i, x, y, length);
        grid.SetValueRange(i + 1, XCol, FormatLength(x));
        grid.SetValueRange(i + 1, YCol, FormatLength(y));
        grid.SetValueRange(i + 1, LengthCol, FormatLength(length));
        const bool editable = i != base && !ro;
        for (int col = XCol; col <= YCol; ++col) {
            CellGrid::CellStyle s = grid.GetStyle(i + 1, col);
            // The style is written just where the enabled state differs, and the rest of the
            // cell's look is carried over from the grid.
            if (s.enabled != editable) {
                s.enabled = editable;
                grid.SetStyleRange(i + 1, col, i + 1, col, s);
            }
        }
    }
    grid.LockUpdate(false);
    if (ShowGradeAngle && setSpin) {
        // The angle is rounded to a whole degree, halves upwards, and brought into -180 to 180:
        // 44.6 gives 45, 270 gives -90.
        const double degrees = point->GetGradeAngle() * 180.0 / M_PI;
        const double lo = std::floor(degrees), hi = std::ceil(degrees);
        double a = degrees - lo < hi - degrees ? lo : hi;
        a = std::fmod(a, 360.0);
        if (a < -180)
            a += 360;
        if (a > 180)
            a -= 360;
        // An angle that rounds to zero, such as 0.3 degrees, is set to 0 in the point itself, so
        // the caller's point can change here.
        if (a == 0 && point->GetGradeAngle() != 0)
            const_cast<CPointPosition*>(point)->SetGradeAngle(0);
        if (static_cast<int>(a) != m_spin)
            SetSpinPosition(static_cast<int>(a), false);
    }
}

// Answers 1 when the grid already shows this point. Otherwise it stores the point and the display
// modes as the new cache and answers 0, relying on the caller to fill the grid.
int CgradeDialog::IsDisplayCurrent(const CPointPosition& point)
{
    CDisplayCache& c = Cache();
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    // Half a display step, but at most 0.0005: a step of 0.01 gives 0.0005, a step of 0.0001 gives
    // 0.00005.
    const double h = std::min(LengthDisplayStep() / 2, 0.0005);
    bool current = c.sizeCount == n && c.baseIndex == base && c.cumulative == CumulativeDisplay &&
                   c.showAngle == ShowGradeAngle && m_grid->GetRowCount() == n &&
                   std::fabs(point.GetGradeAngle() - c.position.GetGradeAngle()) <= h;
    for (int i = 0; current && i < n; ++i) {
        if (i == base)
            continue;
        if (std::fabs(point.GetDX(i) - c.position.GetDX(i)) > h ||
            std::fabs(point.GetDY(i) - c.position.GetDY(i)) > h) {
            current = false;
            break;
        }
        // The grid's own contents count too: typing into it makes the display stale.
        double x = 0, y = 0, length = 0, gx = 0, gy = 0;
        // The cached steps go through the same conversion as the cells did, so like is compared
        // with like; the modes were found equal above. A whole display step is allowed here,
        // because cell text is rounded.
        DisplayedRow(c.position, i, x, y, length);
        if (!ParseLength(m_grid->GetValueRowCol(i + 1, XCol), &gx) ||
            !ParseLength(m_grid->GetValueRowCol(i + 1, YCol), &gy) ||
            std::fabs(gx - x) > LengthDisplayStep() || std::fabs(gy - y) > LengthDisplayStep())
            current = false;
    }
    if (current)
        return 1;
    c.sizeCount = n;
    c.baseIndex = base;
    c.cumulative = CumulativeDisplay;
    c.showAngle = ShowGradeAngle;
    c.position.SetGradeAngle(point.GetGradeAngle());
    for (int i = 0; i < n; ++i) {
        c.position.SetDX(i, point.GetDX(i));
        c.position.SetDY(i, point.GetDY(i));
    }
    return 0;
}
