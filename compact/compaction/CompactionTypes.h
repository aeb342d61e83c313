#pragma once
// The values a compaction run shares with its caller and between its parts: the
// progress block handed to the caller's callback, the result codes and the
// relation of a linear-program row.

#include <cstdint>

// The block a report hands to the callback: the callback may read progress and
// writes a result code into stopCode to end the run.
struct CompactionProgress {
    int32_t progress = 0;
    int32_t reserved = 0;
    int32_t stopCode = 0;
};

// The callback's return value is ignored; only stopCode counts.
using CompactionCallback = int32_t (*)(CompactionProgress*);

enum CompactionResult : int32_t {
    CompactionFinished = 0,
    CompactionOverlaps = 1,
    CompactionLoopsLimit = 2,
    CompactionConverged = 3,
    CompactionTimeLimit = 4,
    CompactionUserStop = 5,
    CompactionFailure = 6,
    CompactionNoProgress = 7,
    CompactionNoMemory = 8,
};

enum ConstraintKind : int32_t { LessOrEqual = 0, MoreOrEqual = 1, Equal = 2 };
