#pragma once
// Hover information: while the display bit 0x4 is on, the board follows the mouse. The
// contour point, notch, dart or axis, internal element or guide nearest the cursor is
// drawn again in the highlight colour, and a small bubble beside it lists the data of it
// that the user chose to see (BubbleInfoFlags, canvas/BubbleInfo.h). A measuring aid: it
// never changes the design.

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class CAttachedObject;
class CBuble;
class CContourPoint;
class Ccont;
class Celement;
class Cmatper;
class Cnotch;
class CspButton;
class CspContour;
class Cspecial_list;
class CBoardGuide;
namespace platform {
class DC;
}

// What the mouse is over. One record of the board (HoverTarget()) keeps what is
// highlighted and the bubble shown; every mouse move fills a fresh local one to compare
// with it.
struct HoverState {
    HoverState();
    ~HoverState();
    HoverState(const HoverState&) = delete;
    HoverState& operator=(const HoverState&) = delete;

    // Forgets the object (piece, point, notch, internal element, attached object,
    // internal contour, both indices, the position); highlight flag, bubble and guide stay.
    void ClearTarget();

    int highlightDrawn = 0;
    Celement* piece = nullptr;
    // The base-size position of the point (or of the notch's base point) when stored.
    double x = 0.0, y = 0.0;
    // Point index in the piece contour or in the internal contour.
    int index = -1;
    int notchIndex = -1;
    // The contour point, or the internal contour's point that holds a hovered notch.
    CContourPoint* point = nullptr;
    Cnotch* notch = nullptr;
    Cspecial_list* internalObject = nullptr;
    CAttachedObject* attached = nullptr;
    // Set when a point of an internal contour is hovered.
    CspContour* internalContour = nullptr;
    // The bubble on the screen (global record only).
    std::unique_ptr<CBuble> bubble;
    int guideIndex = -1;
};
// The board's record; ResetHover makes it fresh (the bubble goes).
HoverState& HoverTarget();

// The mouse-move entry (force 0, no context) and the repaint entry (force 1, the paint's
// context); the caller checks the display bit.
void TrackHover(int x, int y, int force, platform::DC* dc);
// After a paint of the board: the highlight again at the last cursor position, when the
// display bit is on and the mouse has moved over the board.
void TrackHoverAfterPaint(platform::DC& dc);
// Fills the record with what lies nearest (world x, y), within the pick distance r.
void FindHoverTarget(HoverState& record, double r, double x, double y);
// The global record's objects still exist where they were stored.
bool IsHoverTargetValid();

bool HoverTargetChanged(const HoverState& record);
bool HoverTargetEmpty(const HoverState& record);
// A new bubble when the target changed, none when nothing is hovered.
void UpdateHoverBubble(HoverState& record, platform::Point cursor);
void ShowHoverBubble(HoverState& record, int x, int y);

// The lines of a bubble and the board point its pointer touches; no lines: no bubble.
struct CHoverBubbleText {
    platform::Point at;
    std::vector<std::string> lines;
};
CHoverBubbleText PointBubbleText(const CContourPoint& point, int number, Celement* piece,
                                 CspContour* contour);
CHoverBubbleText ButtonBubbleText(const CspButton& button);
CHoverBubbleText NotchBubbleText(const Cnotch& notch);
CHoverBubbleText DartBubbleText(const Cmatper& dart, Celement* piece);
CHoverBubbleText GuideBubbleText(const CBoardGuide& guide, int x, int y);
// The same as bubble windows on the board; null without a line.
std::unique_ptr<CBuble> MakePointBubble(const CContourPoint& point, int number, Celement* piece,
                                        CspContour* contour);
std::unique_ptr<CBuble> MakeButtonBubble(const CspButton& button);
std::unique_ptr<CBuble> MakeNotchBubble(const Cnotch& notch);
std::unique_ptr<CBuble> MakeDartBubble(const Cmatper& dart, Celement* piece);
std::unique_ptr<CBuble> MakeGuideBubble(const CBoardGuide& guide, int x, int y);

// Texts of the code digits of notches, buttons and darts; empty for a digit without one.
std::string LoadOperationKindText(int kind);
std::string LoadStopModeText(int mode);
std::string LoadCutTimeText(int time);
std::string LoadNotchModeText(int mode);

// Draws the target in the highlight colour (erase 0), or takes it off the board again
// (erase 1: its area is painted anew). dc null: the board window's own context.
void DrawHoverHighlight(CContourPoint* point, Cnotch* notch, CAttachedObject* attached,
                        Cspecial_list* internal, Celement* piece, int pointNumber, CspContour* contour,
                        platform::DC* dc, int erase);

// The signed depth of a dart: from the middle of its two legs' ends to the dart point,
// negative when the point lies left of the way from start to end.
double GetDartDepth(Celement& piece, const Cmatper& dart);
// The point whose chain holds the object; null when none does.
CContourPoint* FindPointHoldingAttached(const CAttachedObject& object, const Ccont& contour);

// The tie-break of a click that found several kinds of objects: clears the flags of the
// candidates that lose. The point (when not null) always stays; on equal distances the
// point beats the notch, the notch the attached object, that the internal element.
void ResolvePickCandidates(int& internalFlag, const CContourPoint* point, int& attachedFlag, int& notchFlag,
                           double pointDistance, double internalDistance, double attachedDistance,
                           double notchDistance);

// No target, no bubble, no cursor seen (the state reset).
void ResetHover();
