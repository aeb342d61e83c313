#pragma once
// Copy internals (787) and Paste internals (789): the selected internal contours, texts,
// buttons, base lines and circles of the current piece copied into a buffer of the
// program (it outlives the design; a change of the size table lets it go), and pasted
// into the current piece, the same or another, where they keep their place relative to
// the piece's centre. A paste that
// would land every element on one of the same kind already there is moved by (0.3, -0.3)
// so that the copies show (Shift held: exactly on top). A pasted base line replaces the
// piece's own base line and sets its grain line.

class Celement;
namespace platform {
class CommandTable;
}

constexpr int CopyInternalsCommandId = 787;
constexpr int PasteInternalsCommandId = 789;
constexpr int PasteInternalsStepStringId = 60589;
constexpr double DuplicatePasteOffsetX = 0.3;
constexpr double DuplicatePasteOffsetY = -0.3;

// The buffer: a piece of its own outside the design, its one point the centre of the
// source piece's bounds at the copy, its internal elements the copies; null when empty.
Celement* InternalsBuffer();
void ClearInternalsBuffer();

bool CopyInternalsEnabled();
// True when the buffer was filled.
bool CopyInternals();
bool PasteInternalsEnabled();
// exactly: Shift held (no offset for a duplicate paste). True when the piece changed.
bool PasteInternals(bool exactly);

void AddInternalsCopyRows(platform::CommandTable& table);
