#pragma once
// The merge command of the main window (command 133): another design file is read into
// the open one, its sizes matched with the open design's first (SizeMatching.h). The
// file dialog, the design-file reader and the program's windows are reached through
// MergeDesignHooks(); while the reader is not installed the command is disabled.

#include <functional>
#include <string>

struct CSizeMatchLists;

constexpr int MergeDesignCommand = 133;
constexpr int MergeDesignTitleStringId = 28806;

struct CMergeDesignHooks {
    // The file dialog in its open mode (title given); an empty answer means none chosen.
    std::function<std::string(const std::string& title)> SelectDesignFile;
    // Reads the size names, counts and base indices of both sets of a design file into
    // the incoming lists; false when the file cannot be read.
    std::function<bool(const std::string& path, CSizeMatchLists& lists)> ReadDesignSizeNames;
    // Reads the file's pieces into the design as a merge: 0 when read, else the reader's
    // code (1: the file could not be opened).
    std::function<int(const std::string& path, bool identicalSizes)> ReadDesignForMerge;
    // Closes a modeless window of a main-window command when it is open.
    std::function<void(int command)> CloseCommandWindow;
    // The closing steps: the open design's file lock taken again, the rule library the
    // design names opened in its bar, the snapping limit of large designs re-evaluated.
    std::function<void()> RelockDesignFile;
    std::function<void(const std::string& path)> OpenRuleLibrary;
    std::function<std::string()> DesignRuleLibraryPath;
    std::function<void()> UpdateSnapLimit;
    std::function<void(bool wait)> WaitCursor;
};
CMergeDesignHooks& MergeDesignHooks();
void ResetMergeDesign();

// Command 133 and its update rule (a piece in the design and a reader installed).
void OnMergeDesign();
bool CanMergeDesign();
