#pragma once
// The measure values of the size command: a grid of the rules' measures against the sizes
// (name, description, one value per size in the working unit), with a row of boxes under
// the size names that choose the sizes to make. The table underneath holds centimetres; the grid shows and reads the
// working unit.

#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/SizeMatchDlg.h"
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
    int GetHeaderRows() const { return 2; }

protected:
    void OnModifyCell(int row, int col) override;

private:
    CMeasureTable measures;
    std::vector<Size> sizes;
    bool editable = true;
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

// The size command's measure values become this dialog's.
void InstallMeasureValuesDialog();
