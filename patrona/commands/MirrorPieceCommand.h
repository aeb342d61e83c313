#pragma once
// Flip and mirror of the current piece. Flip turns the piece (or its selected internal
// contours) over in place, left to right or upside down. Mirror piece: the current half
// piece and its mirror image across the line through two neighbouring selected points
// become one new symmetric piece, linked by EquSegmentMirror. Align sizes on a line turns
// and slides the sizes of a graded piece onto the base-size line through two selected
// grade points.

constexpr int FlipLeftRightCommandId = 8225;
constexpr int FlipUpsideDownCommandId = 8226;
constexpr int FlipLeftRightStepStringId = 60012;
constexpr int FlipUpsideDownStepStringId = 60011;
constexpr int AlignSizesCommandId = 790;
constexpr int AlignSizesStepStringId = 61425;

constexpr int MirrorPieceCommandId = 8229;
constexpr int MirrorPieceStepStringId = 60082;
// "The sizes do not lie on the mirror line: align them?" (OK/Cancel).
constexpr int MirrorAlignQuestionStringId = 61426;
// The new piece's seam allowance lies on the negative side: no equal-segment link.
constexpr int MirrorNegativeSeamStringId = 61421;
// The mirror line's two points lie on each other in a size (%s: the size's name).
constexpr int MirrorLineWithoutLengthStringId = 61427;
// The piece lies on both sides of the mirror line in a size (%s: the size's name).
constexpr int MirrorLineAcrossPieceStringId = 61438;

// Enabled with a current piece that has a mirror line.
bool MirrorPieceCommandEnabled();
// The command: true when a new piece was added.
bool RunMirrorPieceCommand();

// Flips the current piece, or its selected internal contours: mode 0 left to right, 1
// upside down. One undo step; false without a current piece.
bool RunFlipCommand(int mode);

class CContourPoint;
class Ccont;
// The two points that Align sizes on a line works on and the contour they belong to: the
// ends of the current piece's selected range, or, with no point of the piece selected,
// the ends of a selected internal contour's point range. False when there are none.
bool FindAlignSizesPoints(CContourPoint*& p, CContourPoint*& q, Ccont*& owner);
// Enabled on a piece before the template piece, with more than one size, when the two
// points differ, are grade points and lie more than the tolerance apart.
bool AlignSizesCommandEnabled();
// The command: true when the sizes were moved (one undo step); nothing when they already
// lie on the line.
bool RunAlignSizesCommand();

namespace platform {
class CommandTable;
}
void AddMirrorPieceRows(platform::CommandTable& table);
