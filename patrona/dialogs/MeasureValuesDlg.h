#pragma once
// The measure values of the size command: a grid of the rules' measures against the sizes
// (name, description, one value per size in the working unit), with a row of boxes under
// the size names that choose the sizes to make. The table underneath holds centimetres; the grid shows and reads the
// working unit.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/MeasurePicture.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/rules/MeasureTable.h"

class CPdGrid : public CLumGXGridWnd {
public:
    struct Size {
        std::string name;
        bool enabled = true;
    };
    // The grid's first value column; column 0 names the measure, column 1 describes it.
    static constexpr int FirstSizeColumn = 2;
    static constexpr int DescriptionTitleStringId = 60450;

    void SetEditable(bool flag) { editable = flag; }
    // Without the row of boxes under the size names (the measurement tables' grid).
    void SetSizeBoxes(bool flag) { sizeBoxes = flag; }
    // The name and description cells take typing.
    void SetNamesEditable(bool flag) { namesEditable = flag; }
    // Every measure row's cells shown only (names, descriptions and values).
    void MakeReadOnly();
    bool IsEditable() const { return editable; }
    // One enabled size per name, the name cut to 15 characters.
    void SetSizeNames(const std::vector<std::string>& names);
    void SetSizes(const std::vector<Size>& list) { sizes = list; }
    const std::vector<Size>& GetSizes() const { return sizes; }
    void SetMeasures(const CMeasureTable& table);
    // Rebuilds rows and columns; the value cells stay empty.
    void FillGrid(int clientWidth = 600);
    void SetCellText(int measure, int size, const std::string& text);
    std::string GetCellText(int measure, int size) const;
    void EnableSizeColumn(int size, bool enabled);
    // The measure of the current cell's row, -1 when none.
    int GetCurrentMeasure() const;
    // -2 the name column, -1 the description column (or no current cell), else the size.
    int GetCurrentSizeColumn() const;
    // The size names, and under them the boxes that choose the sizes.
    int GetHeaderRows() const { return sizeBoxes ? 2 : 1; }

    // The window that shows the picture of the current row's measure (owner drawn with
    // Picture().Paint); none: no picture is loaded.
    void SetPictureWindow(platform::Window* window) { pictureWindow = window; }
    const CMeasurePicture& Picture() const { return picture; }
    // Loads the picture of the current row's measure (or of a grid row) and repaints.
    void ShowRowPicture() { ShowPictureOfRow(-1); }
    void ShowPictureOfRow(int row);

    // The current cell moves to a cell (grid row and column); a cell was edited.
    std::function<void(int row, int col)> onCellMoved, onCellEdited;

protected:
    void OnModifyCell(int row, int col) override;
    bool OnLeftCell(int row, int col, int newRow, int newCol) override;
    bool OnLButtonClickedRowCol(int row, int col) override;

private:
    CMeasureTable measures;
    std::vector<Size> sizes;
    bool editable = true;
    bool sizeBoxes = true;
    bool namesEditable = false;
    platform::Window* pictureWindow = nullptr;
    CMeasurePicture picture;
};

class CMeasureValuesDlg : public CInMemoryDialog {
public:
    enum : int { GridId = 1180 };
    // A value that is no length: the message names the measure and the size.
    static constexpr int ValueUnreadableStringId = 60099;

    CMeasureValuesDlg(CMeasureTable& values, std::vector<int>& enabled) : values(values), enabled(enabled) {}

    bool OnInitDialog() override;
    void OnOK() override;
    CPdGrid* Grid() const { return grid.get(); }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    CMeasureTable& values;
    std::vector<int>& enabled;
    std::unique_ptr<CPdGrid> grid;
};

// Says that a value typed for a measure and size is no length.
void ReportUnreadableMeasure(const std::string& measure, const std::string& size, const std::string& text);
// The size command's measure values become this dialog's.
void InstallMeasureValuesDialog();
