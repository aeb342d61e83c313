// "Dizov Urid Avirivo": the database manager window, run modally over the calling
// program's window. The tree on the left; on the right the values grid and the picture
// above the style drawing. Its menu's commands go to the tree; Load Style ends the run
// with the written files' paths.
#pragma once
#include <memory>
#include <string>

#include "datrix/GenString.h"
#include "fitora/manager/DBTreeCtrl.h"
#include "fitora/manager/ManagerViews.h"
#include "platform/ui.h"

class CDBDatabase;

class CDBFrameWnd : public platform::Dialog {
public:
    enum : int {
        kTreeId = 1230,
        kGridId = 1231,
        kImageId = 1232,
        kModuleId = 1233,
        kTreeBarId = 1234,  // between the tree and the right side
        kRowBarId = 1235,   // between the grid and picture above and the style below
        kGridBarId = 1236,  // between the grid and the picture
    };

    CDBFrameWnd(platform::Window* parent, CDBDatabase* database);
    ~CDBFrameWnd() override;

    // 1 after Load Style, -1 after closing or when the window could not be made.
    int RunModalLoop();
    CGenStrArray& GetPaths() { return m_paths; }

    CDBTreeCtrl* Tree() { return m_tree.get(); }
    CGridView* Grid() { return m_grid.get(); }
    CImageView* Image() { return m_image.get(); }
    CModuleView* Module() { return m_module.get(); }
    // Where the panes stand now, in the window's client area.
    platform::Rect TreeRect() const { return m_treeRect; }
    platform::Rect GridRect() const { return m_gridRect; }
    platform::Rect ImageRect() const { return m_imageRect; }
    platform::Rect ModuleRect() const { return m_moduleRect; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnInitMenuPopup(int index) override;
    void OnCancel() override;
    void OnSize(int cx, int cy) override;
    bool DestroyWindow() override;

    void LoadStyle();
    void ChangeUnits();
    void SetDB();
    // The placement and pane sizes written to the settings (as the close does).
    void SavePlacement();

private:
    void Layout(int cx, int cy);
    void ShowWithSavedPlacement();

    CDBDatabase* m_database;
    CGenStrArray m_paths;
    std::unique_ptr<CDBTreeCtrl> m_tree;
    std::unique_ptr<CGridView> m_grid;
    std::unique_ptr<CImageView> m_image;
    std::unique_ptr<CModuleView> m_module;
    std::unique_ptr<CSplitterBar> m_treeBar, m_rowBar, m_gridBar;
    platform::Rect m_treeRect, m_gridRect, m_imageRect, m_moduleRect;
    int m_treeWidth = 0, m_rowHeight = 0, m_gridWidth = 0;
    int m_previousWidth = 0, m_previousHeight = 0;
    bool m_placed = false;
};
