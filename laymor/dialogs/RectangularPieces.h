// Rectangular pieces of the non-garment edition (RECTANGULAR): a typed list of rectangles
// (name, width, length, quantity, a mark for rounded ends) added to the marker as pieces of
// the style "..."; a rounded entry becomes a circle or a stadium.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

namespace laymor {

enum RectangularControl : int {
    IdcRectDelete = 3,
    IdcRectNext = 4,
    IdcRectNames = 4213,
    IdcRectShapes = 4214,
    IdcRectWidths = 4216,
    IdcRectLengths = 4218,
    IdcRectQuantities = 4222,
    IdcRectUnitHeading = 4225,
    IdcRectEditor = 4226,
    IdcRectFocusCatcher = 4227,
};

// Appends a rectangle (or, rounded, a circle or stadium) of w by h cm to the piece table;
// false when the table is full. counter is the piece number, advanced by one.
bool MakeRectanglePiece(double w, double h, int quantity, const std::string& material, bool rounded,
                        const std::string& name, int style, int& counter);

class CRectangularPiecesDlg : public platform::Dialog {
public:
    explicit CRectangularPiecesDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnScroll(bool vertical, int code, int pos) override;
    void OnOK() override;

    struct Row {
        std::string name, shape = " ", width = "      0.0", length = "      0.0", quantity;
    };
    // The finished rows, then the entry row.
    std::vector<Row> m_rows;
    int m_row = 0;
    int m_column = IdcRectNames;

private:
    int Counted() const { return static_cast<int>(m_rows.size()) - 1; }
    bool AddEntryRow();
    int Commit();
    void FillLists();
    void PlaceEditor();
    void Next();
    std::string& Cell(int row, int column);
};

// The classic piece list (ORDER, command 5155): one row per piece of the table with its
// name, total quantity, buffer distance and area; quantities and buffers are edited in the
// field below the lists, OK writes them back and buffers the pieces around; Print prints
// the list as it stands.
enum PieceListControl : int {
    IdcListNames = 4231,
    IdcListQuantities = 4239,
    IdcListBuffers = 4240,
    IdcListAreas = 4242,
    IdcListEditor = 4233,
    IdcListFocusCatcher = 4234,
    IdcListNext = 4229,
    IdcListPrint = 3,
    IdcListNameHeading = 4232,
    IdcListQuantityHeading = 4225,
    IdcListBufferHeading = 4236,
    IdcListAreaHeading = 4238,
};

class CPieceListDlg : public platform::Dialog {
public:
    explicit CPieceListDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnScroll(bool vertical, int code, int pos) override;
    void OnOK() override;

    struct Row {
        std::string name, quantity, buffer, area;
    };
    std::vector<Row> m_rows;
    int m_row = 0;
    int m_column = IdcListQuantities;

private:
    int Commit();
    void FillLists();
    void PlaceEditor();
    void Next();
};

}  // namespace laymor
