#pragma once
// Taking pieces off the board, deciding what becomes of their seam partners, and
// exchanging the current piece with its seam partner.

// Answers to the seam-partner question.
constexpr int TakeOffDiscardPartner = 6;
constexpr int TakeOffPartnerReplaces = 7;
constexpr int TakeOffPartnerSeparate = 3;

// Caller's answer code: 0 no question and no seam-partner handling, 1 ask, 2 discard,
// 3 the partner replaces the piece, 4 the partner becomes a piece of its own. With
// allPieces every piece on the board goes, starting with the current one. 1 on success.
int TakePieceOffBoard(int index, int code, int allPieces, int keepCurrent);
// The current piece (its quantity group's head) and its seam partner change places.
int ExchangePieceWithSeamPartner(int keepCentre);
// The seam partner takes the piece's place in the equal-segment and equal-point sets:
// its references (and its linked piece's), suspended by negated ids, become active.
class Celement;
void SeamPartnerTakesOver(Celement& piece, Celement& partner);
// Repaints what shows a piece outside the board (its pieces-bar cell).
void InvalidatePieceBarCell(int index);
