// The piece pattern editor (template EDIT_PATTERN, command "Edit Piece"): the shape of the
// one piece selected in the piece bar, edited in a preview: back to its net outline,
// mirrored about an edge, cut in two with a seam, flipped, turned, buffered (around, on a
// side, on chosen edges and ranges) and its points added, deleted or moved. Every
// operation but Original waits for Apply, so it can be repeated.
#pragma once

#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/ItemCentres.h"
#include "laymor/marker/MarkerRecords.h"
#include "platform/ui.h"

namespace laymor {

enum PatternEditorControl : int {
    IdcPatternName = 1002,
    IdcPatternArea = 1004,
    IdcPatternBufferWidth = 1006,
    IdcPatternPreview = 1007,
    IdcPatternAround = 1009,
    IdcPatternUp = 1010,
    IdcPatternDown = 1011,
    IdcPatternRight = 1012,
    IdcPatternLeft = 1013,
    IdcPatternSpecial = 1014,
    IdcPatternOriginal = 1016,
    IdcPatternMirror = 1017,
    IdcPatternCut = 1018,
    IdcPatternFlip = 1019,
    IdcPatternRotate = 1020,
    IdcPatternBuffer = 1021,
    IdcPatternAddPoint = 1022,
    IdcPatternDelPoint = 1023,
    IdcPatternMovePoint = 1024,
    IdcPatternAngle = 1030,
    IdcPatternHorizontal = 1031,
    IdcPatternVertical = 1032,
    IdcPatternX = 1033,
    IdcPatternY = 1034,
    IdcPatternSeam = 117,
    IdcPatternHalf = 118,
    IdcPatternAreaLabel = 20002,
    IdcPatternBufferLabel = 20003,
};

// The switch the buffers read (PieceBuffers().BufferFromNetOutline) is set by the editor:
// a buffer of an unbuffered piece starts from the net outline, a further one adds to the
// current outline.
class CEditPatternDialog : public platform::Dialog {
public:
    explicit CEditPatternDialog(platform::Window* owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnDrawItem(platform::DrawItem& item) override;

    // The edited piece (null when the dialog ended at once).
    PieceRecord* Piece() const { return m_piece; }
    int Operation() const { return m_operation; }
    int SelectedIndex() const { return m_selected; }
    int RangeStart() const { return m_rangeStart; }
    int RangeEnd() const { return m_rangeEnd; }
    // A preview point (pixels of the preview's client area) in the world and back.
    double PreviewToWorldX(int px) const;
    double PreviewToWorldY(int py) const;
    platform::Point WorldToPreview(double x, double y) const;
    // The world width of one preview pixel.
    double PixelWorld() const;

    // Picking in preview pixels.
    int FindNearestOutlinePoint(const PieceRecord* record, platform::Point p) const;
    int FindNearestEdgeMidpoint(const PieceRecord* record, platform::Point p) const;

private:
    void ShowPatternFigures();
    void EnablePatternControls(int mode);
    void Refresh(bool clearSelection);
    void SetPreviewView() const;
    void RefreshBounds();
    double ReadBufferWidth();
    int CheckedDirection() const;
    void CheckDirection(int id);
    void CheckCutDirection(int id);
    void Apply();
    void ApplyCut(double x, double y);
    void ApplyBuffer();
    void Close();
    void PaintPatternPreview(platform::DC& dc, const platform::Rect& rc);
    void DrawPreviewPiece(platform::DC& dc, PieceRecord* record, platform::Color colour, bool internals);
    void DrawMarks(platform::DC& dc);
    void OnPick(const platform::MouseEvent& e, platform::Point p);
    void CutLineFromField(int id);
    double PixelWorldNow() const;
    double ReadBufferWidthQuiet() const;
    double ReadSeam();

    int m_index = -1;
    PieceRecord* m_piece = nullptr;
    PieceRecord* m_net = nullptr;
    double m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    double m_unit = 1.0;
    int m_operation = -1;
    int m_fit = 1;
    int m_selected = -1, m_rangeStart = -1, m_rangeEnd = -1;
    double m_newX = 0, m_newY = 0;
    bool m_hasNewPoint = false;
    // The cursor in the world and the cross-hair lines drawn there (1 vertical, 2 horizontal).
    double m_cursorX = 0, m_cursorY = 0;
    int m_crossHair = 0;
    bool m_dragging = false;
    bool m_readoutBusy = false;
    mutable BoardTransformState m_view;
};

// Runs the editor on the piece selected in the piece bar (piece 0 when none is); after
// it the nesting world is stale.
int EditPatternCommand(platform::Window* owner);

}  // namespace laymor
