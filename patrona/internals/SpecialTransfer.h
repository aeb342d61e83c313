#pragma once
// Internal objects moved or copied between pieces, the base line rebuilt from a piece's
// grain line, and a reference grading taken off every internal object of a piece.

#include <memory>

class Celement;
class Cspecial_list;
class CPointPosition;
class CContourPath;

// Appends clones of the source chain after the target chain's last special (target may
// be null); keepIds makes a clone keep the stored ids of an internal contour and its
// points, of a button's point and of a base line's ends. The clones take the source's
// movie name. Returns the first clone (null when none).
Cspecial_list* CopySpecialChain(Cspecial_list* source, Cspecial_list* target, bool skipBaseLines,
                                bool skipDimensions, bool keepIds);
// As CopySpecialChain without base lines, except that an internal contour that meets an
// internal contour of the target (closed ones sharing two points, open ones end to end)
// is joined into it instead of being copied. Returns the first clone (null when none).
Cspecial_list* MergeSpecialChain(Cspecial_list* source, Cspecial_list* target);
// Joins an internal contour into the first internal contour of the piece that it meets;
// false when it meets none (the piece then takes a copy).
bool JoinInternalContourInto(Celement& piece, const Cspecial_list& contour);
// The piece's side: clones of the chain appended to the piece's specials (joined into its
// internal contours with join).
Cspecial_list* AddSpecialsToPiece(Celement& piece, Cspecial_list* chain, bool skipBaseLines,
                                  bool skipDimensions, bool keepIds, bool join = false);
// The copy added to the piece (null when the element could not be copied).
Cspecial_list* CopySpecialToPiece(const Cspecial_list& special, Celement& piece);
void MoveSpecialToPiece(Cspecial_list* special, Celement& target, Celement& source);
// After a piece was cut in two along the cut path: the base line is copied to the second
// piece, internal lines are split along the cut (a line wholly inside the second piece
// moves there), internal contours are split along the cut or go whole to the piece they
// lie in, and every other special whose anchor lies inside the second piece's base
// contour moves there.
void SplitSpecialsAfterCut(Celement& first, Celement& second, CContourPath* cut);
// A new ungraded base line from the piece's grain line (a zero-length grain line becomes
// (0, 0)-(100, 0)), laid across the piece and fitted inside every size; the grain line
// then follows the base line.
void RebuildBaseLine(Celement& piece);
// The base line RebuildBaseLine starts from: along the piece's grain line (a 100 cm line
// along x without one), in every size, not yet placed across the piece nor added to it.
std::unique_ptr<class CspBaseLine> MakeGrainBaseLine(const Celement& piece);
// An element put at the end of a piece's chain of internal elements, owned by the piece.
void AppendSpecialToPiece(Celement& piece, Cspecial_list* special);
// Takes the reference's steps off every graded position of the current piece's specials
// (x and/or y), in every size but the base.
void SubtractGradingFromSpecials(const CPointPosition& reference, bool xAxis, bool yAxis);
