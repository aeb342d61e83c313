#pragma once
// Creating, finding, changing and deleting the texts of the current piece (each change one
// undo step), the text dialog reached through a hook, and the geometry and settings the
// text tool uses: the frame dragged for a text, the frame of a piece's label block and the
// code of new texts.

#include <array>
#include <functional>
#include <string>

#include "misc/Point.h"

class CspText;
class Celement;

// What the text dialog shows and gives back.
struct CTextDialogValues {
    std::string text;
    double angle = 0.0;
    double height = 1.0;
    int code = 10001;
    int layer = -1;
    bool templatePiece = false;
};
struct CTextCommandHooks {
    // The modal text dialog; false on Cancel.
    std::function<bool(CTextDialogValues& values)> TextDialog;
    // The text tool's board services: the piece under a world point made current (false
    // when there is none), the snapping of a click to the piece's points and lines (false
    // when nothing is near), and the coordinate dialog that offsets a snapped point of a
    // new text or (label) of the label block (false on Cancel).
    std::function<bool(double x, double y)> ActivatePieceAt;
    std::function<bool(double& x, double& y)> SnapToPiece;
    std::function<bool(double& dx, double& dy, bool label)> CoordinateDialog;
};
CTextCommandHooks& TextCommandHooks();
void ResetTextCommandHooks();

// The current piece's text nearest to a world point, or null.
CspText* FindTextAt(double x, double y);
// A new text on the current piece at (x, y) in every size, selected; the texts' display
// bits are switched on for it. Null without a current piece.
CspText* CreateText(double x, double y, const std::string& text, double height, double angle, int code,
                    int layer);
// One undo step; a dragged text is moved by (dx, dy) in every size within it.
void UpdateText(CspText& text, const std::string& value, double height, double angle, int code, int layer,
                double dx = 0.0, double dy = 0.0);
void DeleteText(CspText& text);
// The dialog on an existing text: OK with a text changes it, OK without one deletes it,
// Cancel (or OK on the values it had) leaves it. True when the dialog was confirmed.
bool EditTextDialog(CspText& text);

// The text tool. A press on a text starts dragging it (the frame follows the mouse); the
// release, or a press elsewhere, runs the dialog step: a new text at the (snapped) point,
// or the dragged text changed, moved by the drag in every size, or deleted when its text
// is emptied. Mouse flags: Shift 4, Ctrl 8 (Ctrl: no snapping).
struct CTextToolState {
    CspText* movedText = nullptr;
    double startX = 0.0;
    double startY = 0.0;
    bool dragging = false;
    std::array<Cpoint_type, 4> frame{};
};
CTextToolState& TextToolState();
void ResetTextToolState();
// The point of a new text or label: unless Ctrl (8) is held, snapped to the piece and then
// offset in the coordinate dialog; false when that dialog was cancelled.
bool SnapTextToolPoint(double& x, double& y, unsigned flags);
// Returns true when the press started a drag.
bool TextToolPress(double x, double y, unsigned flags);
void TextToolRelease(double x, double y, unsigned flags);

// InternalTextMode: the code of new texts (default 10001), kept in the settings.
int InternalTextMode();
void SetInternalTextMode(int code);

// The frame dragged for a text: from the anchor along the text 0.6 h per character and
// one more, and 1.1 h down from it.
std::array<Cpoint_type, 4> TextFrame(const Cpoint_type& anchor, double angle, double height, int characters);
// The frame of a label block: centre, angle, half-length p along it, half-width q across.
std::array<Cpoint_type, 4> LabelFrame(const Cpoint_type& centre, double angle, double p, double q);
// Label block of n lines whose longest has L characters at height h: the half-length
// 0.6 h (L + 3) / 2 and the half-width (n + 0.2) h / 2.
void LabelBlockHalfSizes(int lines, int longest, double height, double& halfLength, double& halfWidth);
// A label angle as the dialog shows it, in degrees in [0, 360), and an entered angle in
// degrees as stored (radians of [0, 360]).
double LabelAngleShown(double radians);
double LabelAngleStored(double degrees);
