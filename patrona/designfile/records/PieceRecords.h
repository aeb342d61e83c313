#pragma once
// Piece records of a design stream: one pattern piece as tag 4, its piece-level records
// (descriptive fields, grain line, contour points, notches, internal elements and the
// grading block) and tag 0. The first form writes one record per size; the second
// form one record per piece with its grading block.

#include <cstdio>
#include <vector>

#include "patrona/designfile/records/PointRecords.h"

class Celement;

constexpr double PieceRecordVersionWritten = 8.4;
// The version of the last piece record read (tag 111); 0 at each open of a design file.
double& PieceRecordVersion();

// The notches on the piece's own points, and its internal elements, counted (what a
// record's element count holds).
int NotchCount(const Celement& piece);
int SpecialCount(const Celement& piece);

// The notch records of the piece's own points at a size, in point order (the first form
// leaves out a notch that repeats an earlier one).
void WritePieceNotches(const Celement& piece, int size, int secondSetSize, int secondForm, FILE* file);

// The descriptive records (template flag through the help movie).
void WritePieceHeader(const Celement& piece, FILE* file, int swapped, int linked, int secondForm);
// The points of a piece that carry notches (in point order) and their notches counted,
// gathered once for the records of all its sizes.
struct CNotchedPoints {
    std::vector<int> points;
    int notches = 0;
    void Gather(const Celement& piece);
};
// Room that the first form's records reuse from one piece to the next: the positions at
// every size of the piece and of its linked piece, and their notched points.
struct CPieceRecordScratch {
    CContourSizePositions first;
    CContourSizePositions second;
    CPointRecordStencils firstStencils;
    CPointRecordStencils secondStencils;
    CNotchedPoints firstNotched;
    CNotchedPoints secondNotched;
};
// One piece: a record for every size (first form) or one record (second form). The
// record's size index is secondSetIndex x SizeCount + size. Without scratch the piece
// takes room of its own.
void WritePieceRecords(Celement& piece, int index, FILE* file, int secondSetIndex, int secondForm,
                       int secondSetSize, int secondSetBase, CPieceRecordScratch* scratch = nullptr);
// Reads one piece record, from the byte after its tag 4 through its tag 0, into a new
// piece handed to the caller (owned by it) with the index and size index the record
// carries (-1 when absent). 0, with nothing handed over, when the record fails: the
// data ends inside it, a sub-record fails, the piece has fewer than 3 points, or another
// number of point records than its point count record (tag 8) declared.
// secondSection: the record stands in a second section (stored ids are kept, and a
// quantity of 0 stays 0).
// Linked data of other writers, for one top-level read: a record with a positive link
// mode (tag 60) reports its kind (tag 70); a record with a negative link mode and kind 3
// or 4 is no piece but outline data of the last piece of kind 0 or 1: each segment of
// its outline (closing the loop) becomes an internal line, or an arc where the segment's
// start point carries a radius that spans it.
struct CLinkedData {
    Celement* lastOfKind[2] = {nullptr, nullptr};  // kept by the caller
    int reportedKind = -1;                         // out: the record's kind, positive link mode
    bool taken = false;                            // out: the record went into a piece of lastOfKind
};
// linked: the outline data of a taken record goes into its piece (1 is returned, no
// piece handed over). companion: the piece whose record this one follows as its linked
// piece; its internal elements' grading may stand in this record's positions block.
int ReadPieceRecords(FILE* file, int baseIndex, Celement*& result, int& index, int& sizeIndex,
                     int secondSection = 0, CLinkedData* linked = nullptr, Celement* companion = nullptr);

// The pieces of a scope (0 and 2 all, 1 the current piece's group, 3 those on the board,
// 4 the selected ones) as a first section: tag 36, its length, one record per size of
// every piece with a quantity (copies of a materialised group are left out).
void WritePieces(FILE* file, int scope);
// The pieces of a scope as a second section: tag 56, its end offset, one record of every
// piece (copies included, the trailing template piece left out), tag 0.
void WritePieceSection8(FILE* file, int scope);
