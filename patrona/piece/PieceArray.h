#pragma once
// The pieces of the design, in pieces-bar order. The array may end with one template
// piece, which every insertion keeps last. A piece's signed quantity says how many times
// it is cut and whether its copies are materialised as real pieces:
//   q >= 1   the piece stands for q pieces, no copies exist;
//   q <= -1  the piece heads a group of -q pieces: itself and the copies after it;
//   q == 0   the piece is a copy in the group of the nearest non-zero piece before it.

#include <cstddef>
#include <vector>

class Celement;

class CPieceArray {
public:
    CPieceArray() = default;
    CPieceArray(const CPieceArray&) = delete;
    CPieceArray& operator=(const CPieceArray&) = delete;
    // Owns its pieces.
    ~CPieceArray();

    Celement*& ElementAt(int index) { return pieces.at(static_cast<size_t>(index)); }
    Celement* GetAt(int index) const;
    // With the flag, the template piece (or an empty last slot) is not counted.
    int GetCount(int withoutTemplate = 0) const;
    int GetSize() const { return static_cast<int>(pieces.size()); }

    // Adds a piece in front of the template piece; returns its index.
    int AddPiece(Celement* piece);
    // Plain slot operations; ownership passes in and out with the pointer.
    void InsertAt(int index, Celement* piece);
    Celement* RemoveAt(int index);
    void DeleteAll();

    int IndexOfExact(const Celement* piece) const;
    // Also finds the owner of a linked piece.
    int IndexOf(const Celement* piece) const;
    Celement* FindById(int id) const;

    void UpdatePreviewPaths(int index);
    // Every contour's cached paths dropped, to be built again at their next read: each
    // piece's own, its internal contours', its linked pieces' and its seam partner's; the
    // pieces' bounds worked out again. For a change every path depends on (the curve
    // mode); the views are told.
    void InvalidateAllPaths();
    void RecalcAll(int flag);
    void ShowLinkedPieces(int index);
    void AddSizesToAll(int n);
    void ScalePiece(double xPercent, double yPercent, int index, int flag1, int flag2);
    int HasQuantities(int value) const;
    // The pieces on the board; with the flag the template piece is not counted.
    int GetOnBoardCount(int withoutTemplate) const;

private:
    std::vector<Celement*> pieces;
};

int GetCurrentPieceIndex();
void SetCurrentPieceIndex(int index);
// The current piece, null when there is none.
Celement* GetCurrentPiece();

// Quantity groups.
int FindPieceGroupHead(int index);
int FindNextPieceGroup(int index);
Celement* GetCurrentGroupHead();
void RebuildPieceGroup(int index, int flag);
void SyncPieceGroup(int index);
void InsertGroupCopy(int afterIndex, Celement* source, int mirror);
void AddGroupCopy(int index);
void RemoveGroupCopy(int index);
void DissolvePieceGroup(int index);
void DissolveAllPieceGroups();

// Pieces-bar ordinals: one cell per group, the template piece not counted.
int GetGroupOrdinal(int index);
int GetGroupCount();
int GetGroupHeadByOrdinal(int n);
