#pragma once
// The Join tool (mode 14): a press inside one piece, then inside another. The line between
// the presses picks the edge of each piece that it crosses; the second piece is turned and
// moved so that its edge lies on the first piece's edge, running the other way, and the two
// either stay separate or become one piece without their shared boundary. One undo step
// per join; none when nothing was joined.

#include "patrona/dialogs/InMemoryDialog.h"

class Celement;
class CContourPoint;

constexpr int ToolModeJoin = 14;
// The step after the first piece was picked (the rubber band follows the mouse).
constexpr int JoinFirstPicked = 10;

// The options asked before the pieces are touched: both boxes checked at first.
class CJoinOptionsDlg : public CInMemoryDialog {
public:
    enum : int { TemplateId = 181, RemoveSeamBox = 1509, AlignOnlyBox = 1511 };

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    int removeSeam = 1;
    int alignOnly = 1;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

// The press handler of the tool (board device coordinates).
void JoinToolClick(unsigned flags, int x, int y);

// The first edge of the piece (point 0 onwards, closing edge included) whose line crosses
// the segment (x1, y1)-(x2, y2) within both; the point that starts it and the crossing.
CContourPoint* FindCrossedEdge(Celement& piece, double x1, double y1, double x2, double y2, double& ix,
                               double& iy);
// Both pieces re-ordered so that their crossed edges become their closing edges; neither
// when only one of them has such an edge.
void OrientJoinEdges(int first, int second, double x1, double y1, double x2, double y2);
// The second piece turned about its last point and moved so that its last point lies on
// the first piece's first point: at the base size for every size, or size by size.
void AlignJoinPiece(int first, int second);
void AlignJoinPieceAtSize(int first, int second, int size);
void AlignJoinPiecePerSize(int first, int second);
// The second piece merged into the first along their shared boundary; the merged piece's
// index (an invalid pair changes nothing and answers the first index, capped).
int MergePieces(int first, int second);

// The attached objects of a point that is about to go handed to its neighbour.
void MoveAttachedChain(Celement& piece, CContourPoint* point, bool forward);
// The spans of the attached objects corrected after a piece was appended behind `junction`.
void FixAttachedSpansAfterAppend(Celement& piece, CContourPoint* junction);

void InstallJoinTool();
