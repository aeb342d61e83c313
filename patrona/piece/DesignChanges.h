// What the design tells its views on the program's change channel (platform/changes.h):
// the kinds of change, heard by every bar, window and the board once the present work is
// done, in one pass.
#pragma once

#include <vector>

#include "platform/changes.h"
#include "platform/types.h"

enum DesignChangeKind : int {
    // The pieces (added, removed, renamed, reordered): the pieces list and the pieces bar.
    kDesignPiecesChanged = 101,
    // The pieces bar's cells drawn again (id 0), and the current piece chosen in the
    // pieces list as well (id 1).
    kDesignPiecesBarChanged,
    // One piece's cell of the pieces bar (id: the piece's index).
    kDesignPiecesBarCellChanged,
    // The sizes and their grading: the grade dialog's figures.
    kDesignGradingChanged,
    // The grade dialog's controls for the selection.
    kDesignGradeSelectionChanged,
    // The curves of the curve bar's grids.
    kDesignCurvesChanged,
    // The notches the notch window shows.
    kDesignNotchesChanged,
    // The whole board is to be painted again.
    kDesignBoardChanged,
    // Stretches of the board to paint again: the board takes them (TakeBoardAreas).
    kDesignBoardAreaChanged,
    // A pane of the status bar, its text or its width (id: the pane).
    kStatusPaneChanged,
    // The sizes' shapes under a graded nest on the board: the nest is laid out again.
    kDesignGradedNestChanged,
    // What the pieces on the board cover: the board's extent and scroll bars follow.
    kDesignBoardExtentChanged,
    // Another piece made current: the windows that show the current piece's fields (the
    // piece properties window) load them from it.
    kDesignCurrentPieceChanged,
};

inline void NoteDesignChanged(DesignChangeKind kind, int id = 0) { platform::Changes().Notify(kind, id); }

// A stretch of the board (device pixels) to paint again once the present work is done.
void NoteBoardAreaChanged(const platform::Rect& area);
// The stretches told since the board last took them.
std::vector<platform::Rect> TakeBoardAreas();
