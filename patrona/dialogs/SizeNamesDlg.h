#pragma once
// The size-names dialog (main-window command 323): choose a set of size-name lists of
// Sulmar.ini, edit its lists in a grid (one list a row, one name a cell, always one
// empty row and column to type into) and save it as the set in use.

#include <memory>
#include <string>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/SizeNameLists.h"

constexpr int SizeNameTakenStringId = 2;
constexpr int SizeNameTwiceStringId = 253;
constexpr int SizeNameSetEmptyStringId = 276;

class CSizesNamesGrid : public CLumGXGridWnd {
public:
    static constexpr const char* ClassName = "CSizesNamesGrid";

    CSizeNameLists& Lists() { return m_lists; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // Rows and columns for the lists and one more of each; name j of list i in row i + 1,
    // column j + 1.
    void Fill();
    // Every row's non-empty cells in column order form a list; empty rows add none.
    void RebuildListsFromGrid();
    // Some two cells hold the same name.
    bool HasDuplicateName(int* row = nullptr, int* col = nullptr) const;

    // Told when the modified flag changes (the dialog enables its combo box).
    std::function<void()> onModifiedChanged;

protected:
    bool OnValidateCell(int row, int col, const std::string& text) override;
    bool ProcessKeys(int vk, unsigned flags) override;

private:
    bool OtherCellHolds(int row, int col, const std::string& name) const;

    CSizeNameLists m_lists;
    bool m_modified = false;
    bool m_validating = false;
};
void RegisterSizesNamesGridClass();

class CSizeNameListsDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 375;
    static constexpr int SetCombo = 1375;
    static constexpr int GridId = 1377;

    explicit CSizeNameListsDlg(platform::Window* parent = nullptr);
    ~CSizeNameListsDlg() override;

    CSizesNamesGrid& Grid() { return *m_grid; }
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void LoadSet(const std::string& section);
    void UpdateComboState();

    std::unique_ptr<CSizesNamesGrid> m_grid;
};

// Command 323: runs the dialog; 1 when the set was saved.
int RunSizeNamesDialog(platform::Window* parent);
