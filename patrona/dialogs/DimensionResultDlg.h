#pragma once
// The result of the dimension tool: for every size the length of the contour path between
// the two measured points and the offsets from the first point to the second, each with its
// difference to the neighbouring size, on two pages of a tab window; the values of one size
// also stand in four edits. A button selects the measured section of the contour, for the
// section-length command that follows.

#include <memory>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/InMemoryDialog.h"

class Celement;
class CContourPoint;
class CspContour;
class CDimensionResultDlg;

// What the dimension tool hands the dialog.
struct CDimensionResult {
    Cpoint_type first, second;  // the measured points (world cm)
    // With the straight flag and fewer than one path result the measurement is straight
    // only: no per-size results.
    int straight = 1;
    int pathCount = 0;
    int selectionAllowed = 0;
    int tabFlag = 0;
    // The piece whose contour carries the path, else the internal contour that does.
    Celement* piece = nullptr;
    CspContour* internalContour = nullptr;
    CContourPoint* firstPoint = nullptr;
    CContourPoint* lastPoint = nullptr;
    // Per size (one entry per size of the first set): the path length (negative: none) and
    // the offsets from the first point to the second.
    std::vector<double> lengths, dx, dy;

    bool IsStraightOnly() const { return straight && pathCount < 1; }
};

// A page of the results: one row per size, cells that take no typing; a click on a row
// shows that row's size in the dialog's edits.
class CDimensionGrid : public CLumGXGridWnd {
public:
    void SetOwner(CDimensionResultDlg* owner) { m_owner = owner; }

protected:
    bool OnLButtonClickedRowCol(int row, int col) override;

private:
    CDimensionResultDlg* m_owner = nullptr;
};

// The tab window of the dialog: a beam of page buttons over the pages, one page shown.
class CDimensionTabWnd {
public:
    static constexpr int BeamFirstId = 192;
    static constexpr int PageFirstId = 194;
    // Pages in the dialog's grid controls, named on the beam's buttons.
    void Create(platform::Dialog& dialog, int windowId, const std::vector<std::string>& names);
    void ActivateTab(int page);
    int GetActiveTab() const { return m_active; }
    // Hides or shows the whole window (beam and pages).
    void Show(bool show);
    // A press on a beam button: the page it names becomes active; false for other ids.
    bool OnBeamCommand(int id);

private:
    platform::Dialog* m_dialog = nullptr;
    int m_windowId = 0;
    int m_count = 0;
    int m_active = -1;
    bool m_shown = true;
};

class CDimensionResultDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24321;
    static constexpr int TabWindowId = 191;
    static constexpr int DxEdit = 1232, DyEdit = 1233, DistanceEdit = 1098, AngleEdit = 464;
    static constexpr int SelectSectionButton = 1661;
    static constexpr int LengthPage = CDimensionTabWnd::PageFirstId;
    static constexpr int OffsetPage = CDimensionTabWnd::PageFirstId + 1;

    explicit CDimensionResultDlg(const CDimensionResult& result, platform::Window* parent = nullptr);
    // The same dialog with nothing measured.
    explicit CDimensionResultDlg(platform::Window* parent = nullptr);
    ~CDimensionResultDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    void SetupSizeGrid(CDimensionGrid& grid);
    void FillLengthGrid();
    void FillOffsetGrid();
    void BuildSizeTexts();
    void FormatSizeOffsets(int size);
    void ShowSize(int size);
    void OnSelectSection();

    CDimensionGrid& LengthGrid() { return *m_lengthGrid; }
    CDimensionGrid& OffsetGrid() { return *m_offsetGrid; }
    CDimensionTabWnd& TabWindow() { return m_tabs; }
    // Set when the section was selected: the caller runs the section-length command.
    bool SectionSelected() const { return m_sectionSelected; }

    // The texts of each size, in size order.
    struct CSizeTexts {
        std::string length, lengthDiff, dxDiff, dyDiff;
        std::string dx, dy, distance, angle;
    };
    const std::vector<CSizeTexts>& SizeTexts() const { return m_texts; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    CDimensionResult m_result;
    std::vector<CSizeTexts> m_texts;
    std::unique_ptr<CDimensionGrid> m_lengthGrid, m_offsetGrid;
    CDimensionTabWnd m_tabs;
    bool m_sectionSelected = false;
};

// The size a size's differences are taken against: the next one towards the base size
// (the base size itself for the base size).
int NeighbourSize(int size, int baseSize);
// Degrees rounded half away from zero to one decimal, as a plain number.
std::string FormatDimensionAngle(double dx, double dy);
