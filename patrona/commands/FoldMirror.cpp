/*
 * Passes the configured mirror mode on and either has an equal segment set created from the two
 * fold points or merges their notches and returns null; if a fold point is missing, the piece
 * stays untouched.
 */
#include "patrona/commands/FoldMirror.h"

#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/piece/Element.h"

CEqualSegmentSet* ApplyFoldMirrorSetting(Celement& piece, CContourPoint* foldA, CContourPoint* foldB)
{
    return ApplyFoldMirrorMode(piece, foldA, foldB, ReadEqualSegmentSettings().mirror);
}

CEqualSegmentSet* ApplyFoldMirrorMode(Celement& piece, CContourPoint* foldA, CContourPoint* foldB, int mode)
{
    if (!foldA || !foldB)
        return nullptr;
    if (mode == 0 || mode == 1)
        return CreateMirrorEqualSegments(piece, foldA, foldB, mode == 1 ? 1 : 0);
    MergeFoldNotches(piece, foldA, foldB);
    return nullptr;
}
