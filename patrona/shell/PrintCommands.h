#pragma once
// File > Print (the print set-up, then the pattern on tiled pages) and File > Printer
// setup (where documents go and the paper), File > Print piece tables.

constexpr int PrintPatternCommand = 57607;
constexpr int PrinterSetupCommand = 8209;
constexpr int PrintPieceTablesCommand = 22680;
// The design report in a spreadsheet workbook.
constexpr int DesignReportCommand = 686;

void RegisterPrintCommands();
