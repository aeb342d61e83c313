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
    std::string& Cell(int row, int column);
};

}  // namespace laymor
