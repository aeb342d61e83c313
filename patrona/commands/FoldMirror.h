#pragma once
// What a piece mirrored about its fold line does with its equal segments and the notches
// at the fold, by the EquSegmentMirror setting.

class Celement;
class CContourPoint;
class CEqualSegmentSet;

// "YES": a shape set of the two mirrored halves, "LENGTH": a length set; either merges the
// fold notches first. Otherwise only the fold notches are merged. The caller has saved the
// equal segments in its undo step. Returns the new set, or null.
CEqualSegmentSet* ApplyFoldMirrorSetting(Celement& piece, CContourPoint* foldA, CContourPoint* foldB);
// The same with the mode given (0 YES, 1 LENGTH, anything else only the fold notches).
CEqualSegmentSet* ApplyFoldMirrorMode(Celement& piece, CContourPoint* foldA, CContourPoint* foldB, int mode);
