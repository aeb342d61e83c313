#pragma once
// The pieces of an import built straight into a document of the shared data model (datrix),
// beside the design stream, for a caller that works on such documents (the made-to-measure
// program). The caller creates the record, calls CAllData::CreateObjects on its document,
// puts the record's address into ImportContext::modelTarget before switch_read and owns and
// frees it afterwards; a null target (or one without a document) builds nothing.
//
// Every written piece leaves one new CElement in the document's piece array, its value 1
// set to 1, with an "External Contour" (object type 200, closed) of the outline's points
// and an "Internal Contour" (type 220) for every internal polyline and for every closed
// contour inside the outline (a hole or cut-out, a round one with its points). A run that fails or is
// cancelled takes the pieces it built out again, as it leaves no stream behind.
//
// The import library carries its own copy of datrix and keeps it private (the library
// exports none of its symbols); the objects of the caller's document are made through the
// document's own factories, so they are the caller's classes.

class CAllData;
class CContour;
class CElement;
class CGeometry;
class CPointType;
struct ImportContext;

struct ImportModelTarget {
    ImportContext* context = nullptr;  // the run that fills it (switch_read sets it)
    CAllData* data = nullptr;          // the caller's document
    CElement* piece = nullptr;         // the piece being written; null before the first
    CContour* outline = nullptr;       // that piece's outer contour; null before the first

    // A new empty piece at the end of the document with its closed "External Contour",
    // kept in piece and outline; 1, or 0 when the document takes no piece.
    int StartPiece();
    // A copy of the point (a CPointInfo) appended to the outline; null without an outline.
    CPointType* AddOutlinePoint(CGeometry* point);
};

// The number of pieces in the target's document; -1 without a target or document.
int ModelTargetPieceCount(const ImportModelTarget* target);
// Takes the pieces after the first `count` out of the target's document and destroys them
// (a failed run's); piece and outline become null when they were among them.
void DropModelTargetPieces(ImportModelTarget* target, int count);
