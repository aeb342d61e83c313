#pragma once
// The current tool's previews over a painted board, in exclusive-or so that the tool
// takes them off by drawing them once more: its rubber-band path (ToolPath), a second
// preview path and a preview element.

class CContourPath;
class CViewTransform;
class Cspecial_list;
class CSegmentLabel;
namespace platform {
class DC;
}

// What the board draws over the tool's own path, fresh again on the program's reset.
struct CToolPreviewSlots {
    // The tool's second preview path and preview element; they belong to the tool that
    // set them (null: none).
    CContourPath* SecondToolPath = nullptr;
    Cspecial_list* ToolPreviewSpecial = nullptr;
    // The length labels along a shape being placed or resized (null: none).
    CSegmentLabel* ToolPreviewLabels = nullptr;
};
CToolPreviewSlots& ToolPreviewSlots();

// ToolPath through ViewTransform, in the colour that shows entry 12 on the board's ground.
void DrawToolPreviewOnDC(platform::DC& dc);
// ToolPath, the second path, the preview element and the labels through the transform.
void DrawToolPreviewsTo(CViewTransform& transform);
