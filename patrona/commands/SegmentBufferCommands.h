#pragma once
// The main window's commands of the contour segment buffer:
// - Copy segment (106): the selected stretch of the current piece's outline, or of its
//   selected internal contour, into the buffer (no undo step: the buffer is no part of
//   the design).
// - Segment buffer (108): the dialog that previews, reverses and mirrors the buffer.
// - With grading (621), with notches (622), with darts (689): what the pastes take along.
// - Paste as internal contour (575): a new internal contour, its first point on the
//   selection (range end, notch, internal element, dart) or on the piece's centre.
// - Paste notches (611): only the buffer's notches, grade point by grade point.
// - Paste into stretch (500, fitted; 144, keeping the segment's length): the selected
//   stretch replaced by the buffer.
// The place-segment tool (188) lays the buffer between two clicks (edittools).

constexpr int CopySegmentCommandId = 106;
constexpr int SegmentBufferDialogCommandId = 108;
constexpr int SegmentWithGradingCommandId = 621;
constexpr int SegmentWithNotchesCommandId = 622;
constexpr int SegmentWithDartsCommandId = 689;
constexpr int PasteSegmentAsContourCommandId = 575;
constexpr int PasteSegmentNotchesCommandId = 611;
constexpr int PasteSegmentFittedCommandId = 500;
constexpr int PasteSegmentKeepLengthCommandId = 144;

constexpr int PasteSegmentStepStringId = 60031;
constexpr int PasteSegmentNotchesStepStringId = 60104;

// Enabling and running by id; false for ids that are not these commands.
bool SegmentBufferCommandEnabled(int id);
bool SegmentBufferCommandChecked(int id);
// True when the command changed the buffer, its choices or a piece.
bool RunSegmentBufferCommand(int id);

namespace platform {
class CommandTable;
}
void AddSegmentBufferCommandRows(platform::CommandTable& table);
