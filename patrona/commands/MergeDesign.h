#pragma once
// The merge command of the main window (command 133): another design file is read into
// the open one, its sizes matched with the open design's first (SizeMatching.h). The
// open design keeps its own file lock: the reader takes the merged file while it reads
// it, and the command holds the design's file again afterwards.

#include <string>

struct CSizeMatchLists;

constexpr int MergeDesignCommand = 133;
constexpr int MergeDesignTitleStringId = 28806;

// The incoming size names with their base indices, read from a design file (an empty
// path reads the clipboard stream that is open for reading). A design without sizes,
// or with a set no design can hold, is refused (false); the second set is left empty
// while the file has it switched off.
bool ReadIncomingSizeLists(const std::string& path, CSizeMatchLists& lists);

// Command 133 and its update rule (a piece in the design).
void OnMergeDesign();
// The design file at the path read into the open design after its sizes were matched;
// 1 when pieces were merged, 0 when the file could not be read or the user cancelled.
int MergeDesignFile(const std::string& path);
bool CanMergeDesign();
