// Error cells of a workbook that libxlsxwriter saved (see xlsx_errors.cpp).
#pragma once
#include <string>

namespace platform {

// A worksheet part's XML with each cell that holds a formula of an error code alone (and
// the cached 0) turned into an error cell of that code.
std::string ErrorFormulasAsErrorCells(const std::string& sheetXml);

// Writes the saved workbook at path again with its error formulas as error cells; false
// when the container cannot be read or written.
bool WriteErrorCells(const std::string& path);

}  // namespace platform
