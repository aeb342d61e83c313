// "Check Solution" (command 84): the bundle figures of one size of a style against its
// order, flashing the pieces of complete or incomplete bundles, overlaps, and the
// "Splicing table" of the marker.
#pragma once

#include "platform/ui.h"

namespace laymor {

enum CheckSolutionItem : int {
    IdcCheckStyle = 4153,
    IdcCheckSize = 4154,
    IdcCheckOrdered = 4163,
    IdcCheckComplete = 4161,
    IdcCheckPlies = 4192,
    IdcCheckPerBundle = 4164,
    IdcCheckIncomplete = 4160,
    IdcCheckFlashComplete = 4162,
    IdcCheckFlashIncomplete = 4159,
    IdcCheckIntersections = 4158,
    IdcCheckSplicing = 4165,
    IdcSpliceList = 4439,
    IdcSpliceMin = 4443,
    IdcSpliceMax = 4442,
    IdcSpliceGroup = 4441,
    IdcSpliceRecalc = 4444,
    IdcSplicePrint = 4438,
};

// Selects and flashes the placed pieces of the size whose bundles are complete (complete
// set) or incomplete, and deselects the others; the number selected.
int FlashBundles(int style, int size, int perBundle, int complete);

class CCheckSolutionDlg : public platform::Dialog {
public:
    explicit CCheckSolutionDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillSizes();
    void ShowFigures();
    int m_style = 0;
    int m_size = -1;
    int m_perBundle = 0;
};

class CSplicingDlg : public platform::Dialog {
public:
    explicit CSplicingDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Reads the two lengths (cm), replaces a minimum below 0.1 by 2.54 and a maximum below
    // the minimum by 30.48, shows and stores them.
    void ReadSplicingLimits(double* minimum, double* maximum);
};

}  // namespace laymor
