// Styles read from design files, from the pattern program's clipboard block and from the
// style blocks of marker files: the style entry with its sizes, and one piece record per
// piece and size with its outline, arcs, internals, holes, net outline, components and
// cut path.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// How seamed pieces are kept: the cutting contour, the sewing contour, both (the smaller
// inside the larger), the smaller or the larger.
enum SeamChoice : int {
    SeamCuttingOnly = 0,
    SeamSewingOnly = 1,
    SeamBoth = 2,
    SeamInternalOnly = 3,
    SeamExternalOnly = 4,
};

inline constexpr int kHoleTableSize = 100;

// What one style read keeps between its records.
struct StyleReadValues {
    // The holes arrays of the pieces read so far, by hole group.
    std::array<HoleBlock*, kHoleTableSize> holeTable{};
    int framePresent = 0;
    double frame[4] = {};
    // The material file may be taken from the style (until one was).
    bool mayTakeMaterialFile = false;
};

StyleReadValues& StyleRead();

// The seam choice stored in the settings (section "Finder", "Seam"; 2 by default).
int DefaultSeamChoice();

// A design file read as a style. A file that is no regular file, empty, cut short, holds a
// number beyond the reader limit or more than its end record and closing byte adds nothing.
int ReadStyleFile(const char* path, int seamChoice, int applyBuffers);
// Why the last ReadStyleFile gave 0 (as LastMarkerReadProblem); empty after a success.
const std::string& LastStyleReadProblem();
// Takes back the pieces and styles a read added past the counts.
void DropStyleRead(int piecesBefore, int stylesBefore);
int ReadStyleFromStream(std::FILE* file, int seamChoice, int applyBuffers);
int ReadStyleStream(std::FILE* file, int mode, int styleBase, int matchBase, int seamChoice);
int ReadStylePieceRecord(std::FILE* file, int mode, int styleBase, int matchBase, int isSeamContour,
                         int seamChoice, int intoRemovedList);

// Record readers of a piece record; each returns 0 when its record fails the piece.
int ReadComponents(std::FILE* file, PieceRecord* record);
int ReadArcSection(std::FILE* file, ArcSection& section);
int ReadNetOutlineRecord(std::FILE* file, int tag, PieceRecord* record, int& netArcRoom);

// Reads one cut-path node (start, count, tool) into a chain: the first fills the head.
void ReadCutSegment(std::FILE* file, CutSegment& head, CutSegment*& last, bool& first);

// The ends of a record's cut-path nodes as coordinates, to find them again on an outline
// whose points were renumbered.
struct CutChainEnd {
    bool forward = true;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
std::vector<CutChainEnd> SaveCutChainEnds(const PieceRecord* record);
void RestoreCutChainEnds(const std::vector<CutChainEnd>& ends, PieceRecord* record);

// Keeps a seam contour beside the record stored last in its table by the seam choice.
void StoreSeamContour(PieceRecord* seam, int seamChoice, bool intoRemovedList);

// Post-processing of a piece the read added to the piece table.
void FinishReadPiece(PieceRecord* piece, int mode);

// Frees a record that a read made and drops it from the hole table.
void FreeReadRecord(PieceRecord*& record);

}  // namespace laymor
