#include "patrona/commands/FoldMirror.h"

#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/piece/Element.h"

CEqualSegmentSet* ApplyFoldMirrorSetting(Celement& piece, CContourPoint* foldA, CContourPoint* foldB)
{
    if (!foldA || !foldB)
        return nullptr;
    const int mode = ReadEqualSegmentSettings().mirror;  // 0 YES, 1 LENGTH, 2 NO
    if (mode == 0 || mode == 1)
        return CreateMirrorEqualSegments(piece, foldA, foldB, mode == 1 ? 1 : 0);
    MergeFoldNotches(piece, foldA, foldB);
    return nullptr;
}
