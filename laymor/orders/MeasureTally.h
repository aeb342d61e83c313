// What the cutter and the plotter will do with pieces, summed up for the reports: counts
// and lengths of notches by kind and operation, buttons, circles, lines, arcs, internal
// contours, darts, pleats and holes, and chains of the distinct sizes that occur (five
// circles of radius 0.50, two of radius 1.00). Lengths in the working linear unit, areas
// in the working area unit: the tally's factors divide every value taken from a piece.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct TallyValueEntry {
    int count = 0;
    double value = 0.0;
    double second = 0.0;
};
using TallyChain = std::vector<TallyValueEntry>;

// Chain slots.
enum TallySlot : int {
    TallyCirclesCut = 0,
    TallyLinesCut = 3,
    TallyArcsCut = 6,
    TallyContoursCut = 9,  // + 1 drawn, + 2 quality in each of these four
    TallyButtonsCut = 12,
    TallyButtonsDrawn = 13,
    TallyButtonsDrilled = 14,
    TallyButtonsAuxDrilled = 15,
    TallyHoles = 16,
    TallyNotchesDrawn = 17,  // + notch kind 1..6
    TallyNotchesCut = 24,
    TallyNotchesPunched = 31,
    TallySlotCount = 38,
};
// Operation groups of the counters and sums: 0 all, 1 drawn, 2 quality, 3 cut.
enum TallyGroup : int { TallyAll = 0, TallyDrawn = 1, TallyQuality = 2, TallyCut = 3 };
// Notch groups: 0 all, 1 drawn, 2 cut, 3 punched; kinds 0 (all) and 1 T .. 6 Box.
enum TallyNotchGroup : int { NotchAll = 0, NotchDrawn = 1, NotchCutGroup = 2, NotchPunched = 3 };

struct MeasureTally {
    double linearFactor = 1.0;  // cm per working unit
    double areaFactor = 1.0;    // cm² per working area unit
    std::array<TallyChain, TallySlotCount> chains;
    int notchCount[4][7] = {};
    double notchLength[4][7] = {};
    int buttons = 0, buttonsDrawn = 0, buttonsCut = 0, buttonsDrilled = 0, buttonsAuxDrilled = 0;
    int darts = 0, texts = 0, pleats = 0, holes = 0;
    int circles[4] = {}, lines[4] = {}, arcs[4] = {}, contours[4] = {};
    double arcLength[4] = {}, lineLength[4] = {}, contourPerimeter[4] = {}, circleLength[4] = {};
    double buttonLength = 0, buttonDrawnLength = 0, buttonCutLength = 0;
    double holePerimeter = 0;
    double drawnTotal = 0, cutTotal = 0, qualityTotal = 0, punchedTotal = 0;
    double pleatLength = 0, dartLength = 0;
};

void ResetMeasureTally(MeasureTally& tally);
void FreeMeasureTally(MeasureTally& tally);
// Adds count to the entry equal within the tolerance, or inserts one at its sorted place.
void AddTallyValue(TallyChain& chain, double value, double second, double tolerance, int count);

double ButtonCutLength(const InternalObject& o);
double NotchCutLength(const InternalObject& o);
double DartLength(const InternalObject& o);
double PleatLength(const InternalObject& o);

// Adds count times the holes and internals of the piece; keepValues: the chains grow too.
void TallyPieceInternals(MeasureTally& tally, const PieceRecord* piece, int keepValues, int count);

// The job log's tally lines ("-J", "-I", "-V") of the placed style pieces, lengths in the
// working unit of the factors.
std::string JobLogTallyLines(double linearFactor, double areaFactor);

}  // namespace laymor
