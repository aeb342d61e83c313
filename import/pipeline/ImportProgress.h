#pragma once
// Progress and cancellation of an import. There is no progress window: every long loop
// calls CheckImportProgress, and a user who holds Escape is shown what has been done so
// far and asked whether to stop. IsImportCancelled is the cheap test of every loop.

#include <cstdint>
#include <functional>
#include <string>

#include "import/pipeline/ImportContext.h"

// String ids of import_res used here.
constexpr int IdsImportStopQuestion = 14;
constexpr int IdsImportReadingLine = 16;
constexpr int IdsImportJoiningLine = 17;
constexpr int IdsImportRecognitionLine = 18;

int IsImportCancelled(const ImportContext& ctx);
void CheckImportProgress(ImportContext& ctx);

// The state of the Escape key at this moment (held down or not). The program's start-up
// installs the window system's key-state query; an empty function reads as not held.
void SetImportEscapeKeySource(std::function<bool()> source);
// Milliseconds of a steady clock: the timing of the stages.
uint32_t ImportTickCount();

// A warning of the import: a task-modal box with the import's caption, not shown when the
// caller asked for a quiet run.
void ShowImportWarning(const ImportContext& ctx, const std::string& text);
