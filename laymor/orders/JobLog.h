// The job log: one text entry per saved marker solution (its file, date, length, width,
// efficiency, spread, the sizes and pieces of every style). The same entry, written into
// a buffer, is the summary block at the head of every marker file, which the nesting
// queue and the finder read.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace laymor {

struct JobLogHooks {
    // The tally lines ("-J", "-I", "-V") of the internals of the placed pieces: darts,
    // pleats, drawn, cut and drilled internals, notches by kind. Empty: none written.
    std::function<std::string()> TallyLines;
};

JobLogHooks& JobLogSlots();

// Trims the text; an empty text becomes the number in brackets when the number is 0 or
// more; blanks, tabs and line ends inside become '_' (readers split lines at blanks).
std::string NormalizeLogToken(const std::string& text, int number);

// One entry for the current marker saved under markerPath ('!' with details, '?'
// without): what WriteJobLogEntry writes into a file.
std::string FormatJobLogEntry(const std::string& markerPath, bool details);

// Writes one entry into an open file; 1 when it was written.
int WriteJobLogEntry(std::FILE* file, const char* markerPath, int details);

// Appends (or writes afresh) one entry to the log file: the given path, else the setting
// "LOGFile" of the program's section, else "job.log". 0 when the file cannot be opened
// (with message 10334 unless nesting runs or nothing is placed). Given problem, a run
// with nobody at the screen gets no box: a log that cannot be opened or written leaves
// its path and why there.
int WriteJobLog(const char* logPath, int append, const char* markerPath, int details,
                std::string* problem = nullptr);

}  // namespace laymor
