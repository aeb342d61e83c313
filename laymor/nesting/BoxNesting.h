// Nesting into boxes: every size of every style (or, with Separate Bundles, every bundle of
// a size) is nested into a box of its own. The window's width is divided into bands and
// each box starts right of what already lies in the least-filled band; a box is nested by
// Pavro (Quick Algorithm) or by the engine, and identical bundles are copied from the box
// before rather than nested again.
#pragma once

namespace laymor {

// The dialog's settings, kept for the program's life.
struct BoxNestingSettings {
    bool quick = true;
    bool separateBundles = false;
    int bands = 0;  // 0 automatic
    double buffer = 0.0;
};
BoxNestingSettings& BoxNesting();

struct BoxContents {
    int placements = 0;
    double length = 0.0, width = 0.0, area = 0.0;
};
// What a (style, size) box holds; with mark, each piece's selection says whether it is in it.
BoxContents GetBoxContents(int style, int size, bool separateBundles, bool mark);

bool NextStyleSize(int* style, int* size);
bool NextBoxWithPieces(int* style, int* size, bool separateBundles);
int CountBoxBands(int* boxCount, int bandsWanted, double gap, bool separateBundles);
int PlaceBox(double* boxX, double* boxY, int bands, double gap, int mode, bool separateBundles);
void NestIntoBoxes(bool quick, bool separateBundles, int bands, double buffer);

}  // namespace laymor
