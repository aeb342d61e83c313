#pragma once
// Equal segments: sets of contour stretches (on pieces or their internal contours) that
// must stay equal in shape or in length. Members name their piece, contour and end
// points by object id; indices are caches that Resolve refreshes. The sets form one list
// per document, validated after every change of the pieces, coloured by name from
// velmora_equals.ini, and stored in designs and undo snapshots as one block.

#include <cstdint>
#include <cstdio>
#include <string>

class Ccont;
class Celement;
class CContourPoint;
class CUndoOp;
class Cspecial_list;

// The kinds; the letter is the one stored in designs.
enum EqualSegmentKind {
    EqualSegmentShapeOld = 0,         // 'N', any unknown kind
    EqualSegmentShape = 1,            // 'S'
    EqualSegmentBaseLength = 2,       // 'B'
    EqualSegmentBaseProportion = -2,  // 'P'
    EqualSegmentAllLengths = 3,       // 'L'
    EqualSegmentAllProportions = -3,  // 'R'
};
char EqualSegmentKindLetter(int kind);
int EqualSegmentKindFromLetter(int letter);
inline bool IsLengthKind(int kind) { return kind == 2 || kind == -2 || kind == 3 || kind == -3; }
inline bool IsProportionalKind(int kind) { return kind < 0; }

// PieceIndex values besides array indices.
constexpr int EqualMemberUnresolvable = -1;
constexpr int EqualMemberToResolve = -2;
constexpr int EqualMemberNew = -3;
// Names typed in the dialog and read from designs are at most this long.
constexpr int EqualSegmentNameLength = 15;

class CEqualSegment {
public:
    CEqualSegment() = default;
    // A member from the piece's selection (its marked first and last points), or from an
    // internal contour's selected range; appended after the last member of appendTo.
    CEqualSegment(Celement* piece, Cspecial_list* contour, int mirrored, int reversed, int anchorAtEnd,
                  double factor, CEqualSegment* appendTo);
    CEqualSegment(const CEqualSegment&) = delete;
    CEqualSegment& operator=(const CEqualSegment&) = delete;

    // A member from stored values, unresolved and unlinked.
    void Init(int pieceId, int contourId, int startPointId, int endPointId, int pointCount, int mirrored,
              int reversed, int anchorAtEnd, double factor);
    // Finds the piece, contour and points again and refreshes the cached indices; 0 when
    // the stretch is gone.
    int Resolve();
    // The piece, contour and indices of the stretch; 0 when not found.
    int Locate(Celement*& piece, Ccont*& contour, int& startIndex, int& endIndex) const;
    int LocateInPiece(Celement& piece, Ccont*& contour, int& startIndex, int& endIndex,
                      int* contourIndex = nullptr) const;
    void Write(FILE* file) const;

    CEqualSegment* Next = nullptr;
    CEqualSegment* Prev = nullptr;
    int PieceId = 0;
    int PieceIndex = EqualMemberUnresolvable;
    int ContourId = 0;
    int ContourIndex = 0;
    int Mirrored = 0;
    int Reversed = 0;
    int AnchorAtEnd = 0;
    int StartIndex = -1;
    int EndIndex = -1;
    int StartPointId = 0;
    int EndPointId = 0;
    int PointCount = 0;
    double Factor = -1.0;
};

class CEqualSegmentSet {
public:
    // An empty set appended to the document's list; its colour comes from the name.
    CEqualSegmentSet(const std::string& name, int kind);
    // A set whose head member is the piece's (or internal contour's) selected stretch.
    CEqualSegmentSet(const std::string& name, int kind, Celement* piece, Cspecial_list* contour);
    ~CEqualSegmentSet();
    CEqualSegmentSet(const CEqualSegmentSet&) = delete;
    CEqualSegmentSet& operator=(const CEqualSegmentSet&) = delete;

    // A member from the piece's (or internal contour's) selected stretch, made equal to
    // the set; 0 for no selected stretch or one that does not resolve.
    int AddMember(Celement* piece, Cspecial_list* contour, int mirrored, int reversed, int anchorAtEnd);
    void AppendMember(CEqualSegment* member);
    // Unlinks the member (the set no longer owns it).
    void UnlinkMember(CEqualSegment* member);
    int MemberCount() const;
    CEqualSegment* FindMember(int pieceIndex, int contourIndex, int startIndex, int endIndex) const;
    int Locate(const CEqualSegment& member, Celement*& piece, Ccont*& contour, int& startIndex,
               int& endIndex) const;
    int LocateInPiece(const CEqualSegment& member, Celement& piece, Ccont*& contour, int& startIndex,
                      int& endIndex) const;
    // The reference piece refilled from the head member's stretch.
    void RebuildReference();

