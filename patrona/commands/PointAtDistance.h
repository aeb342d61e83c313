#pragma once
// Command 123, point at distance: one notch at a measured distance along the contour from
// the selected point or from the notch this command placed last (so repeated runs make a
// chain of notches), or one contour point at a distance along the contour or at an x/y
// offset from the selected point.

#include <functional>

class Ccont;
class CContourPoint;
class Cnotch;

// The choices of the dialog; its window reads and writes these values.
class CPointAtDistanceDlg {
public:
    // The notch radio forces the walk along the contour and hides the offset choice.
    void ChooseNotch();
    void ChoosePoint();
    void ChooseAlongContour() { AlongContour = true; }
    // Ignored while a notch is chosen.
    void ChooseOffset();
    bool OffsetChoiceShown() const { return !Notch; }
    bool SecondFieldShown() const { return !AlongContour; }

    bool Notch = false;
    bool AlongContour = true;
    double First = 0.0;   // the distance along the contour, or the x offset (cm)
    double Second = 0.0;  // the y offset (cm)
};

// A notch the distance along the contour (backwards when negative) from the point, with
// the current notch settings; a notch landing on another one is kept only when the user
// says Yes. Null when none was placed.
Cnotch* AddNotchAtDistance(Ccont& contour, CContourPoint* point, double distance);
// The notch of command 123 on the current piece: from the selected point of its selected
// internal contour (continuing from the notch placed there last), else from its first
// selected point, else beyond its selected notch. Null when there is no start.
Cnotch* PlaceNotchAtDistance(double distance);

bool OnUpdatePointAtDistance();
void OnPointAtDistance();
