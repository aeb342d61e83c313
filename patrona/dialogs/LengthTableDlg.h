#pragma once
// The length table: the lengths of the selected run of the current piece at every size,
// edited and set size by size with one of the deformation methods. The class holds what
// the grid, the method list and the check box show and the rules between them; its window
// is reached through LengthTableHooks(), which plays the user and ends with OnOK or
// OnCancel, or else is its own window. A column of lengths can be stored and pasted onto another run.

#include <functional>
#include <string>
#include <vector>

class CLengthTableDlg {
public:
    enum : int { BaseOnlyBox = 1452, StoreCommand = 615, PasteLengthsCommand = 614, PasteStepsCommand = 613 };

    CLengthTableDlg(const std::vector<double>& lengths, int adjacent, int endsAreGrade, int innerGrade);

    void OnInitDialog();
    // The user picks a method (its position in the list).
    void OnSelectMethod(int entry);
    void OnBaseOnly(bool checked);
    void OnReset();
    // The grid's length cell of a size (-1 when its text does not read); 0 for no such row.
    int SetLengthCell(int size, double value);
    int GetLengthCell(int size, double& value) const;
    void TypeLengthCell(int size, const std::string& text);
    const std::string& CellText(int size) const { return m_cells.at(static_cast<size_t>(size)); }
    bool CellEditable(int size) const;
    // The popup menu's commands and whether they are enabled.
    bool CommandEnabled(int id) const;
    void OnCommand(int id);
    // True when the dialog closes.
    bool OnOK();
    void OnCancel() { accepted = 0; }

    // The grid window that shows the cells (not owned; null: none); it is filled at once
    // and again whenever which rows may change does.
    void AttachGrid(class CGridLength* grid);
    class CGridLength* Grid() const;
    void FillLengthGrid();

    // The methods listed, in order (item data: the method codes).
    const std::vector<int>& Methods() const { return m_methods; }
    int SelectedMethod() const { return m_selected; }
    bool BaseOnlyEnabled() const { return m_baseOnlyEnabled; }

    std::vector<double> Lengths;
    int Method = 0;
    int Adjacent;
    int BaseOnly = 1;
    int EndsAreGrade;
    int InnerGrade;
    int accepted = 0;

private:
    std::vector<std::string> m_cells;
    std::vector<int> m_methods;
    int m_selected = 0;
    bool m_baseOnlyEnabled = false;
    class CGridLength* m_grid = nullptr;
};

// The column of lengths kept between runs.
std::vector<double>& StoredLengths();

// Main-window command 307: the selected run of the current piece (its marked first and last
// points) set to the lengths of the table, in one undo step; a failure is reported.
constexpr int LengthCommandId = 307;
constexpr int LengthStepStringId = 60178;
constexpr int LengthFailedStringId = 60179;
void RunLengthCommand();
