#pragma once
// The layers of AAMA and ASTM exchange drawings: every entity's meaning comes from its
// layer, and each layer's name is a key of the standard's section in velmora.ini. The
// export writes the layers under these names, the readers classify entities by them.

// Layer indexes, 1-based in the order of the keys; the first 15 are also the item codes
// the readers hand to the import pipeline.
enum ExchangeLayer : int {
    ExchangeLayerNone = 0,
    ExchangeLayerBoundary = 1,
    ExchangeLayerTurnPoints = 2,
    ExchangeLayerCurvePoints = 3,
    ExchangeLayerNotches = 4,
    ExchangeLayerGradeReference = 5,
    ExchangeLayerMirror = 6,
    ExchangeLayerGrain = 7,
    ExchangeLayerInternalLines = 8,
    ExchangeLayerStripeReference = 9,
    ExchangeLayerPlaidReference = 10,
    ExchangeLayerInternalCuts = 11,
    ExchangeLayerNCCode = 12,
    ExchangeLayerDrillHoles = 13,
    ExchangeLayerSewLine = 14,
    ExchangeLayerQualityLine = 15,
    ExchangeLayerTNotches = 16,
    ExchangeLayerBoxNotches = 17,
    ExchangeLayerLNotches = 18,
    ExchangeLayerUNotches = 19,
    ExchangeLayerValidationCurves = 20,
    ExchangeLayerAnnotation = 21,
};

// The layers of an ASTM drawing; an AAMA drawing uses the first 15.
constexpr int ExchangeLayerCount = 21;
constexpr int AamaLayerCount = 15;

struct ExchangeLayerKey {
    const char* key;
    const char* def;      // the default of every section but ASTM
    const char* astmDef;  // the default under ASTM
};

// Indexed by layer index - 1. ASTM moves the quality line to "25" because its annotation
// layer takes "15".
inline constexpr ExchangeLayerKey ExchangeLayerKeys[ExchangeLayerCount] = {
    {"LayerBoundaryLine", "1", "1"},        {"LayerTurnPoints", "2", "2"},
    {"LayerCurvePoints", "3", "3"},         {"LayerNotches", "4", "4"},
    {"LayerGradeReferenceLine", "5", "5"},  {"LayerMirrorLine", "6", "6"},
    {"LayerGrainLine", "7", "7"},           {"LayerInternalLines", "8", "8"},
    {"LayerStripeReferenceLine", "9", "9"}, {"LayerPlaidReferenceLine", "10", "10"},
    {"LayerInternalCuts", "11", "11"},      {"LayerNCCode", "12", "12"},
    {"LayerDrillHoles", "13", "13"},        {"LayerSewLine", "14", "14"},
    {"LayerQualityLine", "15", "25"},       {"LayerTNotches", "80", "80"},
    {"LayerBoxNotches", "81", "81"},        {"LayerLNotches", "82", "82"},
    {"LayerUNotches", "83", "83"},          {"LayerValidationCurves", "84", "84"},
    {"LayerAnnotation", "25", "15"},
};

// Positions in an exchange drawing match within this distance (drawing units): texts on
// items, attributes on points, ends of reference lines.
constexpr double ExchangeTolerance = 0.001;
