// The order report of one style (the order dialog's "Print Report"): per size the bundles
// and the area and perimeter of one bundle with their totals, then the order's pieces with
// their quantity per bundle, side letters and area and perimeter ranges, grouped by
// material. Printed through the report writers; the order dialog's rows are passed in.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"
#include "platform/ui.h"

namespace laymor {

struct OrderReportSize {
    int bundles = 0;
    std::string name;
};
struct OrderReportPiece {
    int pieceNumber = -1;  // -1: the row has no record in the piece table
    int sideFlags = 0;
    int quantityPerBundle = 0;
    std::string material, pieceName;
};

// Prints into the current report page state (ReportState()).
void PrintOrderReport(const std::string& styleName, const std::string& material, int styleIndex,
                      const std::vector<OrderReportSize>& sizes, const std::vector<OrderReportPiece>& pieces,
                      double linearFactor, double areaFactor);
// A document on the default printer holding the report; the pages printed, 0 when none
// (the printer's messages shown).
int PrintOrderReportJob(const std::string& title, const std::string& styleName, const std::string& material,
                        int styleIndex, const std::vector<OrderReportSize>& sizes,
                        const std::vector<OrderReportPiece>& pieces, double linearFactor, double areaFactor);

// The classic piece list as its dialog shows it: the four headings (4232, 4225, 4236, 4238)
// and the four lists (4231 names, 4239 quantities, 4240 buffers, 4242 areas), then the
// total quantity and area.
void PrintPieceList(const platform::Window& dialog);
// A document on the default printer holding the list; 1 when printed.
int PrintPieceListJob(const platform::Window& dialog);

}  // namespace laymor
