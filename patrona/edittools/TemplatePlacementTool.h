#pragma once
// The template placement tool (tool mode 39): a template button arms it with its shape;
// a press on the board starts a band, and the release places the shape. A click (a band
// of at most 4 pixels) places it at its own size centred on the click; a larger band
// scales it to the band (Shift keeps its proportions). Released over a piece of the
// board, the shape becomes an internal contour of that piece once the scale dialog is
// confirmed. Each placement is one undo step (string 60510, a merge 60511).

#include <functional>
#include <memory>

class CContourPath;
class Celement;
class CTemplateRegistry;

constexpr int PlaceTemplateStepName = 60510;
constexpr int MergeTemplateStepName = 60511;
constexpr int TemplateDragState = 41;

// The scale dialog (template 494) asks for the percentages; false when cancelled.
using TemplateScaleQuestion = std::function<bool(double& xPercent, double& yPercent)>;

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

    // Another tool took over: the template button comes up, an armed tool goes idle.
    void ReleaseButton();

    int State() const { return m_state; }
    // The command id of the pressed template button, 0 when none.
    int PressedButton() const { return m_pressedButton; }
    CTemplateRegistry* Registry() const { return m_registry; }

    // The scale of the band from the anchor to (x, y) over the shape's extent, in percent
    // per axis; false when the band has no width or height. A band of at most 4 pixels
    // both ways means no scaling (both 0).
    bool ComputeScalePercents(int x, int y, double& xPercent, double& yPercent) const;

private:
    Celement* Finish();
    void AddPlacedPiece(Celement* piece);
    void MergeIntoPiece(Celement* piece);
    void DrawBand(int x, int y);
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
};

// The one tool of the main window (null while none).
extern CTemplatePlacementTool* TemplatePlacementTool;
// Installs the board's handlers of tool mode 39 and of the drag state.
void InstallTemplatePlacementTool();
void ResetTemplatePlacementTool();
