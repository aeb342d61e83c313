#pragma once
// Points at piece intersections (command 129): where the current piece's outline crosses
// the outline of another piece on the board, the user walks through the crossings one by
// one and at each can put a contour point into the current piece, the other piece or both.

#include "patrona/dialogs/InMemoryDialog.h"

#include <vector>

class CPathIntersection;
namespace platform {
class CommandTable;
}
class CContourPoint;
class Celement;

constexpr int IntersectionPointsCommandId = 129;
constexpr int IntersectionPointsStepStringId = 60025;
// The piece meets no other piece on the board.
constexpr int NoPieceIntersectionStringId = 28832;

// One other piece at a time: the crossings with it (bound to the starting points of the
// crossed segments), the current one marked on the board.
class CIntersectionPointsDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 194;
    enum : int {
        InsertIntoCurrentCheck = 1150,
        InsertIntoOtherCheck = 1151,
        InsertButton = 146,
        SkipButton = 1152,
    };

    // The chain stays the caller's.
    CIntersectionPointsDlg(CPathIntersection* crossings, Celement& current, Celement& other,
                           platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // The points put in so far, into the current piece and into the other.
    int InsertedIntoCurrent() const { return m_insertedA; }
    int InsertedIntoOther() const { return m_insertedB; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    // Marks the record, enables Skip while another follows; closes after the last.
    void ShowCrossing(CPathIntersection* record);
    void UpdateInsertButton();
    CPathIntersection* m_record = nullptr;
    Celement* m_a = nullptr;
    Celement* m_b = nullptr;
    int m_insertedA = 0;
    int m_insertedB = 0;
    // The points put into each piece, so that a later crossing of the same segment goes
    // after them.
    std::vector<CContourPoint*> m_intoA, m_intoB;
};

// The crossing point put into the piece after the start of the crossed segment, the
// notches of the segment kept on their places; null when it cannot be inserted (no
// segment, or a point already stands there).
CContourPoint* InsertCrossingPoint(Celement& piece, CContourPoint* after, double x, double y);
// 0 without a current piece; else runs the dialog for every other piece on the board
// that the current piece crosses and returns 1; *inserted counts the points put in.
int IntersectWithPieces(int* inserted = nullptr);
// Enabled with two or more pieces on the board.
bool IntersectionPointsEnabled();
void AddIntersectionPointsRow(platform::CommandTable& table);
