#pragma once
// The template placement tool (tool mode 39): a template button arms it with its shape;
// a press on the board starts a band, and the release places the shape. A click (a band
// of at most 4 pixels) places it at its own size centred on the click; a larger band
// scales it to the band (Shift keeps its proportions). Released over a piece of the
// board, the shape becomes an internal contour of that piece once the scale dialog is
// confirmed. Each placement is one undo step (string 60510, a merge 60511).
//
// The same tool resizes the current piece, or its selected internal contour or text, when
// the select tool is pressed on one of the eight handles of its frame: the opposite
// handle stays, a side handle changes one dimension, a corner both (Shift keeps the
// proportions), and the scale dialog confirms the result. Ctrl at the press (or the
// display setting for segment lengths) shows the segments' lengths along the shape.

#include <functional>
#include <memory>
#include <vector>

#include "patrona/output/ResizeFrame.h"

class CContourPath;
class Celement;
class Cspecial_list;
class CSegmentLabel;
class CTemplateRegistry;

constexpr int PlaceTemplateStepName = 60510;
constexpr int MergeTemplateStepName = 60511;
constexpr int TemplateDragState = 41;

// The scale dialog (template 494) asks for the percentages, showing the outline being
// placed or resized; false when cancelled.
using TemplateScaleQuestion = std::function<bool(CContourPath* outline, double& xPercent, double& yPercent)>;

class CTemplatePlacementTool {
public:
    CTemplatePlacementTool(CTemplateRegistry* registry, TemplateScaleQuestion askScale);
    ~CTemplatePlacementTool();
    CTemplatePlacementTool(const CTemplatePlacementTool&) = delete;
    CTemplatePlacementTool& operator=(const CTemplatePlacementTool&) = delete;

    // A template button (command 32000 + n) was pressed.
    void Arm(int buttonId);
    void OnLButtonDown(int x, int y, unsigned flags);
    void OnMouseMove(unsigned flags, int x, int y);
    void OnLButtonUp(unsigned flags, int x, int y);
    // A press of the select tool: true when it hit a handle of the current piece's frame,
    // or of its selected internal contour or text, and a resize began.
    bool StartResize(unsigned flags, int x, int y);
    bool IsResizing() const { return m_resizing; }
    // The handle of the resize (1 to 8) and its constraint: 40 width only, 50 height
    // only, 60 both.
    int Handle() const { return m_handle; }
    int Constraint() const { return m_constraint; }

    // Another tool took over: the template button comes up, an armed tool goes idle.
    void ReleaseButton();
    // Escape during a drag: the band and its labels go, nothing changes.
    void CancelDrag();

    int State() const { return m_state; }
    // The command id of the pressed template button, 0 when none.
    int PressedButton() const { return m_pressedButton; }
    CTemplateRegistry* Registry() const { return m_registry; }

    // The scale of the band from the anchor to (x, y) over the shape's extent, in percent
    // per axis; false when the band has no width or height. A band of at most 4 pixels
    // both ways means no scaling (both 0).
    bool ComputeScalePercents(int x, int y, double& xPercent, double& yPercent) const;

    // The resize's percentages for the mouse at (x, y) (constrained first); false when the
    // shape would have no width or height left.
    bool ComputeResizePercents(int x, int y, double& xPercent, double& yPercent) const;

private:
    Celement* Finish();
    Celement* FinishResize(double xPercent, double yPercent);
    void AddPlacedPiece(Celement* piece);
    void MergeIntoPiece(Celement* piece);
    void DrawBand(int x, int y);
    void DrawResize(int x, int y);
    // The preview outline mapped by p -> to + (p - from) * f, with the labels.
    void ShowPreview(double fromX, double fromY, double toX, double toY, double fx, double fy);
    void ConstrainPoint(int& x, int& y) const;
    void ApplyConstraint(double& xPercent, double& yPercent) const;
    void TakeOutline();
    void EndDrag();

    CTemplateRegistry* m_registry;
    TemplateScaleQuestion m_askScale;
    Celement* m_shape = nullptr;
    int m_state = 0;
    int m_anchorX = 0, m_anchorY = 0;
    int m_releaseX = 0, m_releaseY = 0;
    double m_startX = 0.0, m_startY = 0.0;
    int m_pressedButton = 0;
    double m_extent[4] = {0.0, 0.0, 0.0, 0.0};  // min x, max x, min y, max y
    int m_targetIndex = -1;
    Celement* m_target = nullptr;
    bool m_proportional = false;
    int m_constraint = 60;
    // The shape's outline at the base size (world), as the preview draws it.
    std::vector<double> m_outlineX, m_outlineY;
    std::vector<int> m_outlineCurves;
    bool m_outlineClosed = true;
    std::unique_ptr<CSegmentLabel> m_labels;
    bool m_showLabels = false;
    // Resizing: the object's frame, the handle held and the one across from it.
    bool m_resizing = false;
    int m_handle = 0;
    CResizeFrame m_frame;
    int m_lastX = 0, m_lastY = 0;
    Cspecial_list* m_element = nullptr;
};

// What the board's handlers reach the tool by, fresh again on the program's reset.
struct CTemplatePlacementState {
    // The one tool of the main window (null while none).
    CTemplatePlacementTool* TemplatePlacementTool = nullptr;
};
CTemplatePlacementState& TemplatePlacementState();

// Installs the board's handlers of tool mode 39 and of the drag state.
void InstallTemplatePlacementTool();
