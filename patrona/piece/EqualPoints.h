#pragma once
// Equal points: sets of points of one piece that stand on one spot in every size (a
// grade point of the outline or of its cut-line piece, grade points of internal
// contours, buttons). Members name their points by position id; the cached position,
// index and contour are refreshed by resolving. A set of a piece that is out of play
// (off the board, or a saved copy) is suspended: its piece id is negated.

#include <cstdio>
#include <vector>

class Ccont;
class Celement;
class CPointPosition;
class CUndoOp;

enum EqualPointKind {
    EqualPointUnknown = 0,   // 'U'
    EqualPointContour = 1,   // 'E': the outline or the cut-line piece's outline
    EqualPointInternal = 2,  // 'I': an internal contour
    EqualPointButton = 3,    // 'B'
};

class CEqualPoint {
public:
    CEqualPoint* Next = nullptr;
    CEqualPoint* Prev = nullptr;
    int Kind = EqualPointUnknown;
    int OwnerId = 0;
    int PointId = 0;
    int Index = -1;
    CPointPosition* Position = nullptr;
    Ccont* Contour = nullptr;
};

class CEqualPointSet {
public:
    CEqualPointSet() = default;
    ~CEqualPointSet();
    CEqualPointSet(const CEqualPointSet&) = delete;
    CEqualPointSet& operator=(const CEqualPointSet&) = delete;

    // A member for the position, placed by kind (outline first, then buttons, then
    // internal contours); the position is marked and marked as changed. Returns 1.
    int AddMember(CPointPosition* position, int kind, Ccont* contour, int ownerId, int index);
    // Appends a member as it comes (reading).
    void AppendMember(CEqualPoint* member);
    void UnlinkMember(CEqualPoint* member);
    int MemberCount() const;
    bool IsSuspended() const { return PieceId < 0; }

    CEqualPointSet* Next = nullptr;
    CEqualPointSet* Prev = nullptr;
    int PieceIndex = -1;
    int PieceId = 0;
    CEqualPoint* Members = nullptr;
};

CEqualPointSet*& EqualPointSets();
// Links a set after `after` (null: at the head) or unlinks it.
void LinkEqualPointSet(CEqualPointSet* set, CEqualPointSet* after);
void UnlinkEqualPointSet(CEqualPointSet* set);
// Unlinks the set, unmarks its members' positions and deletes it.
void DeleteEqualPointSet(CEqualPointSet* set);
void FreeEqualPointSets();

// A set of the points at (x, y) (base size): the first matching outline grade point (or
// the cut-line piece's; null cutLinePiece: the piece's own), the buttons there and one
// grade point per internal contour; marked points only with includeMarked.
CEqualPointSet* CreateEqualPointSet(int pieceIndex, Celement* piece, double x, double y,
                                    CEqualPointSet* after, int includeMarked, Celement* cutLinePiece);
// 1 when more than one member resolved against the piece.
int ResolveEqualPointSet(CEqualPointSet& set, Celement& piece);
void ResolveAllEqualPoints();
// Each set's piece index found again from its piece id, a suspended set's too (-1 for no
// piece of the array): a merge renumbers only the sets read with the incoming pieces, told
// from the sets already there by the index.
void IndexEqualPointSets();
int EqualPointSetsEqual(const CEqualPointSet* a, const CEqualPointSet* b);
// Removes duplicates, members that do not resolve and sets left with fewer than two.
void ValidateEqualPoints(int unused = 0);

// Upkeep by piece operations; a given cut-line piece replaces the piece's own.
int PieceHasEqualPoints(const Celement* piece, const Celement* cutLinePiece = nullptr);
void DeleteEqualPointsOfPiece(const Celement* piece, const Celement* cutLinePiece = nullptr);
void ToggleEqualPointsOfPiece(const Celement* piece, const Celement* cutLinePiece = nullptr);
void RetargetEqualPoints(int oldPieceId, int newPieceId);
void CopyEqualPoints(Celement* source, Celement* target, Celement* targetCutLinePiece);
// mode 0 shifts; 4 mirrors top to bottom, any other mirrors left to right about the
// source's first point. Null offsets: the target's first point minus the source's.
void ShiftCopyEqualPoints(Celement* source, Celement* target, int pieceIndex, const double* dx,
                          const double* dy, int mode);
// The spots of a piece's sets (removed with `remove`), to be made again on the two halves
// of a cut piece.
struct CEqualPointPositions {
    CEqualPointPositions(const Celement& piece, int remove);
    std::vector<double> X, Y;
    int Count() const { return static_cast<int>(X.size()); }
};
void RecreateEqualPoints(const CEqualPointPositions& positions, int indexA, Celement* pieceA, int indexB,
                         Celement* pieceB);
void UnmarkContourPoints(Ccont& contour);

// The design block (tag 'j'); every set is written, suspended ones too.
void WriteEqualPoints(FILE* file);
void ReadEqualPoints(FILE* file);
void ReadMoreEqualPoints(FILE* file);
void SkipEqualPoints(FILE* file);
// One set record after its 'k' byte (null for piece id 0), one member after its 'l'.
CEqualPointSet* ReadEqualPointSet(FILE* file);
CEqualPoint* ReadEqualPoint(FILE* file);

// The undo record of the whole list, taken now.
CUndoOp* NewEqualPointsUndoOp();

// What the piece model runs: the ModelHooks override where one is installed, else the
// sets here. Joining gives a copy the source's sets: suspended for a saved copy (index
// below 0), active for a copy at that index of the piece array.
bool ModelPieceHasEqualPoints(const Celement& piece);
void ModelSaveEqualPointsForUndo();
void ModelLeaveEqualPoints(Celement& piece);
void ModelJoinEqualPoints(Celement& copy, const Celement& source, int index);
void ModelValidateEqualPoints();

// Enforcement after an edit: the changed member of each set of the piece passes its
// positions in every size to the others; returns 1 when anything moved.
int EnforceEqualPoints(int pieceIndex);
int EqualPointPositionsDiffer(const CPointPosition& a, const CPointPosition& b);
void CopyEqualPointGrading(CEqualPoint& member, const CPointPosition& source);
