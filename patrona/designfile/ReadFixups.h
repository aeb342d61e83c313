#pragma once
// The work the design reader does on the pieces it read: the records of pieces written
// one record per size gathered into one piece with its grading, and the per-piece and
// design-wide fix-ups after the last record (sizes, grade points, darts, quantity
// groups, size names).

#include <map>
#include <memory>
#include <utility>
#include <vector>

class Celement;
class Ccont;
class Cnotch;

// What one record of a size gives a notch (read into the base size's slot).
struct CSizeRecordNotch {
    int id = 0;
    int mode = 0;
    double distance = 0.0;
    double baseX = 0.0, baseY = 0.0;
    double endX = 0.0, endY = 0.0;
};

// A run of a record's positions that belong together: its outline points (kind -1), its
// darts' points (kind -2), or one internal element's (its kind and code).
struct CSizeRecordGroup {
    int kind = 0;
    int code = 0;
    size_t first = 0, count = 0;
};

// Base positions and notch values of every record, per piece (by record index) and size,
// while a design written one record per size is read. Notches are those of the piece's
// contour and of its internal contours, in contour and point order.
struct CSizeRecords {
    struct Piece {
        Celement* piece = nullptr;  // the piece in the array (its first record)
        int firstSize = -1;         // the size of that record
        std::map<int, std::vector<std::pair<double, double>>> sizes;
        std::map<int, std::vector<CSizeRecordNotch>> notches;
        // The number of the record's own outline points (the first of its positions), by size.
        std::map<int, int> outlinePoints;
        // The record's positions by what they belong to, by size.
        std::map<int, std::vector<CSizeRecordGroup>> groups;
        // The further records kept whole by size (an exchange drawing's, whose sample size
        // alone carries the piece's notches, points and texts).
        std::map<int, std::unique_ptr<Celement>> whole;
    };
    std::map<int, Piece> pieces;
};

// Notes a record that became a piece of the array.
void NoteSizeRecordPiece(CSizeRecords& records, Celement& piece, int index, int size);
// One further size of a piece already read: its positions are kept for that size.
// Nonzero when merged (the caller deletes the record piece).
int MergeSizeRecord(CSizeRecords& records, const Celement& record, int index, int size);
// Keeps a merged record whole (see CSizeRecords::Piece::whole).
void KeepWholeSizeRecord(CSizeRecords& records, std::unique_ptr<Celement> record, int index, int size);
// A piece whose record of the base size was kept whole takes that record's place: the piece
// of an exchange drawing is its sample size's block, whichever block came first.
void TakeBaseSizeRecords(CSizeRecords& records);
// The positions kept per size become the pieces' grading (relative steps from the base
// size), and the notch values kept per size their notches' values at every size (a size
// without a record, or whose record lacks the notch, takes the base size's record).
// Pieces without records of other sizes keep their base values.
void NormalizeDesignGrading(const CSizeRecords& records);
// Which point of a size's outline `record` answers each point of the piece's outline `piece`
// (-1: none), matched by where the points lie about their outline's middle and which way the
// outline runs into and out of them, in the outline's order (closed outlines from any start).
std::vector<int> MatchOutlinePoints(const std::vector<std::pair<double, double>>& piece,
                                    const std::vector<std::pair<double, double>>& record, bool closed);
// Per-piece fix-ups of the pieces first..last, then quantity groups.
void FixUpReadPieces(int first, int last);
// Empty size names named, repeated names made unique (case-insensitively).
void NameReadSizes();
// Makes every non-curve point a grade point (only the first with the setting
// AllNonCurvePointsGrade 0); a piece without one gets its first point.
void ApplyAllNonCurvePointsGrade(Celement& piece);
// The three points that replace the arc of radius r from (x1, y1) to (x2, y2): on the
// circle at 1/6, 1/2 and 5/6 of the angle (the sign of r picks the side of the chord
// the centre lies on), or on the chord when the radius cannot span it.
void ArcToPoints(double r, double x1, double y1, double x2, double y2, double out[3][2]);
// The centre of that arc's circle, for a radius that spans the chord (2|r| at least the
// chord, which is not empty).
void ArcCentre(double r, double x1, double y1, double x2, double y2, double& cx, double& cy);
// Attribute codes of older files (ten-thousands digit 0) in today's form: notches by
// their hundreds digit (3 and 4 become 8, 1 and 2 become 9, with cut time 1 or 3; other
// digits get cut time `otherCutTime`); codes that are not old come back unchanged.
int UpgradeAttributeCode(int code, int otherCutTime);
// Old attribute codes of the piece's notches and internal elements upgraded; closed
// internal contours stored with their first point repeated at the end lose that point.
void FixInternalContoursAfterRead(Celement& piece);

// Nonzero while a stream converted by the CAD import is read: 1, or 2 when the converted file
// was an AAMA drawing.
int& ImportReadMode();

// Hangs a notch read at a size on its point of the contour (the piece, or an internal
// contour): the point of the index, or, for a notch given by its geometry only (an index
// below 0, as the CAD import writes them), the start point of the segment nearest its base
// point, with its distance and angle from that place. 0 when the index names no point or the
// contour has no segment.
int PlaceReadNotch(Ccont& contour, std::unique_ptr<Cnotch> notch, int size, int pointIndex);
