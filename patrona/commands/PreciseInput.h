#pragma once
// Precise input while drafting: the next draft point by a distance and an angle against
// the contour under the last point (command 606), on the contour under the cursor where
// the line from the last point meets it at an angle or touches it (607), or by a
// position along the contour under the cursor (608). The point goes to the running tool as a left press
// through the dispatcher, with the exact world point attached, so nothing depends on
// warping the system cursor.

#include <string>

class CContourPath;

// An angle difference brought into -pi..pi by one turn at most.
double NormaliseAngle(double a);
// A plain number filling the whole text (blanks after it allowed); false leaves value.
bool ReadPlainNumber(const std::string& text, double& value);

// Where a world point lies along a path: its length and the distance from its start.
struct CPathPosition {
    double total = 0.0;
    double position = 0.0;
};
CPathPosition ContourPathPosition(CContourPath& path, double x, double y);

// The normals (right-hand side of travel) of the two sides of a contour at the point
// nearest (x, y): n1 before it, n2 after it; a missing side takes the other's; false
// when neither side has a direction.
bool ContourNormalsAt(CContourPath& path, double x, double y, double& n1, double& n2);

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
    // Another side rewrites the angle field from the held angle.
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

// The angle-against-the-contour dialog's values: the angle of the line from the last
// point against the contour's normal at the point sought, or a tangent.
class CContourAngleDlg {
public:
    explicit CContourAngleDlg(double angle);
    // The field shows the angle against the contour's direction (angle + 90 degrees).
    double ShownDegrees() const;
    void SetAngleText(const std::string& degrees);
    // The three buttons: meet the contour at the typed angle, touch it, or meet it at
    // right angles. False (and nothing chosen) while the field cannot be read.
    bool UseAngle();
    bool Tangent();
    bool Perpendicular();
    int Validate() const { return m_badAngle ? AngleField : 0; }
    double Angle() const { return m_angle; }
    // 0 meet at the angle, 1 touch.
    int Mode() const { return m_mode; }

    static constexpr int AngleField = 1482;

private:
    bool Close(int mode);
    double m_angle;
    int m_mode = 0;
    int m_flip = 0;
    int m_badAngle = 0;
};

// The angle at distance s of the line from a fixed point against the contour's normal
// there, kept within a quarter turn of `centre`, with its rate of change along the
// contour and the contour point; 0 when the contour has no direction there.
int GetContourLineAngle(CContourPath& path, double fx, double fy, double lo, double hi, double centre,
                        double s, double& angle, double& slope, double& px, double& py);
// The contour point within [lo, hi] where the line from the fixed point meets the
// contour at the target angle (mode 0) or touches it (mode 1), searched from distance
// s0; 1 with the point in out x, out y.
int FindContourPointByAngle(CContourPath& path, double fx, double fy, double lo, double hi, double s0,
                            double startAngle, double startX, double startY, int mode, double target,
                            double& outX, double& outY);

enum PreciseInputCommandId {
    PreciseCmdDistanceAngle = 606,
    PreciseCmdContourAngle = 607,
    PreciseCmdPositionAlong = 608,
};

// Runs a precise-input command at the board point the mouse is over (client pixels);
// false when the id is none of them. A command whose conditions do not hold does nothing.
// Its dialog refuses OK while a field cannot be read; a search that finds no such point
// says so in a message.
bool RunPreciseInputCommand(int command, int deviceX, int deviceY);
// Hands a world point to the running tool as a left press there.
void HandPointToTool(double x, double y);
