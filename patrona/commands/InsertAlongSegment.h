#pragma once
// Command 604, insert along segment: a number of notches, buttons, short lines or contour
// points distributed along the selected part of the current piece's outline, or of its
// selected internal contour, at a fixed spacing from the start or dividing the length
// equally, as one undo step.

#include <functional>
#include <string>

class Celement;
class CContourPoint;
class CspContour;

// What command 604 inserts (SegmentInsertType).
enum SegmentInsertType : int {
    InsertNothing = 0,
    InsertNotches = 1,
    InsertButtons = 2,
    InsertLines = 3,
    InsertContourPoints = 4,
    InsertCurvePoints = 5,
};

// The operation kind given to the new notches, buttons and lines.
enum OperationKind : int {
    OperationCut = 0,
    OperationDraw = 1,
    OperationDrill = 2,
    OperationAuxDrill = 3,
    OperationPunch = 4,
    OperationSew = 6,
    OperationQuality = 8,
    OperationNone = 9,
};

// The choices of the insertion dialog and the rules between them; its window reads and
// writes these values.
class CInsertAlongSegmentDlg {
public:
    CInsertAlongSegmentDlg(int onContour, int dartInRange, int rangeMode);

    // A new object type: lines after drill or auxiliary drill, and buttons after quality
    // or sew, go back to draw.
    void ChooseType(int type);
    void ChooseKind(int kind) { Kind = kind; }
    // The count as typed; OK refuses while it cannot be read (curve points need none).
    void SetCountText(const std::string& text);
    // Whether OK may close the dialog.
    bool CanClose() const;
    // The fields that the window enables for the current type.
    bool SkipDartsEnabled() const { return DartInRange != 0; }
    bool SpacingEnabled() const { return !DivideEqually && Type != InsertCurvePoints; }
    bool LengthEnabled() const { return Type != InsertContourPoints && Type != InsertCurvePoints; }
    bool AngleEnabled() const { return Type == InsertNotches || Type == InsertLines; }
    bool CountEnabled() const { return Type != InsertCurvePoints; }
    bool LineDirectionEnabled() const { return Type == InsertLines; }
    // The operation kinds the current type can take.
    bool KindEnabled(int kind) const;

    int OnContour;
    int DartInRange;
    int RangeMode;
    int Kind = OperationDraw;
    int SkipDarts;
    int DivideEqually;
    int Forward = 1;
    int ReverseLine = 0;
    double Distance = 0.0;
    double Length = 0.0;
    double Angle = 0.0;  // radians
    int Count = 2;
    int Type;

private:
    bool m_countReadable = true;
};

struct CInsertAlongParams {
    int count = 2;
    int type = InsertNotches;
    int forward = 1;
    double distance = 0.0;
    int divideEqually = 0;
    int reverseLine = 0;
    double length = 1.0;
    double angle = 0.0;
    int skipDarts = 0;
    int kind = OperationDraw;
};

// The worker on the piece's outline from `from` to `to` (null from: the whole outline
// from its first point; from == to: once round from it). The number of objects made.
int InsertAlongContour(Celement& piece, CContourPoint* from, CContourPoint* to,
                       const CInsertAlongParams& params);
// The worker on an internal contour over its own selection; buttons and lines go to the
// piece.
int InsertAlongInternalContour(CspContour& contour, const CInsertAlongParams& params, Celement& piece);

// Command 604 and its update entry.
void OnInsertAlongSegment();
bool OnUpdateInsertAlongSegment();
