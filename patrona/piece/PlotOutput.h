#pragma once
// Plotting and cutting contour paths: the running plot session, the smoothing filter that
// merges nearly collinear curve samples into long lines, and the notch cuts that a contour
// plotted in one pass carries at their places.

#include <functional>
#include <string>

#include "misc/Point.h"

class CDrawTarget;
namespace platform {
class DC;
}

// The plot library's parameters of a running job, as far as the piece output uses them.
// The plot library implements it; tests install a recording one.
class CPlotParms {
public:
    virtual ~CPlotParms() = default;
    virtual int SelectTool(int layer, int number) = 0;  // pSelectTool
    virtual void Notch(double x1, double y1, double x2, double y2, double width, int kind, int flag1,
                       int flag2) = 0;      // pNotch
    virtual void SetSmooth(int state) = 0;  // pSetSmooth
    virtual int FileFormat() const = 0;     // the device type code
    // The two parameters whose ratio is the smoothing tolerance.
    virtual double SmoothNumerator() const = 0;
    virtual double SmoothDenominator() const = 0;
    // Pen moves and lines in world coordinates (pMoveTo, pLineTo) and the tool of a layer
    // (pGetToolByLayer); jobs that only cut notches need none of them.
    virtual void MoveTo(double, double, int /*flags*/) {}
    virtual void LineTo(double, double) {}
    virtual int GetToolByLayer(int /*layer*/) { return 0; }
    // The figures and texts of the output layer and the job's own commands (pDrawCircle,
    // pLineToOvercut, pDrawArc, pDrawText, pPenUp, pPart, pGetKof, pGetToolByNumber); a
    // job that has no use for one leaves it doing nothing.
    virtual void DrawCircle(double /*x*/, double /*y*/, double /*r*/) {}
    virtual void LineToOvercut(double /*x*/, double /*y*/, int /*overcut*/) {}
    // From (x1, y1) to (x2, y2) of radius |r|: counter-clockwise for r >= 0.
    virtual void DrawArc(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*r*/) {}
    virtual void DrawText(double /*x*/, double /*y*/, const std::string& /*text*/, int /*deviceText*/,
                          double /*height*/, double /*angle*/, int /*fixedSize*/)
    {}
    virtual int PenUp(int /*force*/) { return 0; }
    virtual void Part() {}
    // The device's coefficients on both axes.
    virtual void GetKof(double& kx, double& ky)
    {
        kx = 1.0;
        ky = 1.0;
    }
    virtual int GetToolByNumber(int /*number*/, int /*force*/) { return 0; }
    // The number of the job's current tool (pGetTool), 0 without one.
    virtual int GetCurrentTool() { return 0; }
    // The job's frames: the shift of the drawing, the page window, the feeds between
    // frames (pSetShift, pSetPage, pPreFormFeed, pFormFeed), the page type (pTypePage: 1
    // absolute pages, 0 continuous), the shortest line (pGetMinLine), and whether the
    // device cuts (pIsCutter).
    virtual void SetShift(double /*x*/, double /*y*/, int /*keep*/) {}
    virtual void SetPage(double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/) {}
    virtual void PreFormFeed(double /*x*/, double /*y*/) {}
    virtual void FormFeed(int /*pause*/, double /*length*/) {}
    virtual int TypePage() { return 0; }
    virtual double GetMinLine() { return 0.0; }
    virtual int IsCutter() const { return FileFormat() == 51; }
    // A drill hole (pDrill): the second drill tool, its radius, the hole and its mark.
    virtual void Drill(double /*x*/, double /*y*/, int /*second*/, double /*radius*/, int /*hole*/,
                       int /*mark*/)
    {}
};

