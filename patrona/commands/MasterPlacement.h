#pragma once
// The offset page of the placement sheet: the new point as x/y offsets or distance and
// angle from one of five reference points, all kept consistent with one offset vector
// (new point minus master point).

#include <memory>
#include <string>

#include "patrona/commands/PreciseInput.h"

struct CPlacementSwitches {
    // The reference mode the offset page preselects next time.
    int PlacementReferenceMode = 0;
    // The drawing and moving tools skip their coordinate sheet unless Alt is held.
    int SkipCoordinateDialog = 0;
    // The drawing tools leave the dialog or bar of an object they have just made closed
    // unless Alt is held (the walk-pieces tool sets it while it runs). Not stored.
    int SkipNewObjectDialog = 0;
};
CPlacementSwitches& PlacementSwitches();
// A tool that has just made an object opens its dialog: Alt held, or the switch clear.
bool NewObjectDialogWanted();

// Modes: 0 the master point, 1 the world origin (absolute x/y), 2 the line's first point,
// 3 the clicked point, 4 the master point in a frame turned by the base angle.
class CPlacementOffsetPage {
public:
    static constexpr int ModeCount = 5;
    struct Values {
        double x = 0.0, y = 0.0, distance = 0.0, angle = 0.0;
    };
    // offset: new point minus master point; originOffset and firstOffset: the world origin
    // and the line's first point as offsets from the master point; mask: offered modes
    // (0x2 mode 0, 0x1 mode 1, 0x4 mode 2, 0x8 mode 3, 0x10 mode 4; 0 mode 0 alone).
    CPlacementOffsetPage(double offsetX, double offsetY, double originX, double originY, double firstX,
                         double firstY, double baseAngle, int mask);
    // Becoming active: every mode from the offset vector, then the preselected mode.
    void OnSetActive();
    int Mode() const { return m_mode; }
    void SelectMode(int mode);
    // The offset vector as another page of the sheet left it (the clicked point stays).
    void SetOffset(double x, double y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    int IsOffered(int mode) const;
    const Values& ValuesOf(int mode) const { return m_values[mode]; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    // A field of the current mode as typed: 461 x, 462 y, 463 distance (lengths), 464
    // angle (degrees). An unreadable text changes nothing and makes OK refuse.
    void SetFieldText(int field, const std::string& text);
    // 0 when OK may close; else the first unreadable field.
    int Validate() const { return m_badField; }
    // OK: remembers the reference mode by the sheet's rules; false while a field is
    // unreadable. checkBox: the state of the skip check box, < 0 when hidden.
    bool OnOK(int checkBox);

    static constexpr int XField = 461, YField = 462, DistanceField = 463, AngleField = 464;

private:
    void Reference(int mode, double& x, double& y) const;
    // Steps 2 to 4 of keeping the modes consistent; edited: the mode whose values the
    // user typed (-1 none).
    void FromOffset(int edited);
    void ApplyEdit();

    Values m_values[ModeCount];
    double m_offsetX, m_offsetY;
    double m_originX, m_originY, m_firstX, m_firstY, m_clickedX, m_clickedY;
    double m_baseAngle;
    int m_mask;
    int m_mode = 0;
    int m_badField = 0;
};

// The on-contour page: the new point on a contour near the click, at a distance along it
// or where the line from the master point meets it at an angle, at right angles, or
// touches it. The live point is master point + offset vector throughout.
class CPlacementOnContourPage {
public:
    enum Choice { ChoiceDistance, ChoiceAngle, ChoicePerpendicular, ChoiceTangent };
    // The contour stays the caller's.
    CPlacementOnContourPage(CContourPath& contour, double offsetX, double offsetY, double liveX, double liveY,
                            int hideAngleChoices);
    // Becoming active: measures the live point on the contour; the point does not move.
    void OnSetActive();
    // Chooses how the point is found and places it so.
    void SetChoice(int choice);
    // 467 from the start, 468 from the end (lengths), 470 and 471 fractions, 1482 the
    // angle against the contour's direction (degrees). Unreadable text changes nothing
    // and makes OK refuse.
    void SetFieldText(int field, const std::string& text);
    int Validate() const { return m_badField; }
    bool OnOK(int checkBox);

    double LiveX() const { return m_liveX; }
    double LiveY() const { return m_liveY; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    double Total() const { return m_total; }
    double Position() const { return m_position; }
    // Against the contour's normal, in radians.
    double Angle() const { return m_angle; }
    int Choice() const { return m_choice; }

private:
    void Refresh();
    void Apply(bool refresh);

    CContourPath& m_contour;
    double m_offsetX, m_offsetY, m_liveX, m_liveY;
    double m_masterX = 0.0, m_masterY = 0.0, m_startX = 0.0, m_startY = 0.0;
    double m_total = 0.0, m_position = 0.0, m_angle = 0.0, m_startAngle = 0.0;
    int m_flip = 0;
    int m_choice = ChoiceDistance;
    int m_hideAngles;
    int m_badField = 0;
};

// The normal page: distance and angle from the master point against the normal of the
// contour through it, as the distance-and-angle dialog of precise input shows them.
class CPlacementNormalPage {
public:
    // The master point is the negated origin offset.
    CPlacementNormalPage(CContourPath& contour, double offsetX, double offsetY, double originX,
                         double originY, double liveX, double liveY);
    // Becoming active: measures the live point against the master point's normals; false
    // when the contour has no direction there (the values are then left as they were).
    bool OnSetActive();
    // 1480 angle (degrees), 1481 distance: the point moves; an unreadable text moves
    // nothing and makes OK refuse.
    void SetFieldText(int field, const std::string& text);
    // The side radios change the shown angle, never the point.
    void ChooseSide(int side);
    int Validate() const;
    bool OnOK(int checkBox);
    const CDistanceAngleDlg& Values() const;
    double LiveX() const { return m_liveX; }
    double LiveY() const { return m_liveY; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }

private:
    CContourPath& m_contour;
    double m_offsetX, m_offsetY, m_masterX, m_masterY, m_liveX, m_liveY;
    double m_normal = 0.0;
    std::unique_ptr<CDistanceAngleDlg> m_values;
};

// Forgets a remembered reference mode above 1 (for sheets that offer modes 0 and 1 only).
void ResetPlacementReference();
void ResetMasterPlacement();
