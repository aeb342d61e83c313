#pragma once
// Small commands on the current piece or on all pieces: the layer sections of a contour,
// moving every piece so that a chosen point becomes the origin, making the selected point
// the start point, rebuilding the base line and switching the fold flags.

namespace platform {
class CommandTable;
}
class Ccont;

constexpr int LayerSectionsCommandId = 616;
constexpr int MoveToOriginCommandId = 8296;
constexpr int StartPointCommandId = 175;
constexpr int RebuildBaseLineCommandId = 122;
constexpr int FoldCommandId = 8255;

constexpr int LayerSectionsStepStringId = 60400;
constexpr int LayerSectionsInternalTitleStringId = 60419;
constexpr int StartPointStepStringId = 60023;
constexpr int RebuildBaseLineStepStringId = 60024;
// The piece is folded but carries no annotation saying where.
constexpr int FoldWithoutAnnotationStringId = 28753;
constexpr int FoldedFlags = 202;

// Command 616: the sections of the selected internal contour, else of the piece outline,
// edited in the cut-contour dialog; one undo step when the sections changed (none for
// the template piece). False when nothing changed.
bool RunLayerSectionsCommand();
// The reference of command 8296 at the base size: the anchor of the current piece's first
// selected internal element, else its last selected point while some point is selected.
bool MoveToOriginReference(double& x, double& y);
// Command 8296: every piece on the board moves so that the reference lies at (0, 0).
bool RunMoveToOriginCommand();
// Command 175 and its enabling.
bool StartPointCommandEnabled();
bool RunStartPointCommand();
// Command 122: a new base line; a label the old one crossed goes to its middle.
bool RunRebuildBaseLineCommand();
// Command 8255: the current piece folded (flags 202) or not (0).
bool RunFoldCommand();

void AddPieceUtilityRows(platform::CommandTable& table);
