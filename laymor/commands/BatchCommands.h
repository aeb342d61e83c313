// The commands of batch runs, CAD import and the settings the program keeps: Start,
// Continue and Stop Batch and Batch Messages, File > Import and Export, Rotate, AutoNesting Setup and
// Preferences. Their dialogs live in the program's shell, reached through BatchSlots.
#pragma once

#include <functional>
#include <span>

#include "laymor/commands/MarkerCommands.h"
#include "platform/ui.h"

namespace laymor {

struct BatchCommandHooks {
    // The BATCH dialog (continue: Continue Batch) and the run it starts.
    std::function<int(platform::Window* owner, int continueMode)> BatchDialog;
    // Batch Messages: the BATCHCHECK dialog on the message file.
    std::function<int(platform::Window* owner)> BatchMessages;
    // File > Import: the import dialog and the files it chose.
    std::function<int(platform::Window* owner)> ImportCadFiles;
    // File > Export: the export dialog and the file it names.
    std::function<int(platform::Window* owner)> ExportCadFile;
    std::function<int(platform::Window* owner)> Rotate;
    std::function<int(platform::Window* owner)> AutoNestSetup;
    std::function<int(platform::Window* owner)> Preferences;
};
BatchCommandHooks& BatchCommandSlots();

int CmdStartBatch(const CommandCall& call);
int CmdContinueBatch(const CommandCall& call);
int CmdBatchMessageList(const CommandCall& call);
int CmdImportCad(const CommandCall& call);
int CmdExportCad(const CommandCall& call);
int CmdRotate(const CommandCall& call);
int CmdAutoNestSetup(const CommandCall& call);
int CmdPreferences(const CommandCall& call);

}  // namespace laymor
