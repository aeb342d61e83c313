// The two functions that the programs look up by name in libFitora.so: the types they
// bind them through. This header carries no code of the library.
#pragma once

class CAllData;
class CGenStrArray;

namespace platform {
class Window;
}

// Appends the paths of the style files written for the styles and persons picked in the
// database manager window; 1 when at least one was appended. A null list gives 0.
using GetMultiDimSetFunction = int (*)(CGenStrArray* paths, platform::Window* parent);
// Records a style document in the database: its new id, 0 when nothing was stored (no
// document, no database, the user declined), -1 when storing failed.
using StoreDataFunction = int (*)(const char* path, CAllData* document);