// The running plot job: forwards to the plot library with the job's parameters.
class CPlotSession {
public:
    explicit CPlotSession(CPlotParms* parms) : parms(parms) {}
    CPlotParms* GetParms() const { return parms; }
    int SelectTool(int layer, int number) { return parms ? parms->SelectTool(layer, number) : 0; }
    void Notch(double x1, double y1, double x2, double y2, double width, int kind, int flag1, int flag2)
    {
        if (parms)
            parms->Notch(x1, y1, x2, y2, width, kind, flag1, flag2);
    }
    int GetDeviceType() const { return parms ? parms->FileFormat() : 0; }
    double GetSmoothTolerance() const;
    void SetSmooth(int state)
    {
        if (parms)
            parms->SetSmooth(state);
    }
    void MoveTo(double x, double y, int flags)
    {
        if (parms)
            parms->MoveTo(x, y, flags);
    }
    void LineTo(double x, double y)
    {
        if (parms)
            parms->LineTo(x, y);
    }
    int GetToolByLayer(int layer) { return parms ? parms->GetToolByLayer(layer) : 0; }
    void DrawCircle(double x, double y, double r)
    {
        if (parms)
            parms->DrawCircle(x, y, r);
    }
    void LineToOvercut(double x, double y, int overcut)
    {
        if (parms)
            parms->LineToOvercut(x, y, overcut);
    }
    void DrawArc(double x1, double y1, double x2, double y2, double r)
    {
        if (parms)
            parms->DrawArc(x1, y1, x2, y2, r);
    }
    void DrawText(double x, double y, const std::string& text, int deviceText, double height, double angle,
                  int fixedSize)
    {
        if (parms)
            parms->DrawText(x, y, text, deviceText, height, angle, fixedSize);
    }
    int PenUp(int force) { return parms ? parms->PenUp(force) : 0; }
    void Part()
    {
        if (parms)
            parms->Part();
    }
    // 1, 1 without a job.
    void GetKof(double& kx, double& ky)
    {
        kx = ky = 1.0;
        if (parms)
            parms->GetKof(kx, ky);
    }
    int GetToolByNumber(int number, int force) { return parms ? parms->GetToolByNumber(number, force) : 0; }
    int GetCurrentTool() { return parms ? parms->GetCurrentTool() : 0; }
    int IsOpen() const { return parms != nullptr; }
    void SetShift(double x, double y, int keep)
    {
        if (parms)
            parms->SetShift(x, y, keep);
    }
    void SetPage(double x0, double y0, double x1, double y1)
    {
        if (parms)
            parms->SetPage(x0, y0, x1, y1);
    }
    void PreFormFeed(double x, double y)
    {
        if (parms)
            parms->PreFormFeed(x, y);
    }
    void FormFeed(int pause, double length)
    {
        if (parms)
            parms->FormFeed(pause, length);
    }
    int TypePage() { return parms ? parms->TypePage() : 0; }
    double GetMinLine() { return parms ? parms->GetMinLine() : 0.0; }
    int IsCutter() const { return parms ? parms->IsCutter() : 0; }
    void Drill(double x, double y, int second, double radius, int hole, int mark)
    {
        if (parms)
            parms->Drill(x, y, second, radius, hole, mark);
    }

private:
    CPlotParms* parms;  // not owned
};

// The session of the running plot job (null outside one).
CPlotSession*& CurrentPlotSession();
constexpr int CutterDeviceType = 51;

// The notch cut routine of the notch output: the target's device context, the direction (1
// forward, 0 backward), the mode (0 whole cut, 1 a cut that ends on a later segment, 2 the
// rest of such a cut), the cut's start and end points and the overcut flag.
struct CPlotOutputHooks {
    std::function<void(platform::DC* dc, int direction, int mode, const Cpoint_type& start,
                       const Cpoint_type& end, int m19)>
        CutNotch;
};
CPlotOutputHooks& PlotOutputHooks();

// One notch cut along a contour: where it starts and ends, as a segment index and a
// chord distance on that segment.
struct CPlotNotchCut {
    int startSegment = 0;
    double startDistance = 0.0;
    int endSegment = 0;
    double endDistance = 0.0;
};

// The smoothing filter: samples between Begin and End go to the target as few lines as
// the tolerance band allows.
void BeginPlotSmoothing(int capacity, double tolerance);
void PlotSmoothPoint(CDrawTarget& target, double x, double y);
void EndPlotSmoothing(CDrawTarget& target);
double GetPlotSmoothTolerance();
// The coordinate handed to the plot job.
inline double ToPlotCoordinate(double x) { return x; }
// The overcut flag of notch cuts: a cutter of type 51 in a running job with M19must set.
int NotchOvercutFlag();

// The filter, the session and the hooks back to their start state.
void ResetPlotOutputState();
