// What marker output needs before pieces go to a CAD export file, a plotter or a cutter:
// the labels of annotation texts ([Dictionary]), the layer texts of each export format,
// the layer of an internal, labelled texts, the arc sections of an outline, the centre of
// an arc given by its chord, and the correction of placed pieces by a grid of measured
// offsets.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "plotter/exchange/ExchangeDictionary.h"
#include "plotter/exchange/ExchangeLayers.h"

namespace laymor {

using ExportDictionaryLabel = DictionaryWord;
// The item layers of the exchange layout, from 0.
enum ExportLayer : int {
    LayerBoundaryLine = ExchangeLayerBoundary - 1,
    LayerTurnPoints = ExchangeLayerTurnPoints - 1,
    LayerCurvePoints = ExchangeLayerCurvePoints - 1,
    LayerNotches = ExchangeLayerNotches - 1,
    LayerGradeReferenceLine = ExchangeLayerGradeReference - 1,
    LayerMirrorLine = ExchangeLayerMirror - 1,
    LayerGrainLine = ExchangeLayerGrain - 1,
    LayerInternalLines = ExchangeLayerInternalLines - 1,
    LayerStripeReferenceLine = ExchangeLayerStripeReference - 1,
    LayerPlaidReferenceLine = ExchangeLayerPlaidReference - 1,
    LayerInternalCuts = ExchangeLayerInternalCuts - 1,
    LayerNCCode = ExchangeLayerNCCode - 1,
    LayerDrillHoles = ExchangeLayerDrillHoles - 1,
    LayerSewLine = ExchangeLayerSewLine - 1,
    LayerQualityLine = ExchangeLayerQualityLine - 1,
    ExportLayerCount = AamaLayerCount
};

struct OutputPreparationValues {
    std::array<std::string, DictionaryWordCount> dictionary;
    std::array<std::string, ExportLayerCount> layers;
};
OutputPreparationValues& OutputPreparation();

// Reads the [Dictionary] labels (at most 31 characters; defaults for missing keys); 1.
int LoadExportDictionary();
// Reads the 15 layer texts of the format's section: [DXF] 1, [IGES] 4, [AAMA] 5, else none
// (the defaults "1" to "15").
void LoadExportLayers(int exportFormat);

// The layer text of an internal's kind.
std::string GetInternalLayerByKind(const InternalObject& o);
// For a format: the layer by kind for AAMA, an internal without a layer of its own or a
// text; else its own layer's text (get_text_layer with the format as mode).
std::string GetInternalLayer(int exportFormat, const InternalObject& o);

// label + ": " + value (both trimmed), or the value alone without a label; prefixLength
// the length before the value. 0 (and an empty result) for a value of blanks.
int MakeLabelledText(std::string& result, int* prefixLength, const std::string& label,
                     const std::string& value);

// From the cursor on, the next arc section of the piece with |radius| >= 0.001 and
// 0 <= from < to <= point count; from and to -2 when there is none.
void GetNextArcSection(const ArcBlock* arcs, int* cursor, int* from, int* to, const PieceRecord* piece);

// The centre of the arc of the signed radius through the chord's ends (to the right of the
// chord's direction for a positive radius), and its start and end angles; 1 when the
// radius is at least half the chord (else the centre is the chord's midpoint).
int ArcFromChord(double x1, double y1, double x2, double y2, double radius, double* cx, double* cy,
                 double* startAngle, double* endAngle);

// The point moved by the change the placement's rotation (and mirror) makes to (a, b).
void PlacementOffset(double a, double b, const PlacementTransform& placement, double x, double y,
                     double* outX, double* outY);

// A grid of measured offsets: column 0 stands for x = 0, column c >= 1 for x0 + (c - 1) sx;
// rows likewise; dx[c][r], dy[c][r].
struct CorrectionGrid {
    double x0 = 0, y0 = 0, sx = 0, sy = 0, xmax = 0, ymax = 0;
    std::vector<std::vector<double>> dx, dy;
    // Whether the table holds every column and row the limits need.
    bool Complete() const;
};
// Corrects one point (piece coordinates) through the marker by the placement.
void CorrectPoint(double* x, double* y, const PlacementTransform& placement, double sine, double cosine,
                  const CorrectionGrid& grid);
// Every outline point of the piece; its arcs dropped.
PieceRecord* CorrectPieceOutline(PieceRecord* piece, const PlacementTransform& placement, double sine,
                                 double cosine, const CorrectionGrid& grid);
// The outline, net outline, holes and internals of the piece by the item's placement (none
// for a negative index); its geometry recomputed.
void CorrectPiece(PieceRecord* piece, int itemIndex, const CorrectionGrid& grid);

}  // namespace laymor
