#pragma once
// A grid of cells printed at its true size, to be laid on the tablet: the panel and the menu
// strip. Pages across and down as the printer's page needs; each cell's text word-wrapped
// inside it, a framed cell (a code cell of the panel) with an inner frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi.h"

class CPanelGrid;

// 1 when printed; 0 when there is no printer (after its message) or the job failed.
int PrintCellGrid(int rows, int columns, double widthCm, double heightCm,
                  const std::function<std::string(int row, int column)>& text,
                  const std::function<bool(int row, int column)>& framed);

// A panel at its size: its cells' texts, its code cells framed.
int PrintPanelGrid(const CPanelGrid& grid, double widthCm, double heightCm);

// The words of a text in lines no wider than width in the DC's font (a longer word stands
// alone on its line).
std::vector<std::string> WrappedLines(platform::DC& dc, const std::string& text, int width);
