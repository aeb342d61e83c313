// The outside output programs (the output manager Tramor, the output control QMX):
// finding a running one by its window title and starting one. Tests replace the whole
// of it, so no test starts a program or depends on what runs on the desktop.
#pragma once
#include <memory>
#include <string>
#include <vector>

class COutputPrograms {
public:
    virtual ~COutputPrograms() = default;
    // The titles of the top-level windows of the desktop. Windows of other programs
    // are out of this suite's sight on Linux, so the default knows none.
    virtual std::vector<std::string> TopLevelWindowTitles() { return {}; }
    // Shows the window of that title minimised and brings it to the top.
    virtual void ShowMinimisedOnTop(const std::string& title) { (void)title; }
    // Starts argv[0] (a full path) with folder as its current folder; false when it
    // is missing or did not start.
    virtual bool Start(const std::vector<std::string>& argv, const std::string& folder, bool minimised);
};

// The programs in use; never null.
COutputPrograms& OutputPrograms();
// Replaces them (tests); null puts the default back.
void SetOutputPrograms(std::unique_ptr<COutputPrograms> programs);
