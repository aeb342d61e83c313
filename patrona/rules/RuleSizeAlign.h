#pragma once
// Bringing the design's first-set sizes in line with the sizes of the active rule
// library, so that the rule table can pair every size. Both aligning operations are one
// undo step and end with the notches placed again and every piece recalculated.

#include <string>
#include <vector>

constexpr int AdoptRuleSizesUndoStringId = 60105;
// The most size names a library may bring.
constexpr int MaxAdoptedRuleSizes = 599;

// Modes of AdoptRuleSizeList: take the library's list as it stands (the library's base
// becomes the design's), or keep the design's base and align it with a library size.
constexpr int AdoptTakeLibraryList = 7, AdoptAlignAtBase = 6;

// 1 when the design's sizes differ from the library's in count, order or base; 0 without
// a rule table, or for a design of one size whose table records base 0.
int RuleSizesDiffer();

// Reorders, inserts and deletes design sizes so that every design size pairs with a
// library size, in library order. Nothing happens without a rule table.
void AdoptRuleSizesByName();

// The mode AdoptRuleSizeList uses without asking: take the library's list for a design of
// several sizes, else align at the base.
int DefaultAdoptMode();
// Replaces (AdoptTakeLibraryList) or aligns (AdoptAlignAtBase, at library size
// `libraryBase`) the design's size list with the library's by position, and renames the
// sizes after the library's. Nothing happens with fewer than 1 or more than 599 names.
void AdoptRuleSizeList(const std::vector<std::string>& names, int mode, int libraryBase);
