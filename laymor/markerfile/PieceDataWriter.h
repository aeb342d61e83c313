// The writers of a piece record's parts as style data: outline points, arc sections,
// internal objects (with internal contours and their own internals), the net outline,
// composite components, placements and cut chains. They write through the marker
// stream's writers, so the stream must be in wide-int and double mode before them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct PieceWriteOptions {
    // The marker save dialog's choice of the older file format: arc sections carry their
    // straight flag, and internal contours carry no internals of their own.
    bool olderFormat = false;
    // Set while a contour's internals are written: contours inside them write none of
    // their own.
    bool writingContour = false;
    // While a marker is saved: each piece's position among the pieces of the file, which
    // components name (without it, the position in the piece table).
    const std::unordered_map<const PieceRecord*, int>* filePositions = nullptr;
};

PieceWriteOptions& PieceWriting();

// A tag and its payload: an Int, a Real or a String.
void WriteTaggedInt(int tag, std::int32_t value, std::FILE* file);
void WriteTaggedReal(int tag, double value, std::FILE* file);
void WriteTaggedString(int tag, const char* text, std::FILE* file);

void WriteCutChain(const CutSegment* node, int tag, std::FILE* file);
void WritePointList(const PieceRecord* record, int tag, std::FILE* file);
void WriteArcSections(const PieceRecord* record, std::FILE* file);
void WritePieceInternals(const PieceRecord* record, std::FILE* file);
void WriteInternalObject(std::FILE* file, InternalObject& object);
void WriteNetOutline(const PieceRecord* record, std::FILE* file);
void WriteComponents(const PieceRecord* record, std::FILE* file);
void WritePlacement(const PlacementTransform& transform, std::FILE* file);

// A whole piece record as style data under the tag (DesignTagPiece, StyleTagRemovedPiece): its
// fields, outline, arcs, internals, net outline, components and cut path, then 0. The
// style index is written as given; holeGroup and holeSlot place a hole below the piece
// written before it. Holes of the record follow it as records of their own.
void WriteStylePieceRecord(const PieceRecord* record, int tag, int styleIndex, std::FILE* file);

}  // namespace laymor
