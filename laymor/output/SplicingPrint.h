// The printed splicing table: the title and date, the table of splice pairs, a bar per
// pair (thick up to the maximum splice length, thin beyond it) and the marker drawn beside
// or below them at the bars' scale.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"

namespace laymor {

// lines: the pairs as the dialog lists them (marker position, back point in the working
// unit); maximum in cm; linearFactor cm per working unit. The pages printed, 0 when
// nothing was (no used length, or no document).
int PrintSplicingTable(const platform::PrinterDevice& printer, const std::string& title,
                       const std::string& heading, const std::vector<std::string>& lines, double maximum,
                       double linearFactor);

}  // namespace laymor
