#pragma once
// The angle dialog: an angle in degrees, and in its second form the chord a segment's end
// travels when the segment turns by that angle about its start; the two fields follow
// each other. Four buttons give 90, -90, 0 and 180 at once.

#include <string>

#include "lumdialogs/ShownNumbers.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/InMemoryDialog.h"

class CAngleChordDlg : public CInMemoryDialog {
public:
    enum : int {
        AngleEdit = 464,
        ChordEdit = 1530,
        ChordLabel = 463,
        Button90 = 1506,
        ButtonMinus90 = 1507,
        Button0 = 1508,
        Button180 = 1509,
    };

    // The angle-only form.
    CAngleChordDlg(const std::string& title, double degrees, platform::Window* parent);
    // The form with the chord of the segment from (x1, y1) to (x2, y2).
    CAngleChordDlg(double x1, double y1, double x2, double y2, platform::Window* parent,
                   const std::string& title, double degrees);

    double Angle() const { return m_angle; }
    double Chord() const { return m_chord; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    double SegmentLength() const;
    void OnAngleChanged();
    void OnChordChanged();
    void EnableOk(bool on);

    std::string m_title;
    double m_angle = 0.0;
    double m_chord = 0.0;
    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
    int m_mode = 0;
    int m_armed = 0;
    // The angle written for a typed chord (rounded to a tenth): while the field keeps its
    // text, OK takes the angle the chord gives.
    CShownNumbers m_chordAngle;
};

// An angle in degrees brought into -180 .. 180.
double AngleIntoHalfTurns(double degrees);
