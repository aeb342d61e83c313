// The texts that label a piece (label lines, the one-line label, the short label of boxes
// and previews, the flag letters of its placing rules), the drawing of labels on placed
// pieces, and the cut-order marks: arrows and numbers where each cut segment starts.
#pragma once

#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "platform/gdi.h"

namespace laymor {

// Settings of the labels (the program's section: "MaxText", "MultiLineDescription"; the
// piece boxes' "ShowStyleInBox"), the language's writing direction, and whether the board
// shows the cut/plot order (its tool mode), in which labels become cut-order numbers.
struct PieceLabelSettings {
    double MaxText = 3.0;
    int MultiLineDescription = 1;
    int ShowStyleInBox = 0;
    bool RightToLeftLanguage = false;
    bool CutPlotOrderMode = false;
};
PieceLabelSettings& LabelSettings();

// How far a label drawn on the board may reach from its point, in pixels: the largest
// extent of a label's text drawn there. A label may stand out of its piece's rectangle, so
// what repaints an item's rectangle repaints this much around it too.
int BoardLabelReach();

inline constexpr int kMaxLabelLines = 30;

int GetPieceLabelLines(const PieceRecord* piece, int itemIndex, std::vector<std::string>& lines);
int GetPieceLabelText(const PieceRecord* piece, int itemIndex, std::string& out);
int GetShortPieceLabel(const PieceRecord* piece, int itemIndex, std::string& out);
int GetPieceFlagLetters(const PieceRecord* piece, std::string& out);

// The label text height (world units) of a piece.
double GetLabelTextHeight(const PieceRecord* piece);

void DrawPieceLabelSinCos(platform::DC& dc, PieceRecord* piece, int itemIndex, platform::Color textColor,
                          double sine, double cosine);
void DrawPieceLabel(platform::DC& dc, PieceRecord* piece, int itemIndex, platform::Color textColor);
void DrawMultiLineLabel(platform::DC& dc, PieceRecord* piece, int itemIndex, platform::Color textColor,
                        double sine, double cosine);

void DrawCutChainSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                        const CutSegment* segment, int number, double sine, double cosine);
void DrawCutChain(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                  const CutSegment* segment, int number);
void DrawCutStartArrow(platform::DC& dc, const PieceRecord* piece, int start, int count, int number,
                       platform::Color color);

}  // namespace laymor