    // Whether the located member equals the set (1 also when there is nothing to compare),
    // and making it equal: its shape carried over, or its stretch brought to the reference
    // length at the base size or at every size. A proportional member's Factor is
    // computed at its first comparison.
    int IsMemberEqual(CEqualSegment& member, Celement* piece, Ccont* contour, int startIndex, int endIndex);
    void ApplyToMember(CEqualSegment& member, Celement* piece, Ccont* contour, int startIndex, int endIndex);
    int IsPieceStretchEqual(CEqualSegment& member, Celement* piece, int startIndex, int endIndex);
    int IsContourStretchEqual(CEqualSegment& member, Ccont* contour, int startIndex, int endIndex);
    void TransferShape(CEqualSegment& member, Celement* piece, int startIndex, int endIndex);
    void TransferContourShape(CEqualSegment& member, Celement* piece, Ccont* contour, int startIndex,
                              int endIndex);
    // 0 when a part of the stretch could not be brought to its length (the user was told).
    int EqualizeBaseLength(CEqualSegment& member, Celement* piece, int startIndex, int endIndex,
                           bool proportional);
    int EqualizeContourBaseLength(CEqualSegment& member, Celement* piece, Ccont* contour, int startIndex,
                                  int endIndex, bool proportional);
    void EqualizeGradedLength(CEqualSegment& member, Celement* piece, int startIndex, int endIndex,
                              bool proportional);
    void EqualizeContourGradedLength(CEqualSegment& member, Ccont* contour, int startIndex, int endIndex,
                                     bool proportional);
    void Write(FILE* file) const;

    CEqualSegmentSet* Next = nullptr;
    CEqualSegmentSet* Prev = nullptr;
    Celement* Reference = nullptr;
    double ReferenceLength = -1.0;
    uint32_t Colour = 0;
    std::string Name;
    CEqualSegment* Members = nullptr;
    int Kind = EqualSegmentShape;

private:
    void AppendToList();
};

// The document's list and display switch.
CEqualSegmentSet*& EqualSegmentSets();
int& DrawEqualSegments();
// Null for an empty or taken name, a missing or template piece, or no selected stretch.
CEqualSegmentSet* CreateEqualSegmentSet(const std::string& name, int kind, Celement* piece,
                                        Cspecial_list* contour);
int DeleteEqualSegmentSet(CEqualSegmentSet* set);
void ClearEqualSegments();
// Drops members that no longer resolve and sets without a locatable head, marks the
// pieces that hold members, and (rebuild) refills every reference from its head.
void UpdateEqualSegments(int rebuild);
// Whether a piece takes part in the sets, and their snapshot in the open undo step.
bool ModelPieceHasEqualSegments(const Celement& piece);
void ModelSaveEqualSegmentsForUndo();
// A group copy (or cut-line piece) takes the members of its source; a rebuilt group passes
// its edits on to the other members; a cut drops the members holding a cut end.
void ModelJoinEqualSegments(Celement& copy, Celement& source, int mirrored);
void ModelUpdateEqualSegmentLengths(int pieceIndex, int flag);
void ModelLeaveEqualSegmentsAt(Celement& piece, CContourPoint& a, CContourPoint& b);
// After the point order of a piece of n points was reversed: its outline members turn
// round (saved for undo before the first change). The ModelHooks override where installed.
void ReverseEqualSegmentsOfPiece(Celement& piece, int pointCount);
void ModelReverseEqualSegments(Celement& piece, int pointCount);
// Members on internal contours of the source now name the target piece.
void RetargetEqualSegments(const Celement& sourcePiece, Celement& targetPiece);

// The reference piece filled from a stretch (mirrored and reversed as asked).
void CopyStretchToReference(Celement& reference, Ccont& source, int startIndex, int endIndex, int kind,
                            int mirrored, int reversed, bool withAttached);
// An attached object's span as seen from position t of a stretch of k points on a contour
// of n points: reduced into (-n, n), then moved once by n towards the stretch. Its other
// end lies inside the stretch when the result is in [-t, k - t).
int StretchRelativeSpan(int span, int n, int k, int t);
// The piece mirrored on the vertical axis; its point order reversed.
void MirrorPieceX(Celement& piece);
void ReversePiece(Celement& piece);

// Colours of set names in velmora_equals.ini, section Colors, keyed by the whole name.
uint32_t ReadEqualSegmentColour(const std::string& name);
void WriteEqualSegmentColour(uint32_t colour, const std::string& name);

// The design block (top-level tag 57).
void WriteEqualSegments(FILE* file);
void ReadEqualSegments(FILE* file, int resolveLater);
void MergeEqualSegments(FILE* file);
void SkipEqualSegments(FILE* file);
// One set record after its ':' byte: null for an empty name (its record is consumed).
CEqualSegmentSet* ReadEqualSegmentSet(FILE* file);
void SkipEqualSegmentSet(FILE* file);
// One member record after its ';' byte.
CEqualSegment* ReadEqualSegment(FILE* file);
void SkipEqualSegment(FILE* file);

// The undo record of the whole list, taken now.
CUndoOp* NewEqualSegmentsUndoOp();

// Mirrored pieces: the point facing `point` across the two halves of a mirror set.
int FindEqualSegmentPartner(const Celement& piece, const CContourPoint& point, CContourPoint*& partner);
// A fold point grades only along the line to its partner.
void ConstrainGradingToPartner(Celement& piece, CContourPoint& point);
