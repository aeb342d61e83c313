// The panel editor: the grid of a panel file shown cell by cell, typed into through a cell
// editor laid over the current cell, with the panel's rows and columns inserted and
// deleted, the cells made text or code cells, and the panel kept in its file and printed
// at its size on the tablet.
#pragma once
#include <string>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/digitizer/PanelFile.h"

class CPanelEditorDlg;

// The editor over the current cell. It takes every key itself: Tab and Shift+Tab step
// through the columns, Up and Down through the rows (wrapping round the panel); typed
// characters go into the cell; a double click chooses the cell's code.
class CPanelCellEdit : public platform::Window {
public:
    static constexpr int ControlId = 1216;

    explicit CPanelCellEdit(CPanelEditorDlg& editor);

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    void SetCell(int row, int column)
    {
        m_row = row;
        m_column = column;
    }
    // Steps by rows and columns: a column past the last goes on at the first column of the
    // next row, one before the first at the last column of the row before; rows wrap round.
    // The layout runs when the cell changed.
    void MoveCell(int rowStep, int columnStep);

    void OnKey(const platform::KeyEvent& e) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnPaint(platform::DC& dc) override;

private:
    // The whole text goes into the current cell after every typed character.
    void TextChanged();
    CPanelEditorDlg& m_editor;
    int m_row = 0, m_column = 0;
};

// The new-panel dialog: rows and columns, both empty at first; OK only for a size a panel
// file can hold.
class CPanelSizeDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 247;
    static constexpr int RowsEdit = 998, ColumnsEdit = 999;

    explicit CPanelSizeDlg(platform::Window* parent = nullptr);

    int rows = 0, columns = 0;

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

class CPanelEditorDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 216;
    enum Command : int {
        NewPanel = 165,
        Print = 166,
        SavePanel = 167,
        OpenPanel = 168,
        ClosePanel = 170,
        SaveAs = 171,
        MakeTextCell = 173,
        ChooseCode = 174,
        InsertRowBefore = 793,
        InsertRowAfter = 794,
        InsertColumnBefore = 795,
        InsertColumnAfter = 796,
        DeleteRow = 797,
        DeleteColumn = 798,
    };
    // The pop-up of the cell commands on the menu bar.
    static constexpr int CellMenu = 1;

    CPanelEditorDlg(platform::Window* parent, std::string fileName);

    // Reads a panel file (the empty name: the panel's own); 1 on success, else 0 with the
    // panel as it was.
    int Load(const std::string& fileName = {});
    // Writes the panel whole; 1, or 0 after a message when the file could not be written.
    int Save(const std::string& fileName);

    const CPanelGrid& Grid() const { return m_grid; }
    CPanelGrid& Grid() { return m_grid; }
    const std::string& FileName() const { return m_grid.FileName(); }
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    CPanelCellEdit& CellEdit() { return m_edit; }
    CPanelCell& CurrentCell() { return m_grid.Cell(m_edit.Row(), m_edit.Column()); }

    // Lays the cells over the client area and the cell editor over the current cell; a
    // click point first selects the cell under it.
    void Layout();
    void Layout(platform::Point click);
    // The rectangle of a cell in the client area.
    platform::Rect CellRect(int row, int column) const;

    // The save question for a modified panel: false when the user cancelled, or chose to
    // save and the panel was not saved (no name given, the file not written).
    bool AskSaveChanges();
    // Prints the panel at its size on the tablet (centimetres).
    int PrintPanel(double widthCm, double heightCm);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void OnClose() override { OnCancel(); }
    void OnPaint(platform::DC& dc) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnSize(int cx, int cy) override;
    void OnInitMenuPopup(int index) override;
    bool DestroyWindow() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    // The new-panel command: false when the user cancelled it.
    bool OnNewPanel();
    void OnOpen();
    // False when the panel was not written.
    bool OnSave();
    bool OnSaveAs();
    void OnPrint();
    void OnClosePanel();
    void OnChooseCode();
    void OnRowsAndColumns(int command);
    void ShowTitle(bool blank);
    void Changed();

    CPanelGrid m_grid;
    CPanelCellEdit m_edit;
    bool m_modified = false;
};

// Runs the editor on a panel file; the file name the panel has when the editor ends.
std::string RunPanelEditor(platform::Window* parent, const std::string& fileName);
