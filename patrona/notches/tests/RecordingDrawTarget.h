/*
 * Turns drawing calls into text a test can compare: each override appends a letter and rounded
 * coordinates to one shared list, and Text joins the entries with spaces in call order.
 */
#pragma once
// A draw target that records its world moves, lines and ellipses as text.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"

// "x,y" rounded to a millionth, without negative zeros.
inline std::string FmtXY(double x, double y)
{
    char b[64];
    // A value such as -1e-9 rounds to -0; adding 0.0 makes it +0, so it prints "0" and not "-0".
    std::snprintf(b, sizeof b, "%g,%g", std::round(x * 1e6) / 1e6 + 0.0, std::round(y * 1e6) / 1e6 + 0.0);
    return b;
}

class RecordingDrawTarget : public CDrawTarget {
public:
    RecordingDrawTarget() : CDrawTarget(View()) {}
    static const CDeviceMapping& View()
    {
        // Static, so it is built on first use and the returned reference stays valid.
        static const CDeviceMapping view;
        return view;
    }
    void LineToWorld(double x, double y, int) override { calls.push_back("L" + FmtXY(x, y)); }
    void MoveToWorld(double x, double y) override { calls.push_back("M" + FmtXY(x, y)); }
    void EllipseWorld(double x1, double y1, double x2, double y2) override
    {
        calls.push_back("O" + FmtXY(x1, y1) + ":" + FmtXY(x2, y2));
    }
    std::string Text() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : " ") + c;
        return s;
    }
    std::vector<std::string> calls;
};
