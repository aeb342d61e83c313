#pragma once
// The view's snapshot: the scene drawn in 8 jittered passes into a framebuffer object of
// the picture's own size (never the window's pixels), the passes averaged in a float one, and the
// pixels read one byte per channel with no row padding into the picture.

#include <functional>

class CImageFile;
class CSceneGraph;

struct SnapshotCamera {
    double fovY = 45.0;
    double zNear = 0.1;
    double zFar = 1000.0;
    // Sets the model-view matrix (the view's camera transform); called once a pass.
    std::function<void()> place;
    float background[3] = {0.0f, 0.0f, 0.0f};
    // Asked before each pass; false ends the picture unfinished (RenderSnapshot gives 0).
    std::function<bool()> beforePass;
};

// The 8-sample jitter offsets (sub-pixel) of the refined drawing.
extern const float kJitter8[8][2];

// Renders width x height pixels with the GL context current on this thread into image
// (rows bottom first); 0 when the size is not positive or no framebuffer can be made.
int RenderSnapshot(CSceneGraph& scene, const SnapshotCamera& camera, int width, int height,
                   CImageFile& image);
