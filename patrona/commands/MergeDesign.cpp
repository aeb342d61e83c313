// The merge command.

#include "patrona/commands/MergeDesign.h"

#include <algorithm>

#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/HeldDesignFile.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "platform/ui.h"

namespace {

int Count(const CSizeNameList& list) { return static_cast<int>(list.size()); }

// After no file was chosen or a read took place: the design's own file held again after
// a read (the reader held the merged file), the rule table and library, the grading bar,
// the snapping limit.
void CloseMerge(const std::string& designFile, bool read)
{
    if (read && (designFile.empty() || !HoldDesignFile(designFile)))
        CloseHeldDesignFile();
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    DesignRuleLibraryOpen();
    RefreshGradeDialogBar();
    LimitIntersectionSnapping(1);
}

// The reader's answer as the merge reports it: 1 when the file could not be read at all,
// 2 when it is damaged.
int ReadForMerge(const std::string& path)
{
    const int result = OpenDesignFile(path);
    if (result == DesignReadOk)
        return 0;
    return result == DesignReadFailed && LastDesignOpenProblem() == DesignOpenProblem::Damaged ? 2 : 1;
}

}  // namespace

bool ReadIncomingSizeLists(const std::string& path, CSizeMatchLists& lists)
{
    CDesignSizeInfo info;
    if (!ReadDesignSizeNames(path, &lists.incoming1, &lists.incoming2, info) || lists.incoming1.empty() ||
        Count(lists.incoming1) > MaxSizeCount || Count(lists.incoming2) > MaxSizeCount)
        return false;
    if (!info.secondEnabled)
        lists.incoming2.clear();
    lists.incomingBase1 = std::clamp(info.baseIndex, 0, std::max(0, Count(lists.incoming1) - 1));
    lists.incomingBase2 = std::clamp(info.secondBase, 0, std::max(0, Count(lists.incoming2) - 1));
    return true;
}

bool CanMergeDesign()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    return pieces && pieces->GetCount(1) > 0;
}

void OnMergeDesign()
{
    if (!CanMergeDesign())
        return;
    const std::string designFile = HeldDesignPath();
    const std::string title = LoadResText(MergeDesignTitleStringId, "Merge design");
    // Their fields follow the current piece and the sizes, which the merge changes.
    DestroyPieceDialog();
    DestroyRotateDialog();
    std::string path;
    if (!SelectFileDsn(1, "", title.c_str(), nullptr, BoardViewState().BoardWindow, path) || path.empty()) {
        CloseMerge(designFile, false);
        return;
    }
    MergeDesignFile(path);
}

int MergeDesignFile(const std::string& path)
{
    if (!CanMergeDesign())
        return 0;
    const std::string designFile = HeldDesignPath();
    CSizeMatchLists lists;
    if (!ReadIncomingSizeLists(path, lists)) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 path + "\n" + LoadResText(MergeReadFailedStringId, "The design file could not be read."),
                 platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return 0;
    }
    SizeMatchRun run;
    {
        const CBoardWaitCursor wait;
        run = MergeWithSizeMatching(lists, [&](bool) { return ReadForMerge(path); });
    }
    if (run == SizeMatchRun::Merged || run == SizeMatchRun::ReadFailed)
        CloseMerge(designFile, true);
    return run == SizeMatchRun::Merged ? 1 : 0;
}
