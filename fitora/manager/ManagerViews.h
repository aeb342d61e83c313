// The manager window's three panes on the right: the dimension values of the selected
// style or person (shown in the library's unit, stored in centimetres), the selection's
// picture, and the style drawn with the values applied.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "renderix/devices/WorldDC.h"

class CAppData;
class CDBDatabase;
class CDBTreeCtrl;

class CGridView : public platform::CellGrid {
public:
    // Loads the (name, value) rows of a style's defaults (personId -1) or of a person; with
    // fileId -1 the grid is empty. 1 when rows were read.
    int SetQuery(CDBDatabase* database, long fileId, long personId);
    void Clear();
    int SelectDimensionRow(const std::string& name);
    void SetTree(CDBTreeCtrl* tree) { m_tree = tree; }
    long FileId() const { return m_fileId; }
    long PersonId() const { return m_personId; }

protected:
    // A value that holds no length (a word, a fraction over 0, an emptied cell, a number no
    // measure comes near) is said and refused: the cell and the database keep the value stored.
    bool OnValidateCell(int row, int col, const std::string& text) override;
    void OnModifyCell(int row, int col) override;
    // A value's spin buttons step it by one of the library's unit: the value stored while the
    // cell shows it (its text is rounded to the unit's steps) or holds no number, else the
    // text typed; the stepped length is stored, not its rounded text.
    void OnSpinCell(int row, int col, int direction) override;
    bool OnLButtonClickedRowCol(int row, int col) override;

private:
    CDBDatabase* m_database = nullptr;
    CDBTreeCtrl* m_tree = nullptr;
    long m_fileId = -1, m_personId = -1;
    // The centimetres stored of each row (index 0 unused).
    std::vector<double> m_stored;
    // The last text the spin buttons put into a cell, with the length it stands for.
    struct Spun {
        int row = 0;
        std::string text;
        double centimetres = 0.0;
    };
    std::optional<Spun> m_spun;
};

// A pane that paints itself, a child window of the manager.
class CPaneView : public platform::Window {
public:
    bool Create(const platform::Rect& rect, platform::Window* parent, int id);
};

// A bar between two panes that a person drags to share the room between them; it tells
// where it was let go in its parent's client area (its left or top edge).
class CSplitterBar : public CPaneView {
public:
    static constexpr int kThickness = 4;
    explicit CSplitterBar(bool vertical) : m_vertical(vertical) {}
    std::function<void(int)> moved;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnPaint(platform::DC& dc) override;

private:
    bool m_vertical;
    int m_grab = 0;
};

class CImageView : public CPaneView {
public:
    bool Create(const platform::Rect& rect, platform::Window* parent, int id);
    // The picture beside the library (qrdb.jpg), drawn for this suite.
    static std::string DefaultImagePath();
    // An empty path shows the default picture; 1 when the picture loaded.
    int ShowImage(const std::string& path);
    void Clear();
    bool HasImage() const { return m_image.has_value(); }
    void OnPaint(platform::DC& dc) override;

private:
    std::optional<platform::Bitmap> m_image;
};

class CModuleView : public CPaneView {
public:
    enum : unsigned long { kDimensions = 0x0002, kAxisLines = 0x0100 };
    CModuleView();
    void SetDocument(CAppData* document) { m_document = document; }
    CQRWorldDC& World() { return m_world; }
    void OnPaint(platform::DC& dc) override;

private:
    CQRWorldDC m_world;
    CAppData* m_document = nullptr;
};
