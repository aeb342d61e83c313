#pragma once
// The working copy of the design's first material (its picture file and placement) with
// the handle of its loaded picture, moved to and from the design's material array by the
// design reader and writer and drawn under the pieces.

constexpr int MaterialFileChars = 264;

struct CCurrentMaterial {
    char pictureFile[MaterialFileChars] = {};
    double placement[4] = {0.0, 0.0, 0.0, 0.0};  // repeat size x, y and tiling offset x, y
};

CCurrentMaterial* GetCurrentMaterial();
// The handle of the loaded working picture, -1 when none.
int& CurrentMaterialImage();
// The picture handle of the design's first material record (-1 when there is none).
int GetMaterialImageHandle();
// The first record into the working copy (its picture with a handle of its own).
void LoadCurrentMaterial();
// The working copy into the first record, which takes over the picture handle.
void StoreCurrentMaterial();
// Loads the picture file of the working copy; 0 when it loaded, above 0 when not (the
// handle then stays -1).
int LoadCurrentMaterialImage();
void ClearCurrentMaterial();
void FreeCurrentMaterialImage();
// The working copy and its picture back to their start state.
void ResetCurrentMaterial();
