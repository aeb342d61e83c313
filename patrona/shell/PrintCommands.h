#pragma once
// File > Print (the print set-up, then the pattern on tiled pages) and File > Printer
// setup (where documents go and the paper).

constexpr int PrintPatternCommand = 57607;
constexpr int PrinterSetupCommand = 8209;

void RegisterPrintCommands();
