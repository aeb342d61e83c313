#pragma once
// The curve bar compares contour lengths over all sizes. A section of a contour (between
// two selected points of the current piece, or a selected range of one of its internal
// contours) goes into the plus list or the minus list; the grid shows for every size each
// curve's length, the sum of each list, their difference and their ratio (a sleeve cap
// against its armhole, size by size). The curves hold object ids, so they follow their
// points when the pieces change and are measured again on demand; a column of the grid
// can be kept for the length table to paste.

#include <memory>
#include <vector>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/ResizableDialogBar.h"
#include "patrona/dialogs/ToolWindows.h"

class Celement;
class CspContour;

namespace curvebar {
constexpr int BarId = 59402;
constexpr int AddPlus = 1367, AddMinus = 1369, Clear = 1371, Recompute = 1372, KeepColumn = 1373,
              AdjustLengths = 1270, GridId = 1370;
// Main-window commands: the bar shown or hidden, its docking switched, the bar hidden.
constexpr int ShowBarCommand = 308, ToggleDockingCommand = 761, HideBarCommand = 762;
constexpr int ContextMenuIndex = 13;
// Header texts of the grid.
constexpr int SizeHeaderStringId = 4368, PlusSumStringId = 60180, MinusSumStringId = 60386,
              DifferenceStringId = 60181, RatioStringId = 60427;
}  // namespace curvebar

// One curve: a section of a piece's outline or of one of its internal contours, named by
// object ids, with its length in every size (cm).
class CCurveEntry {
public:
    // Along the piece's outline from one of its points to another.
    CCurveEntry(Celement& piece, const class CContourPoint& start, const class CContourPoint& end);
    // Along an internal contour of the piece between two of its point indices.
    CCurveEntry(Celement& piece, CspContour& contour, int startIndex, int endIndex);

    // Measures the section again in every size; false when the piece, the contour or a
    // point is gone.
    bool Compute();
    // The piece, contour and points still exist and there is one value per size.
    bool IsCurrent() const;
    double Value(int size) const;
    int ValueCount() const { return m_valueCount; }

    int pieceId = 0;
    int startId = 0;
    int endId = 0;
    int contourId = 0;  // 0: the piece's own outline

private:
    std::vector<double> m_values;
    int m_valueCount = 0;
};

class CCurveEntryArray {
public:
    void Add(std::unique_ptr<CCurveEntry> entry) { m_entries.push_back(std::move(entry)); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CCurveEntry& GetAt(int i) const { return *m_entries[static_cast<size_t>(i)]; }
    void RemoveAll() { m_entries.clear(); }
    bool AllCurrent() const;
    // Measures every entry again in order, dropping each that fails; the count left.
    int Recompute();

private:
    std::vector<std::unique_ptr<CCurveEntry>> m_entries;
};

class CCurveDialog : public CResizableDialogBar {
public:
    CCurveDialog() : CResizableDialogBar(1) {}
    ~CCurveDialog() override;

    // Creates the bar under the parent frame from its template, with an empty grid.
    int Create(platform::Window* parent);
    // The grid filled from the lists: per size the curves, the sums, difference and ratio.
    void FillGrid();
    // Command 1372: both lists measured again (also after sizes or units change).
    void OnRecomputeCurves();
    // Command 1371, and a design opened or begun in place of the one measured: both lists
    // emptied, the grid filled with the sizes of the design now open.
    void ClearCurves();
    // The current piece's marked section into a list (nothing when there is none).
    void AddCurve(CCurveEntryArray& list);
    // Whether a command of the bar may run now.
    bool IsCommandEnabled(int id) const;
    // Buttons enabled by their rules.
    void UpdateControls();
    void OnIdleUpdate() override { UpdateControls(); }
    // The column whose values 1373 keeps (0: none usable).
    int UsableColumn() const;
    void KeepSelectedColumn();

    CCurveEntryArray& PlusList() { return m_plus; }
    CCurveEntryArray& MinusList() { return m_minus; }
    CLumGXGridWnd& Grid() { return *m_grid; }

    bool OnCommand(int id, int code) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnSize(int cx, int cy) override;

private:
    CCurveEntryArray m_plus;
    CCurveEntryArray m_minus;
    int m_initialised = 0;
    std::unique_ptr<CLumGXGridWnd> m_grid;
};

// A ratio (or any plain number) as the grid writes it: two decimals, no unit.
std::string FormatCurveValue(double value);
