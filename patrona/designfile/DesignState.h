#pragma once
// The design-wide state that the design file carries besides the pieces and the size
// tables (style name, rule libraries, view, grids, guides, material file, shared-model
// blocks, preview picture), its reset to a new design (ResetDesignState) and the
// emptying of the document (ClearDesign). The board, the bars and the rule library are
// reached through DesignStateHooks().

#include <functional>
#include <string>
#include <vector>

#include "patrona/designfile/BoardGuide.h"
#include "patrona/piece/PlacementGroups.h"

constexpr int DesignNameChars = 19;
constexpr int RuleLibraryChars = 95;
constexpr int SizeSetNameChars = 127;
constexpr int FirstSizeNameStringId = 28725;

struct CDesignRecords {
    std::string DesignName;         // the style name
    int DesignValue = 0;            // carried from file to file unchanged
    std::string DesignRuleLibrary;  // grade-rule library of the design
    std::string SecondRuleLibrary;  // grade-rule library of the second size set

    // The board's world window (x0, y0, x1, y1) and the extents its scroll bars use.
    double WorldWindow[4] = {0.0, 0.0, 1.0, 1.0};
    double DocumentExtents[4] = {0.0, 0.0, 1.0, 1.0};

    // Drawing grid (spacings, on) and the skewed snap grid.
    double DrawGridX = 0.0;
    double DrawGridY = 0.0;
    int DrawGridOn = 0;
    CGridSettings SnapGrid;

    std::string MaterialsFile;  // the design's materials file
    // The board's guides; each one's index is its position (canvas/Guides.h keeps them).
    std::vector<CBoardGuide> Guides;
    int CurrentPieceRead = -1;  // the current piece a read file named

    // Shared-data-model collections, kept as the object-stream bytes the file holds.
    int DesignHasSharedModelData = 0;
    double ObjectStreamVersion = 0.0;
    std::vector<unsigned char> DimensionBlock;
    std::vector<unsigned char> ImageBlock;
    std::vector<unsigned char> StitchBlock;

    // The preview picture (bytes as stored) and whether it is made automatically.
    std::vector<unsigned char> DesignPicture;
    int DesignPictureAutomatic = 1;

    // The base size's name when the design was last read (the save warns on a change).
    std::string BaseSizeNameAtOpen;
};

CDesignRecords& DesignRecords();

// The window parts that a design reset or clear touches; none installed means no window.
struct CDesignStateHooks {
    // Sets the board's world window (one scale for both axes) and gives back the window
    // it took.
    std::function<void(double window[4])> SetBoardWindow;
    // The board's pick and drag state, tool, point markers and guides cleared; repainted.
    std::function<void()> ClearBoard;
    // Guides came in from a file: the board shows them.
    std::function<void()> GuidesRead;
    // The rule library bar drops its rules.
    std::function<void()> RuleLibraryCleared;
    // The colours per size read again for both tables.
    std::function<void()> ReadSizeColours;
};
CDesignStateHooks& DesignStateHooks();

// The state of a new design: one size named from string 28725 ("1" when empty), no
// second set, no current piece, the world window of 2000 tolerances.
void ResetDesignState();
// Empties the document. keepTemplate keeps a trailing template piece (off the board);
// keepRuleLibrary keeps the rule library; keepVersions the version history.
void ClearDesign(int keepTemplate, int keepRuleLibrary, int keepVersions);
// Back to a fresh program: the records and the hooks.
void ResetDesignRecords();
