// Long runs step by step, and the saving of full markers: the view calls NestingStep again
// and again (pumping messages between) while a run is busy. With the automatic saving of
// full markers a finished nesting run saves the marker under a numbered name (shirt-1.dsp,
// shirt-2.dsp, ...), lowers the quantities still to place and nests again on an emptied
// marker. The same saving serves the "Save current Nesting" dialog (SAVE_UNPLACED).
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

// One step of the busy run; 0.
int NestingStep();

// Saves the current nesting (path: that file, else a numbered name of the marker's file or
// the backup path). -1 nothing placed or the save failed (the order then unchanged); 0
// saved and the marker emptied for more; 1 saved and every required piece placed.
int SaveNesting(const char* path);

// How many copies of the current marker the remaining quantities allow (at least 1); the
// completion (required, surplus, placed) is given out afterwards. With "save only nested"
// the quantities are lowered by it and the placed counts cleared.
int ComputeSaveRepeat(int* total, int* surplus, int* placed);
// The same count without changing any quantity.
int CountSaveRepeat();

// The numbered name of an automatic save: the file name part with "-n" appended.
std::string NumberedMarkerPath(const std::string& base, int number);

// The "Save current Nesting" dialog (template SAVE_UNPLACED): automatic 1 for Auto Save of
// Markers (68), 0 for Save Current Nesting (19). The dialog's result.
int SaveNestingDialog(platform::Window* owner, int automatic);

// After a nest that leaves copies of the order off a marker of defined length: how many,
// told to the marker maker in a box (a batch: a line of its message file), and a piece with
// copies left chosen in the bar when none is, so that Place All can take it on.
void ReportPiecesLeftOff();

// Writes the placed pieces into an NST export file; 1 when written.
int WriteNestingNst(const std::string& path);

}  // namespace laymor
