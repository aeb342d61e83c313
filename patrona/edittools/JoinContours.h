#pragma once
// Two open internal contours of a piece joined end to end into one (the Move Internal
// tool's join), and the small dialog that confirms the join and says how the joint is
// finished.

class Celement;
class CspContour;
class Cspecial_list;

// Which ends meet: K the kept contour (p points), O the other (q points).
enum JoinType : int {
    JoinKeptLastOtherFirst = 0,   // K1 .. K(p-1), O1 .. Oq
    JoinKeptFirstOtherLast = 1,   // O1 .. Oq, K2 .. Kp
    JoinKeptLastOtherLast = 2,    // K1 .. K(p-1), Oq .. O1
    JoinKeptFirstOtherFirst = 3,  // Oq .. O1, K2 .. Kp
};

// The confirmation of a join: three check boxes; the third counts only with the second.
class CJoinContoursDlg {
public:
    enum : int { AlignBox = 1632, SmoothBox = 1591, ExtraPointsBox = 1634, Template = 24316 };
    // Opening: every box clear, the extra-points box disabled, the values 0.
    void OnInitDialog();
    // A click on a check box (the smooth box enables the extra-points box).
    void Toggle(int id);
    bool Checked(int id) const;
    bool Enabled(int id) const;
    void OnOK();
    // 1 for OK, 0 for Cancel; the join window.
    int DoModal();

    int align = 0;
    int smooth = 0;
    int extraPoints = 0;

private:
    bool m_align = false, m_smooth = false, m_extra = false;
};

// Joins `other` into `kept` by the type and deletes `other` from the piece. Notches of
// both stay on the joined contour; ends that meet again close it (clockwise); the equal
// segments naming `other` name `kept`.
void JoinInternalContours(CspContour* kept, CspContour* other, Celement* piece, int type);
