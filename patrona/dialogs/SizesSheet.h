#pragma once
// The sizes property sheet of the grade dialog (its command 241): the sizes page edits
// names, colours and line styles in a grid (collected and written on apply) and inserts,
// deletes and moves sizes and chooses the base size on the design at once; the size-set
// page switches the second size set, exchanges the two sets and names them.

#include <functional>
#include <memory>
#include <string>

#include "patrona/dialogs/LumGridWnd.h"
#include "patrona/dialogs/LumPropertySheet.h"
#include "patrona/grading/SizeSnapshot.h"
#include "platform/ui.h"

// The size colour palette: the 125-colour cube (levels 0, 64, 128, 192, 255; entry
// 25 g + 5 r + b), then the window colour.
constexpr int SizePaletteCount = 126;
uint32_t SizePaletteColour(int index);
// The palette entry with the least sum of channel differences (the first on a tie).
int FindNearestPaletteColor(uint32_t colour);

constexpr int SizesSheetTitleStringId = 60378;
constexpr int SizesUndoStringId = 60103;
constexpr int SizeNameEmptyStringId = 274;
constexpr int SizeNameDuplicateStringId = 253;
constexpr int SizeSetNameEmptyStringId = 60335;
constexpr int SizeSetNamesEqualStringId = 60383;
constexpr int SecondSetSwitchStringId = 60403;
constexpr int SizeSetExchangeStringId = 60342;

constexpr int MultiInsertPromptStringId = 61432;

class CSizesPage;

class SizesGridCtrl : public CLumGXGridWnd {
public:
    static constexpr const char* ClassName = "SizesGridCtrl";
    enum Column { ColourCol = 1, NameCol = 2, StyleCol = 3, BaseCol = 4 };

    // The drop-down lists registered with the grid: the colour palette and the line styles.
    static constexpr int ColourListControl = 52517, StyleListControl = 52527, BaseRadioControl = 52524;

    SizesGridCtrl();
    CSizeArray& Sizes() { return m_sizes; }
    void SetPage(CSizesPage* page) { m_page = page; }
    // One row per size: palette index (a colour list), name, line-style name (a drop
    // list) and the base radio ("0" on the base size's row, "-1" elsewhere).
    void Fill();
    // The cells back into the array (names cut to 15 characters).
    void ReadBack();
    const std::string& StyleName(int style) const;

protected:
    void OnModifyCell(int row, int col) override;
    bool OnLButtonClickedRowCol(int row, int col) override;
    // Rows dragged within the grid move their sizes in the design (the page does it).
    bool OnMoveRows(int first, int last, int to) override;

private:
    CSizeArray m_sizes;
    CSizesPage* m_page = nullptr;
    bool m_filled = false;  // clear while the grid is being filled
    std::string m_styleNames[5];
    CellStyle m_colourStyle, m_styleStyle, m_baseStyle;
};

class CSizesPage : public platform::PropertyPage {
public:
    static constexpr int TemplateId = 312;
    static constexpr int GridId = 1284, InsertBefore = 243, InsertAfter = 244, DeleteSize = 527;
    static constexpr int MoveUp = 1495, MoveDown = 1152, MoveControl = 1640;

    CSizesPage();
    ~CSizesPage() override;
    SizesGridCtrl& Grid() { return *m_grid; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    bool DestroyWindow() override;
    // The grid fills the page up to the button column, which keeps its width at the
    // page's right edge.
    void OnSize(int cx, int cy) override;

    void UpdateButtons();
    void ApplySizesPage();
    // 1 when every name is non-empty and unique (ignoring case); else a message, the
    // offending name becomes the current cell and 0.
    int ValidateSizesPage();
    // After the size sets were exchanged: the grid from the new first set.
    void ReloadSizesPage();
    void OnBaseRadio(int row);
    void OnNameEdited(int row);
    // Rows first..last dragged so that the first stands at row `to`: their sizes move in
    // the design one by one, as the move buttons move them.
    void MoveRows(int first, int last, int to);
    // An action of the size-set page (the second set switched, the sets exchanged) goes
    // into the sheet's step, which its OK closes: one Undo takes back the whole sheet. The
    // step is named after the action when it is the sheet's first change, else "Sizes".
    // Without the sheet's step the action begins a step of its own: true then, and the
    // caller ends it.
    bool BeginSetAction(const std::string& name);

private:
    void Insert(bool after);
    void Delete();
    void Move(int from, int to);
    void CloseUndoStep();

    std::unique_ptr<SizesGridCtrl> m_grid;
    bool m_stepOpen = false;
    std::string m_stepName;
    int m_buttonColumn = 0;  // the button column's width, from the template
};

class CSizesGroupNamesDlg : public platform::PropertyPage {
public:
    static constexpr int TemplateId = 465;
    static constexpr int SecondSetCheck = 1445, SetOneFirstRadio = 1550, SetTwoFirstRadio = 1555;
    static constexpr int SetOneName = 1446, SetTwoName = 1447;

    CSizesGroupNamesDlg(CSizesPage& sizes, platform::PropertySheet& sheet);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Only while the second set is in use: both names given and different (ignoring
    // case); changed names are kept in velmora.ini.
    int ValidateSizeSetNames();

private:
    void UpdateStates();
    void ChooseFirstSet(int indicator);

    CSizesPage& m_sizes;
    platform::PropertySheet& m_sheet;
    std::string m_names[2];
};

class CSizesMasterDlg : public CLumPropertySheet {
public:
    explicit CSizesMasterDlg(platform::Window* parent = nullptr);
    ~CSizesMasterDlg() override;
    int DoModal() override;
    bool OnCommand(int id, int code) override;
    CSizesPage& SizesPage() { return m_sizesPage; }
    CSizesGroupNamesDlg& SetPage() { return m_setPage; }

private:
    CSizesPage m_sizesPage;
    CSizesGroupNamesDlg m_setPage;
};

// Answers GradeDialogHooks().OpenSizesSheet with the sheet.
void InstallSizesSheet();
