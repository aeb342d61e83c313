#pragma once
// Precise input while drafting: the next draft point by a distance and an angle against
// the contour under the last point (command 606), or by a position along the contour
// under the cursor (command 608). The point goes to the running tool as a left press
// through the dispatcher, with the exact world point attached, so nothing depends on
// warping the system cursor.

#include <functional>
#include <string>

class CContourPath;

// Where a world point lies along a path: its length and the distance from its start.
struct CPathPosition {
    double total = 0.0;
    double position = 0.0;
};
CPathPosition ContourPathPosition(CContourPath& path, double x, double y);

// The outline (base size) of the on-board piece nearest a world point within the snap
// tolerance; owned by the piece; null when none is near.
CContourPath* FindNearestPath(double x, double y);

// The values of the distance-and-angle dialog. Angles in radians against the first
// side's normal; at a corner the user may see them against the second side's normal.
class CDistanceAngleDlg {
public:
    CDistanceAngleDlg(double angle, double distance, double cornerDifference, int side);
    // What the angle field shows, in radians, against the chosen side.
    double ShownAngle() const { return m_angle; }
    double Distance() const { return m_distance; }
    int Side() const { return m_side; }
    // 0 when the side choice is offered (a corner).
    int SideChoiceDisabled() const;
    // The fields as typed; a text that cannot be read is remembered so that OK refuses.
    void SetAngleText(const std::string& degrees);
    void SetDistanceText(const std::string& length);
    void ChooseSide(int side);
    // 0 when OK may close; else the id of the first field that cannot be read.
    int Validate() const;
    // The angle handed back: against the first side's normal, in any direction.
    double ResultAngle() const;

    static constexpr int AngleField = 1480;
    static constexpr int DistanceField = 1481;

private:
    double m_angle = 0.0;
    double m_distance = 1.0;
    double m_cornerDifference = 0.0;
    int m_side = 1;
    int m_flip = 0;
    int m_badAngle = 0;
    int m_badDistance = 0;
};

// The position-along-a-contour dialog's values (distance from either end or fraction).
class CContourPositionDlg {
public:
    CContourPositionDlg(double total, double position);
    double Total() const { return m_total; }
    double Position() const { return m_position; }
    // A field as typed (467 from the start, 468 from the end as lengths; 470 and 471 the
    // fractions); a text that cannot be read leaves the position and makes OK refuse.
    void SetFieldText(int field, const std::string& text);
    int Validate() const;

    static constexpr int FromStartField = 467;
    static constexpr int FromEndField = 468;
    static constexpr int FractionFromStartField = 470;
    static constexpr int FractionFromEndField = 471;

private:
    double m_total;
    double m_position;
    int m_badField = 0;
};

struct CPreciseInputHooks {
    // The modal dialogs: true on OK with the dialog's values final. OK is refused while
    // Validate() names a field (the dialog puts the focus there); a dialog that closes
    // with an unreadable field anyway places no point.
    std::function<bool(CDistanceAngleDlg& dialog)> DistanceAngle;
    std::function<bool(CContourPositionDlg& dialog)> ContourPosition;
};
CPreciseInputHooks& PreciseInputHooks();

enum PreciseInputCommandId {
    PreciseCmdDistanceAngle = 606,
    PreciseCmdPositionAlong = 608,
};

// Runs a precise-input command at the board point the mouse is over (client pixels);
// false when the id is none of them. A command whose conditions do not hold does nothing.
bool RunPreciseInputCommand(int command, int deviceX, int deviceY);
// Hands a world point to the running tool as a left press there.
void HandPointToTool(double x, double y);

void ResetPreciseInput();
