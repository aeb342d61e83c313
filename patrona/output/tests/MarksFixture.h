#pragma once
// The start of the point and notch mark tests: a screen view of 100 x 100 pixels over the
// world 0..100 (one pixel a centimetre, device y = 100 - world y) drawing into a
// recording DC, and the recorded lines as comparable text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/AttachedDrawing.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

class MarksTest : public PatronaTest {
public:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ShowWorldSquare(view, 100, 100, &dc);
        ShowWorldSquare(paper, 100, 100, &dc, 0);
    }

    static std::string Pt(platform::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    // A line as "x,y-x,y", its ends in order so that the drawing direction does not count.
    static std::string Seg(platform::Point a, platform::Point b)
    {
        if (b.x < a.x || (b.x == a.x && b.y < a.y))
            std::swap(a, b);
        return Pt(a) + "-" + Pt(b);
    }
    // The recorded lines of the DC, sorted.
    static std::vector<std::string> Lines(const platform::RecordingDC& dc)
    {
        std::vector<std::string> out;
        for (const auto& r : dc.Records())
            if (r.op == platform::RecordingDC::Op::Line)
                out.push_back(Seg(r.pts[0], r.pts[1]));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    static size_t Count(const platform::RecordingDC& dc, platform::RecordingDC::Op op)
    {
        return static_cast<size_t>(std::count_if(dc.Records().begin(), dc.Records().end(),
                                                 [op](const auto& r) { return r.op == op; }));
    }
    static std::vector<std::string> Texts(const platform::RecordingDC& dc)
    {
        std::vector<std::string> out;
        for (const auto& r : dc.Records())
            if (r.op == platform::RecordingDC::Op::TextOut)
                out.push_back(r.text);
        return out;
    }

    platform::RecordingDC dc{200, 200};
    CViewTransform view;
    CViewTransform paper;  // the same mapping off the screen
};

// An attached object that only notes that it was asked to draw itself.
class NotingAttached : public CAttachedObject {
public:
    CAttachedObject* Clone(CListNode*) const override { return nullptr; }
    void Rotate(double, double, double, int, int) override {}
    void Mirror(int, int) override {}
    void Scale(double, double, int) override {}
    void SetSelected(CContourPoint*, Ccont*, int, int) override {}
    void SyncSizeCount() override {}
    void CopySizeFrom(const CAttachedObject&, int) override {}
    Cpoint_type GetPosition(int) const override { return {}; }
    double DistanceTo(const Ccont&, const CContourPoint&, int, double, double) const override { return 0; }
    void IncreaseSpan(int) override {}
    int DecreaseSpan(int) override { return 0; }
    int ContainsPoint(const CContourPoint*, const CContourPoint&, const Ccont&, int,
                      const CContourPoint*) const override
    {
        return 0;
    }
    void MoveBy(double, double, int, int) override {}
    void ReverseDirection() override {}
    int GetEndPositions(int, double&, double&, double&, double&, const Ccont&,
                        const CContourPoint&) const override
    {
        return 0;
    }
    void ShiftPerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                      std::span<const double>) override
    {}
    void RotatePerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                       std::span<const double>, std::span<const double>, std::span<const double>) override
    {}
    int IsEqual(const CAttachedObject*) const override { return 0; }
    std::vector<int> viewSizes, deviceSizes;
};

// Its drawing, as the output layer's table of attached kinds gives it.
inline const bool notingAttachedDrawing = [] {
    SetAttachedDrawing(typeid(NotingAttached),
                       {[](CAttachedObject& o, CViewTransform&, CContourPoint&, Celement*, int size, int) {
                            static_cast<NotingAttached&>(o).viewSizes.push_back(size);
                        },
                        [](CAttachedObject& o, platform::DC&, CContourPoint&, Celement*, int size, int) {
                            static_cast<NotingAttached&>(o).deviceSizes.push_back(size);
                        }});
    return true;
}();
