// Stand-ins for the recognition passes built on another branch; removed when it is merged.
#include "import/pipeline/ImportContour.h"

// Gives the recognition passes empty bodies, so that RecognizePieceItems can call them in its
// fixed order while the calls themselves leave the contour, the item table and the context as
// Collect and SelectPieceTexts left them.
void NotchesFromShortPolylines(ImportContext&, ImportContour&, double, int) {}
void NotchesFromLines(ImportContext&, ImportContour&, double, int) {}
void ChainTouchingLines(ImportContext&, ImportContour&) {}
void NotchesOnInternalItems(ImportContext&, ImportContour&, double) {}
void CirclesFromQuarterArcs(ImportContext&, ImportContour&) {}
void MergeDuplicatePoints(ImportContext&, ImportContour&, double) {}
void SelectBaseLine(ImportContext&, ImportContour&) {}
void OutlineSlitNotches(ImportContext&, ImportContour&, double) {}
void OutlineBoxAndUNotches(ImportContext&, ImportContour&, double) {}
void OutlineVAndSlitNotches(ImportContext&, ImportContour&, double) {}
