#pragma once
// The seam allowance builder: the entry points that build, rebuild, bring up to date, swap
// and delete the cut-line piece of a piece. Every edit ends with ReseamPiece on the
// pieces it changed.

class Celement;

// flags < 0: AutoReseamFlags. Bit 1 rebuilds (unless KeepSeam, or with force); bit 2 alone
// only brings the cut-line piece's notches up to date. Nothing for a guarded piece.
// True when it rebuilt the cut-line piece and ended with the piece's recalculation in the
// board's view as it is now: a recalculation with recompute right after it, with nothing
// changed, would find the same bounds.
bool ReseamPiece(Celement* piece, int flags, int force);
// The rebuild steps without any flag check (true as for ReseamPiece).
bool BuildSeamPiece(Celement* piece);
// What every edit ends with: ReseamPiece(piece, -1, 0), which follows the automatic
// re-seam setting.
bool ReseamAfterEdit(Celement& piece);
void UpdateSeamPieceNotches(Celement* piece, int force);
// A fresh, linked copy of the piece to become its cut-line piece (the old one goes); null
// when the piece has no seam width. The old cut-line piece's saved copy is handed out.
Celement* CreateSeamPieceCopy(Celement& piece, int& notchesDeleted, Celement*& savedCopy, int invalidate,
                              int i1, int i2);
void OffsetSeamPiece(Celement* seamPiece, Celement& piece, int notchesDeleted);
void LinkSeamPiece(Celement& piece, Celement& seamPiece, int recalc, Celement* savedCopy);
// The cut-line piece of the piece at index takes its place in the piece array.
void SwapPieceWithSeamPiece(int index);
int PieceHasSeamWidths(const Celement& piece);
