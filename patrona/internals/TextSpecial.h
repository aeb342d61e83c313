#pragma once
// A text inside a piece: one line at a graded anchor (the top-left corner of the text),
// with an angle (radians) and a character height (centimetres). Mirrors re-anchor the
// text at the corner that becomes its top-left and turn the angle, so that a mirrored
// text still reads forwards.

#include <array>
#include <string>

#include "patrona/internals/SinglePointSpecial.h"
#include "platform/types.h"

class CspText : public CspSinglePoint {
public:
    // A negative height takes DefaultTextHeight().
    CspText(const CPointPosition* anchor, const std::string& text, CListNode* previous, double angle,
            double height, int code, int layer, const std::string& name);
    explicit CspText(const CSpecialData& data);
    CspText(const CspText& source);

    int GetSpecialKind() const override { return SpecialKindText; }
    bool GetSortAnchor(int atStart, double& x, double& y) const override;
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    double GetAngle() const { return angle; }
    double GetHeight() const { return height; }
    void SetAngle(double value) { angle = value; }
    void SetHeight(double value) { height = value; }

    // The estimated width (0.6 of the height per character) and the four corners at a
    // size: 0 the anchor, 1 along the base line, 2 one height below the anchor, 3 opposite.
    double EstimatedWidth() const;
    bool IsShown() const;
    std::array<Cpoint_type, 4> Corners(int size) const;
    // The angle in 0 .. 2 pi, and in whole tenths of a degree (a font's escapement).
    double NormalisedAngle() const;
    int AngleTenths() const;
    // The text without its leading and trailing blanks: what export and plot jobs write.
    std::string PlottedLine() const;

    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void Save(FILE* file, int size, int secondSetSize, int perSize) override;
    // Re-anchors every size across x = (y =) half the about-value: about the base-size
    // anchor, or the origin.
    void Flip(int mirrorY, int aboutBase, int unused, int size, int keepRuleLinks) override;
    // Across the vertical line x = x (axis 0) or the horizontal line y = y (axis 1).
    void Mirror(int axis, double x, double y) override;
    void Scale(double sx, double sy, int baseOnly) override;
    void ScaleBy(double sx, double sy, int skip) override;
    void Rotate(double angle, double cx, double cy, int size, int secondSet, int a, int b) override;
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int) const override { return new CspText(*this); }
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    // The rectangle of the text's box (the extents are the anchor alone).
    void GetScreenRect(CViewTransform& view, platform::Rect& rect, int size) override;
    void GetCanvasRect(platform::Rect& rect, int size) override;
    // The distance to the anchor; a point inside the text box counts as at the tolerance.
    double DistanceTo(double x, double y, int size) const override;
    void ApplyTransform(const RigidTransform& m);
    // Each size mirrored across its own line; the corner that becomes the top-left (chosen
    // at the base size) is the new anchor, so that the text still reads forwards.
    void MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2) override;
    void MirrorPerSizeBothSets(const double* x1, const double* y1, const double* x2, const double* y2,
                               const double* sx1, const double* sy1, const double* sx2,
                               const double* sy2) override;

private:
    // The corner (0 .. 3) that a mirror across the base size's line makes the top-left.
    int MirroredTopLeftCorner(double x1, double y1, double x2, double y2) const;
    // One set's anchors moved to that corner mirrored across each size's line.
    void MirrorSetPerSize(int corner, bool secondSet, const double* x1, const double* y1, const double* x2,
                          const double* y2);
    // Every size of one set re-anchored: mirrorY 0 across x = sum / 2, 1 across y = sum / 2.
    void ReanchorSet(bool mirrorY, double sum, bool secondSet);

    double angle = 0.0;
    double height = 1.0;
    std::string text;
};

// [Import] TextSize, kept only above 0.01 and below 100, else 1.
double DefaultTextHeight();
// MinScreenFontSize of the program's settings (default 10).
int MinScreenFontSize();
// The character height in pixels of a world height on a view (at least 1), raised to
// MinScreenFontSize unless exact heights are shown (ShowModePiece 0x40) or applyMinimum is
// off.
int FontPixelHeight(const CDeviceMapping& view, double height, bool applyMinimum);
