// The device-context base and the recording DC.
#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

void DC::SelectClipRect(const Rect* r) {
    hasClip_ = r != nullptr;
    clip_ = r ? *r : Rect{};
}

void DC::IntersectClipRect(const Rect& r) {
    if (!hasClip_) {
        hasClip_ = true;
        clip_ = r;
        return;
    }
    Rect c{std::max(clip_.left, r.left), std::max(clip_.top, r.top),
           std::min(clip_.right, r.right), std::min(clip_.bottom, r.bottom)};
    // Disjoint rectangles leave an empty clip: nothing is drawn, which is not the
    // same as no clip at all.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    clip_ = c;
}

DC::State DC::Capture() const {
    return State{pen_, brush_, font_, rop2_, textColor_, bkColor_, bkMode_, textAlign_,
                 windowOrg_, viewportOrg_, pos_, hasClip_, clip_};
}

void DC::Apply(const State& s) {
    pen_ = s.pen;
    brush_ = s.brush;
    font_ = s.font;
    rop2_ = s.rop2;
    textColor_ = s.textColor;
    bkColor_ = s.bkColor;
    bkMode_ = s.bkMode;
    textAlign_ = s.textAlign;
    windowOrg_ = s.windowOrg;
    viewportOrg_ = s.viewportOrg;
    pos_ = s.pos;
    hasClip_ = s.hasClip;
    clip_ = s.clip;
}

int DC::SaveDC() {
    saved_.push_back(Capture());
    return int(saved_.size());
}

bool DC::RestoreDC(int level) {
    const int depth = int(saved_.size());
    // A negative level counts back from the last save, as the original's RestoreDC.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth) return false;
    Apply(saved_[size_t(target - 1)]);
    saved_.resize(size_t(target - 1));
    return true;
}

// --- RecordingDC ---

RecordingDC::Record RecordingDC::Make(Op op) const {
    Record r;
    r.op = op;
    r.pen = pen_;
    r.brush = brush_;
    r.font = font_;
    r.rop2 = rop2_;
    r.color = textColor_;
    r.clipped = hasClip_;
    if (hasClip_) {
        Point a = LPtoDP({clip_.left, clip_.top}), b = LPtoDP({clip_.right, clip_.bottom});
        r.clip = {a.x, a.y, b.x, b.y};
    }
    return r;
}

namespace {
Rect ToDevice(const DC& dc, const Rect& r) {
    Point a = dc.LPtoDP({r.left, r.top}), b = dc.LPtoDP({r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}
}  // namespace

void RecordingDC::Line(Point a, Point b) {
    Record r = Make(Op::Line);
    r.pts = {LPtoDP(a), LPtoDP(b)};
    records_.push_back(std::move(r));
}

void RecordingDC::Polyline(const std::vector<Point>& pts) {
    Record r = Make(Op::Polyline);
    for (Point p : pts) r.pts.push_back(LPtoDP(p));
    records_.push_back(std::move(r));
}

void RecordingDC::Polygon(const std::vector<Point>& pts) {
    Record r = Make(Op::Polygon);
    for (Point p : pts) r.pts.push_back(LPtoDP(p));
    records_.push_back(std::move(r));
}

void RecordingDC::PolyBezier(const std::vector<Point>& pts) {
    Record r = Make(Op::PolyBezier);
    for (Point p : pts) r.pts.push_back(LPtoDP(p));
    records_.push_back(std::move(r));
}

void RecordingDC::Rectangle(const Rect& rc) {
    Record r = Make(Op::Rectangle);
    r.rect = ToDevice(*this, rc);
    records_.push_back(std::move(r));
}

void RecordingDC::Ellipse(const Rect& rc) {
    Record r = Make(Op::Ellipse);
    r.rect = ToDevice(*this, rc);
    records_.push_back(std::move(r));
}

void RecordingDC::Arc(const Rect& box, Point start, Point end) {
    Record r = Make(Op::Arc);
    r.rect = ToDevice(*this, box);
    r.pts = {LPtoDP(start), LPtoDP(end)};
    records_.push_back(std::move(r));
}

void RecordingDC::FillRect(const Rect& rc, Color c) {
    Record r = Make(Op::FillRect);
    r.rect = ToDevice(*this, rc);
    r.color = c;
    records_.push_back(std::move(r));
}

void RecordingDC::SetPixel(Point p, Color c) {
    Record r = Make(Op::SetPixel);
    r.pts = {LPtoDP(p)};
    r.color = c;
    records_.push_back(std::move(r));
}

void RecordingDC::TextOut(Point p, const std::string& text) {
    Record r = Make(Op::TextOut);
    r.pts = {LPtoDP(p)};
    r.text = text;
    records_.push_back(std::move(r));
}

Size RecordingDC::GetTextExtent(const std::string& text) {
    return {int(text.size()) * 8, std::abs(font_.height)};
}

TextMetrics RecordingDC::GetTextMetrics() {
    TextMetrics tm;
    tm.height = std::abs(font_.height);
    tm.descent = tm.height / 5;
    tm.ascent = tm.height - tm.descent;
    tm.aveCharWidth = 8;
    tm.maxCharWidth = 8;
    return tm;
}

void RecordingDC::DrawBitmap(const Bitmap& bmp, const Rect& dst) {
    Record r = Make(Op::DrawBitmap);
    r.rect = ToDevice(*this, dst);
    (void)bmp;
    records_.push_back(std::move(r));
}

int RecordingDC::GetDeviceCaps(int cap) const {
    const int dpi = dpi_ > 0 ? dpi_ : 96;
    switch (cap) {
    case HORZRES: return width_;
    case VERTRES: return height_;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case HORZSIZE: return int(double(width_) * 25.4 / dpi + 0.5);
    case VERTSIZE: return int(double(height_) * 25.4 / dpi + 0.5);
    default: return 0;
    }
}

}  // namespace platform
