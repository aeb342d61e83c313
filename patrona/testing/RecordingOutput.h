/*
 * Turns calls on two output interfaces into strings appended to a public vector, so a test can
 * compare the sequence with expected text. Both classes format through Num and Str, and a line's
 * position in the vector is its place in the call order. Nothing clears the vector, so a reused
 * object keeps adding to its earlier lines. The wording differs by class: "line" carries four
 * coordinates, a layer and a name in the export recorder, but just two coordinates in the plot
 * recorder.
 */
#pragma once
// Recording stand-ins for the output jobs the model writes to: a CAD export job and a
// plot job. Each call becomes one line of text, numbers printed with %g.

#include <cstdio>
#include <string>
#include <vector>

#include "patrona/piece/ExportJob.h"
#include "patrona/piece/PlotOutput.h"

namespace testing_output {

// Values strictly within 1e-9 of zero print as "0", which hides rounding noise and keeps "-0" out
// of the text. %g keeps six significant digits, so 12.3456789 becomes "12.3457" and smaller
// differences don't show. RecordingPlotParms formats with this too, so a change here alters its
// lines as well.
inline std::string Num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v > -1e-9 && v < 1e-9 ? 0.0 : v);
    return b;
}

// Building a std::string from a null pointer is undefined, hence the substitute text.
inline std::string Str(const char* s) { return s ? s : "(null)"; }

class RecordingExportJob : public CExportBlock {
public:
    void exp_point(double x, double y, const char* layer, double value) override
    {
        calls.push_back("point " + Num(x) + " " + Num(y) + " " + Str(layer) + " " + Num(value));
    }
    void exp_circle(double cx, double cy, double r, const char* layer, int type) override
    {
        calls.push_back("circle " + Num(cx) + " " + Num(cy) + " " + Num(r) + " " + Str(layer) + " " +
                        std::to_string(type));
    }
    // The unnamed parameters are left out of the line. The text goes in unquoted, so one with
    // spaces runs into the layer that follows.
    void exp_text(double x, double y, double height, double angle, double, int, const char* text,
                  const char* layer, int) override
    {
        calls.push_back("text " + Num(x) + " " + Num(y) + " " + Num(height) + " " + Num(angle) + " " +
                        Str(text) + " " + Str(layer));
    }
    void exp_line(double x1, double y1, double x2, double y2, const char* layer, int,
                  const std::string& name) override
    {
        calls.push_back("line " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Str(layer) +
                        " " + name);
    }
    void exp_polyline(const char* layer, int closed) override
    {
        calls.push_back("polyline " + Str(layer) + " " + std::to_string(closed));
    }
    void exp_polyline_line(double x, double y, const char* layer, const std::string& name) override
    {
        calls.push_back("pl " + Num(x) + " " + Num(y) + " " + Str(layer) + " " + name);
    }
    void exp_polyline_spline(double x, double y, const char* layer, const std::string& name) override
    {
        calls.push_back("ps " + Num(x) + " " + Num(y) + " " + Str(layer) + " " + name);
    }
    void exp_polyline_end() override { calls.push_back("end"); }
    void exp_notch_astm(double px, double py, double bx, double by, double ex, double ey, double length,
                        const char* notchLayer, const char* layer, int flip) override
    {
        calls.push_back("astm " + Num(px) + " " + Num(py) + " " + Num(bx) + " " + Num(by) + " " + Num(ex) +
                        " " + Num(ey) + " " + Num(length) + " " + Str(notchLayer) + " " + Str(layer) + " " +
                        std::to_string(flip));
    }
    void exp_arc(double cx, double cy, double r, double start, double end, const char* layer) override
    {
        calls.push_back("arc " + Num(cx) + " " + Num(cy) + " " + Num(r) + " " + Num(start) + " " + Num(end) +
                        " " + Str(layer));
    }
    std::vector<std::string> calls;
};

class RecordingPlotJob : public CPlotParms {
public:
    // Returns 1 whatever the layer and number.
    int SelectTool(int layer, int number) override
    {
        calls.push_back("tool " + std::to_string(layer) + " " + std::to_string(number));
        return 1;
    }
    // Keeps just the kind; the coordinates and the other arguments leave no trace.
    void Notch(double, double, double, double, double, int kind, int, int) override
    {
        calls.push_back("notch " + std::to_string(kind));
    }
    void SetSmooth(int) override {}
    int FileFormat() const override { return 0; }
    // With the denominator below, this makes a ratio of 0 / 1 = 0, with no division by zero.
    double SmoothNumerator() const override { return 0.0; }
    double SmoothDenominator() const override { return 1.0; }
    void MoveTo(double x, double y, int flags) override
    {
        calls.push_back("move " + Num(x) + " " + Num(y) + " " + std::to_string(flags));
    }
    void LineTo(double x, double y) override { calls.push_back("line " + Num(x) + " " + Num(y)); }
    void DrawCircle(double x, double y, double r) override
    {
        calls.push_back("circle " + Num(x) + " " + Num(y) + " " + Num(r));
    }
    // Answers without adding a line, so layer 3 gives tool 103 and the recorded sequence is
    // unchanged.
    int GetToolByLayer(int layer) override { return 100 + layer; }
    std::vector<std::string> calls;
};

}  // namespace testing_output
