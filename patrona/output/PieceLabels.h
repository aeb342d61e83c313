#pragma once
// A piece's label block: lines of text (design name, piece name, code, annotation, size
// list) drawn along the piece's base line, turned to its direction and scaled to the
// piece; built, placed and drawn on the board, on paper and on the plotter. The
// placement is also what the design file stores with the piece.

#include <string>
#include <vector>

class Celement;
class CViewTransform;
namespace platform {
class DC;
}

constexpr int MaxLabelLines = 30;
constexpr int UnnamedPieceStringId = 58407;

// Splits at CR and LF into at most `limit` lines (empty ones dropped), after emptying the
// first `limit` entries with `clear`; returns the number of lines and the longest length.
int SplitTextLines(std::vector<std::string>& lines, const std::string& text, int& longest, int limit,
                   int clear);
// The lines the display switches ask for, at most 30.
int CollectPieceLabelLines(const Celement& piece, std::vector<std::string>& lines,
                           const std::string& sizeList, int& longest);
// Centre, text height (cm) and angle (radians) of the block; mode 0 a stored placement
// wins, 1 always computed, 2 computed from a newly rebuilt base line.
void ComputePieceLabelPlacement(Celement& piece, double& x, double& y, double& height, double& angle,
                                const std::string& sizeList, int leftToRight, platform::DC* dc, int mode);
// The size list text of the sizes asked (size -1: all) and shown.
std::string PieceLabelSizeList(int size, const int* shown, bool plotting);
// On the screen only.
void DrawPieceLabelsOnView(Celement& piece, CViewTransform& view, int size, const int* shown);
// dc null while plotting: the lines go to the plot session.
void DrawPieceLabelsOnDevice(Celement& piece, platform::DC* dc, int size, const int* shown);
void DrawLabelLinesOnView(Celement& piece, CViewTransform& view, double x, double y, double height,
                          double angle, const std::string& sizeList);
void DrawLabelLinesOnDevice(Celement& piece, platform::DC* dc, double x, double y, double height,
                            double angle, const std::string& sizeList);

// The default placement (height, centre x, centre y, angle) for the size names given,
// always computed and without a device; false when it cannot be told.
bool DefaultPieceLabelPlacement(const Celement& piece, const std::string& sizeNames, double placement[4]);
// The lines of the label with every shown size in the size list.
std::vector<std::string> PieceLabelLines(const Celement& piece);
