#pragma once
// Two outline operations on the range of the current piece (its selected point S to its
// selection end P): fullness slashes the piece at P and turns both halves about S in
// opposite directions, opening a wedge there; fold in folds the outline between S and P
// inward about the line S-P and keeps the folded part as an internal contour.

#include <string>

class Celement;
class CContourPoint;

// The fullness fold's state, fresh again on the program's reset.
struct CFullnessFoldState {
    // The two opening widths (chords) kept between runs of the fullness dialog.
    double FullnessChord1 = 0.0;
    double FullnessChord2 = 0.0;
};
CFullnessFoldState& FullnessFoldState();

// The fullness dialog: two chords or two angles over the radius S-P, each pair kept in
// step with the other.
class CFullnessDlg {
public:
    enum : int { Template = 129, Chord1 = 1013, Angle1 = 1014, Chord2 = 1036, Angle2 = 1038 };
    explicit CFullnessDlg(double radius) : m_radius(radius) {}
    // The chords from FullnessChord1, FullnessChord2 (0 where longer than the diameter) and
    // their angles written into the four fields.
    void OnInitDialog();
    // A field's text changed: a chord recomputes its angle, an angle its chord.
    void SetText(int id, const std::string& text);
    const std::string& Text(int id) const;
    double Angle1Degrees() const { return m_angle[0]; }
    double Angle2Degrees() const { return m_angle[1]; }
    // OK: 0 when both chords read (stored in FullnessChord1, FullnessChord2), else the id of
    // the first field that cannot be read (the dialog stays open with the focus there).
    int OnOK();
    // 1 OK, 0 cancelled: the fullness window.
    int DoModal();

private:
    void ChordChanged(int which);
    void AngleChanged(int which);
    double m_radius;
    double m_angle[2] = {0.0, 0.0};
    std::string m_text[4];  // chord 1, angle 1, chord 2, angle 2
};

// The dialog on the current piece's range and the spread: 1 when the piece was spread.
int RunFullness(int dartForm);
void FullnessSpread(Celement& piece, CContourPoint* p, CContourPoint* s, double chord1, double chord2,
                    double d, int dartForm);
// Folds the current piece's range in (about the bisector of S and P while ToolAltHeld);
// 1 when folded, 0 when nothing was done.
int FoldIn();

// The point range tools' fullness and fold-in operations.
void InstallFullnessFold();
