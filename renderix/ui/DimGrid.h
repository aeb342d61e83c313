#pragma once
// The table of a made-to-measure document's named variables: a row per variable in the
// variable array's order, its name and its value in the user's unit. A typed, spun or
// pasted value changes the variable, re-evaluates the dimensions, re-solves and redraws;
// a row clicked selects the dimensions that use its variable; expression variables are
// added through the expression editor and are the only ones that may be deleted.
#include <string>
#include <unordered_map>
#include <vector>

#include "datrix/Variable.h"
#include "platform/grid.h"
#include "renderix/document/DocumentViews.h"

class CCalcNode;
class CDimensionArray;

class CDimGrid : public platform::CellGrid, public CDimGridView {
public:
    enum : int { kNameCol = 1, kValueCol = 2 };
    static constexpr int kNameWidth = 70, kNameMargin = 12;
    static constexpr platform::Color kExpressionColour = platform::RGB(5, 146, 250);
    static constexpr platform::Color kHeaderColour = platform::RGB(180, 180, 180);

    // A click on a cell makes that cell the current one (a value clicked is typed into).
    CDimGrid() { SetCellsChosen(true); }

    // Two columns "Name" 70 and "Value" 50 pixels wide, no rows.
    void CreateEmptyGrid();

    void ResetGrid(CEditDocument* document) override;
    void UpdateDimData(CDimension* dimension, int select) override;
    void ClearGridSelection() override;

    void UpdateVarVals(CVariableArray* variables);
    void SetVariableRow(int row, CVariable* variable, int valueOnly);
    void UpdateVarData(CVariable* variable, int select) override;
    void UpdateEachVar(CCalcNode* node, int select);
    void UpdateDependancyVars();
    void SelectRow(int row);

    // The clipboard into the selected cells, then every value cell applied to its
    // variable in row order.
    void DoPaste();
    // The expression editor for a new expression variable; 1 (also when cancelled), 0
    // without a document or without dimensions.
    int AddExpression();
    int EnableDelete();
    int DeleteVar();
    // 1 when the grid has a document and rows.
    int IsGridEmpty();
    int CheckValidData(int row, int col, const std::string& text);

    void BeginUpdate();
    void EndUpdate();
    void LockGrid() { m_lock = 1; }
    void Unlock() { m_lock = 0; }

    CVariable* GetVarPtr(int row) const;
    int GetVarRowIndex(CVariable* variable) const;
    CVariable* GetCurrentVar() const { return m_pCurrentVar; }
    CEditDocument* GetDocument() const { return m_pDocument; }

protected:
    bool OnLButtonClickedRowCol(int row, int col) override;
    bool OnValidateCell(int row, int col, const std::string& text) override;
    void OnEndEditing(int row, int col) override;
    void OnSpinCell(int row, int col, int direction) override;
    bool ProcessKeys(int vk, unsigned flags) override;

private:
    void FitNameColumn();
    void SetRowVarPtr(int row, CVariable* variable);
    void SetRowIndexVar(CVariable* variable, int row) { m_rows[variable] = row; }
    void SetVarValue(CVariable* variable, const std::string& text);
    void ChangeVarData(int row, int col);
    int Select(int row, int col);
    // A cell of the row becomes current: no dimension stays selected (the title row
    // leaves the drawing alone).
    void InitCurrentCell(int row);

    CEditDocument* m_pDocument = nullptr;
    CDimensionArray* m_pDimensions = nullptr;
    unsigned m_lastSelectedRow = static_cast<unsigned>(-1);
    int m_editingRow = -1;
    CUnitInputOutput* m_pUnits = nullptr;
    std::unordered_map<CVariable*, int> m_rows;
    std::vector<CVariable*> m_rowVars;  // the item data of each row's cells, row 0 included
    int m_lock = 0;
    CVariable* m_pCurrentVar = nullptr;
    bool m_updating = false;
};
