/*
 * Keeps the design-wide records and window hooks as single objects built on first use, and brings
 * the document back to a new or an empty state. ClearDesign drops the file's data and the pieces
 * first, then runs ResetDesignState for the sizes, view and set names, and clears the board last.
 * ResetDesignState also empties both rule libraries, so a caller that wants them kept has to save
 * them around it.
 */
#include "patrona/designfile/DesignState.h"

#include <algorithm>

#include "misc/Versions.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {
constexpr const char* AppSection = "Patrona";

// Counts bytes, not characters; a text of n bytes or fewer comes back unchanged.
std::string Cut(std::string text, size_t n)
{
    if (text.size() > n)
        text.resize(n);
    return text;
}
}  // namespace

CDesignRecords& DesignRecords()
{
    static CDesignRecords records;
    return records;
}

CDesignStateHooks& DesignStateHooks()
{
    static CDesignStateHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CDesignStateHooks, DesignStateHooks, SetBoardWindow, ClearBoard, GuidesRead,
                   RuleLibraryCleared, ReadSizeColours);

// The hooks go too, so the window parts must be installed again before a later reset or clear can
// reach them.
void ResetDesignRecords()
{
    DesignRecords() = CDesignRecords();
    DesignStateHooks() = CDesignStateHooks();
}
VELMORA_STATE_RESET(Drawing, ResetDesignRecords);

void ResetDesignState()
{
    CDesignContext& d = Design();
    CDesignRecords& r = DesignRecords();
    d.DocumentModified = 0;
    d.SizeCount = 1;
    d.SecondSetSizeCount = 1;
    const std::string first = LoadResText(FirstSizeNameStringId, "1");
    // Only entry 0 of each table is rewritten; later entries keep their old contents but lie
    // beyond the counts of 1 set above.
    for (CSizeRecord* table : {d.SizeTable, d.SecondSizeTable}) {
        table[0].SetName(first.c_str());
        table[0].enabled = 1;
    }
    d.SecondSizeSetEnabled = 0;
    d.BaseSizeIndex = 0;
    d.SecondSetBaseIndex = 0;
    CallHook(DesignStateHooks().ReadSizeColours);

    d.CurrentPieceIndex = -1;
    // The window is a square from the origin: a tolerance of 0.01 gives sides of 20.
    const double a = 2000.0 * d.Tolerance;
    const double window[4] = {0.0, 0.0, a, a};
    std::copy(window, window + 4, r.DocumentExtents);
    std::copy(window, window + 4, r.WorldWindow);
    // The hook may change WorldWindow in place to the window it took; DocumentExtents, copied
    // before, keeps the square asked for.
    CallHook(DesignStateHooks().SetBoardWindow, r.WorldWindow);

    // Which set stands first, and the set names, as the design file carries them.
    d.CurrentSizeSet = 0;
    d.SizeSetNames[0] =
        Cut(platform::GetProfileString(platform::kVelmoraIni, AppSection, "OneSizeSetName", "One", 128), 29);
    d.SizeSetNames[1] =
        Cut(platform::GetProfileString(platform::kVelmoraIni, AppSection, "TwoSizeSetName", "Two", 128), 29);
    r.DesignRuleLibrary.clear();
    r.SecondRuleLibrary.clear();
}

void ClearDesign(int keepTemplate, int keepRuleLibrary, int keepVersions)
{
    CDesignRecords& r = DesignRecords();
    r.DesignHasSharedModelData = 0;
    r.ObjectStreamVersion = 0.0;
    r.DimensionBlock.clear();
    r.ImageBlock.clear();
    r.StitchBlock.clear();
    r.DesignName.clear();
    r.DesignValue = 0;
    r.BaseSizeNameAtOpen.clear();
    if (!keepVersions)
        DesignReadWrite().GetVersions().Init();
    CloseHeldDesignFile();
    r.DesignPicture.clear();
    r.DesignPictureAutomatic = 1;
    if (!keepRuleLibrary && !r.DesignRuleLibrary.empty()) {
        r.DesignRuleLibrary.clear();
        r.SecondRuleLibrary.clear();
        CallHook(DesignStateHooks().RuleLibraryCleared);
    }

    CPieceArray& pieces = *Design().PieceArray;
    // Reset before the deletions, so the index never names a piece that is already gone.
    Design().CurrentPieceIndex = -1;
    // Removal from the front moves a kept template down: with three pieces and a template, three
    // rounds leave it at index 0, where the next check looks for it.
    while (pieces.GetCount(keepTemplate ? 1 : 0) > 0)
        delete pieces.RemoveAt(0);
    if (keepTemplate && pieces.GetSize() > 0 && pieces.GetAt(0) && pieces.GetAt(0)->IsOnBoard())
        TakePieceOffBoard(0, 0, 0, 0);

    NoteDesignChanged(kDesignPiecesChanged);
    // These must be copies, not references, because ResetDesignState clears the strings they come
    // from.
    const std::string ruleLibrary = r.DesignRuleLibrary;
    const std::string secondRuleLibrary = r.SecondRuleLibrary;
    ResetDesignState();
    if (keepRuleLibrary) {
        r.DesignRuleLibrary = ruleLibrary;
        r.SecondRuleLibrary = secondRuleLibrary;
    }
    ClearEqualSegments();
    FreeEqualPointSets();
    r.Guides.clear();
    CallHook(DesignStateHooks().ClearBoard);
}
