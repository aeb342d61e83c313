#pragma once
// A plot job's parameters that record every command of the job, in order, one line each:
// the plot library's name of the call and its arguments, as in
// "pMoveTo(1.5, 2, 0)" or "pDrawText(1, 2, \"A\", 0, 0.8, 0, 0)" (numbers printed with
// %g, texts quoted). The queries of the job's settings (device type, smoothing) are not
// recorded; they answer the public fields. Install it with a CPlotSession as
// CurrentPlotSession.

#include <string>
#include <vector>

#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/RecordingOutput.h"

namespace testing_output {

class RecordingPlotParms : public CPlotParms {
public:
    int SelectTool(int layer, int number) override
    {
        Add("pSelectTool", {I(layer), I(number)});
        return selectToolResult;
    }
    void Notch(double x1, double y1, double x2, double y2, double width, int kind, int flag1,
               int flag2) override
    {
        Add("pNotch", {Num(x1), Num(y1), Num(x2), Num(y2), Num(width), I(kind), I(flag1), I(flag2)});
    }
    void SetSmooth(int state) override { Add("pSetSmooth", {I(state)}); }
    int FileFormat() const override { return fileFormat; }
    double SmoothNumerator() const override { return smoothNumerator; }
    double SmoothDenominator() const override { return smoothDenominator; }
    void MoveTo(double x, double y, int flags) override { Add("pMoveTo", {Num(x), Num(y), I(flags)}); }
    void LineTo(double x, double y) override { Add("pLineTo", {Num(x), Num(y)}); }
    int GetToolByLayer(int layer) override
    {
        Add("pGetToolByLayer", {I(layer)});
        return toolBase + layer;
    }
    void DrawCircle(double x, double y, double r) override { Add("pDrawCircle", {Num(x), Num(y), Num(r)}); }
    void LineToOvercut(double x, double y, int overcut) override
    {
        Add("pLineToOvercut", {Num(x), Num(y), I(overcut)});
    }
    void DrawArc(double x1, double y1, double x2, double y2, double r) override
    {
        Add("pDrawArc", {Num(x1), Num(y1), Num(x2), Num(y2), Num(r)});
    }
    void DrawText(double x, double y, const std::string& text, int deviceText, double height, double angle,
                  int fixedSize) override
    {
        Add("pDrawText",
            {Num(x), Num(y), "\"" + text + "\"", I(deviceText), Num(height), Num(angle), I(fixedSize)});
    }
    int PenUp(int force) override
    {
        Add("pPenUp", {I(force)});
        return 0;
    }
    void Part() override { Add("pPart", {}); }
    void Drill(double x, double y, int second, double radius, int hole, int mark) override
    {
        Add("pDrill", {Num(x), Num(y), I(second), Num(radius), I(hole), I(mark)});
    }
    void GetKof(double& kx, double& ky) override
    {
        Add("pGetKof", {});
        kx = kofX;
        ky = kofY;
    }
    int GetToolByNumber(int number, int force) override
    {
        Add("pGetToolByNumber", {I(number), I(force)});
        return number > 0 ? toolBase + number : 0;
    }
    int GetCurrentTool() override
    {
        Add("pGetTool", {});
        return toolBase + 9;
    }

    // Every call so far, and the calls whose name is `name`.
    std::vector<std::string> calls;
    std::vector<std::string> Named(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, name.size() + 1, name + "(") == 0)
                out.push_back(c);
        return out;
    }

    // What the queries answer.
    int fileFormat = 0;
    double smoothNumerator = 0.0;
    double smoothDenominator = 1.0;
    double kofX = 1.0, kofY = 1.0;
    int selectToolResult = 1;
    int toolBase = 100;  // tools by layer and number answer toolBase + the layer or number

private:
    static std::string I(int v) { return std::to_string(v); }
    void Add(const char* name, const std::vector<std::string>& args)
    {
        std::string line = std::string(name) + "(";
        for (size_t i = 0; i < args.size(); ++i)
            line += (i ? ", " : "") + args[i];
        calls.push_back(line + ")");
    }
};

}  // namespace testing_output
