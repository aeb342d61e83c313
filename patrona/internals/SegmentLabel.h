#pragma once
// Length labels of contour segments: between two consecutive grade points of a piece
// outline or of an internal contour, the segment's base-size length centred on its middle.
// Built on the stack for one contour by the drawing code; lengths and places are always
// those of the base size, and the labels are recomputed on every draw.
//
// ShowModePiece bit 0x2000000 shows them on piece outlines, bit 0x40000000 on internal
// contours. A segment shorter than 1/30 cm gets no label. An open internal contour's last
// grade point starts no label of its own.

#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/piece/TextMeasure.h"
#include "platform/types.h"

class Celement;
class CspContour;
class CContourPoint;
class CViewTransform;
class CDeviceMapping;

constexpr unsigned ShowPieceSegmentLengths = 0x2000000;
constexpr unsigned ShowContourSegmentLengths = 0x40000000;

// A label's text and its device rectangle on a view.
struct CSegmentLabelText {
    std::string text;
    platform::Rect rect;
};

// One label kept for a shape being placed: where its text goes, half its length, and the
// grade points it runs between.
struct CSegmentLabelPoint {
    Cpoint_type position;
    double halfLength = 0.0;
    CContourPoint* start = nullptr;
    CContourPoint* end = nullptr;
};

class CSegmentLabel {
public:
    // The outline of piece.
    explicit CSegmentLabel(Celement* piece);
    // An internal contour held by piece.
    CSegmentLabel(CspContour* contour, Celement* piece);

    // The segment that starts at the current grade point: half length and position. False
    // when no next grade point is found (an open contour keeps the previous label; a closed
    // one wraps to its first grade point).
    bool Layout();
    // Every label on a view, its text measured in the view's font (output/SegmentLabelDrawing.h
    // draws them).
    std::vector<CSegmentLabelText> Labels(const CTextMeasure& measure, const CDeviceMapping& view);
    // A world rectangle widened to hold every label's text (screen views only).
    void AddExtents(CViewTransform& view, double& left, double& bottom, double& right, double& top);

    // The labels of the piece outline kept as a list (half lengths 0 until measured).
    void BuildList();
    // The list's half lengths measured on the base-size outline stretched by the percentages
    // about the origin.
    void UpdateListLengths(double percentX, double percentY);
    const std::vector<CSegmentLabelPoint>& GetList() const { return m_list; }
    // The list's places where the outline shows while it is placed: each base-size
    // segment middle m goes to to + (m - from) * factor per axis.
    void MapListPositions(const Cpoint_type& from, const Cpoint_type& to, double fx, double fy);
    // The list's labels on a view, as Labels.
    std::vector<CSegmentLabelText> ListLabels(const CTextMeasure& measure, const CDeviceMapping& view);

    // The state of the current label.
    void SetPoint(CContourPoint* point) { m_point = point; }
    void SetIndex(int index) { m_index = index; }
    const Cpoint_type& GetPosition() const { return m_position; }
    Celement* GetPiece() const { return m_piece; }
    double GetHalfLength() const { return m_halfLength; }

private:
    // Layout then f(label) for every grade point of the contour, in index order.
    template <class F>
    void ForEachLabel(F&& f);
    // The text and its device rectangle; false when the segment is too short to label.
    bool Place(const CTextMeasure& measure, const CDeviceMapping& view, std::string& text,
               platform::Rect& rect) const;

    Celement* m_piece = nullptr;
    CspContour* m_contour = nullptr;
    CContourPoint* m_point = nullptr;
    CContourPoint* m_nextPoint = nullptr;
    Cpoint_type m_position;
    double m_halfLength = 0.0;
    int m_index = 0;
    std::vector<CSegmentLabelPoint> m_list;
};
