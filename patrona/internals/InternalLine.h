#pragma once
// Straight internal lines of a piece between two graded ends, and the piece's base line
// (its grain line), which is an ungraded internal line drawn as the grain symbol.
//
// Selection: 0 none, 1 end 1, 2 end 2. Snapping and extending act on end 1 when it is
// selected, else on end 2.

#include <vector>

#include "patrona/grading/PointPosition.h"
#include "patrona/internals/SpecialList.h"

class CSpecialData;
class CDrawTarget;
struct CDoubleLine;

class CspLine : public Cspecial_list {
public:
    CspLine(const CGradedValueArray& x1, const CGradedValueArray& y1, const CGradedValueArray& x2,
            const CGradedValueArray& y2, CListNode* previous, int code, const std::string& movieName,
            int layer, const std::string& name);
    // A copy of source's ends with the given base fields and source's layer.
    CspLine(const CspLine& source, CListNode* previous, int code, const std::string& movieName,
            const std::string& name);
    // From a record: one size; the stored ids while stored ids are kept.
    explicit CspLine(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindLine; }
    CPointPosition& End(int which) { return which == 2 ? end2 : end1; }
    const CPointPosition& End(int which) const { return which == 2 ? end2 : end1; }
    // An end at a size (cut to the last size; negative: the base size).
    Cpoint_type EndAt(int which, int size) const;
    int ClampSize(int size) const;
    // Both ends at a size of the first set, the index cut to end 1's last size; a negative
    // index reaches the ends' own lookup unchanged.
    CDoubleLine GetLine(int size) const;
    // Both ends' absolute per-size places.
    void SetPositions(const CGradedValueArray& x1, const CGradedValueArray& y1, const CGradedValueArray& x2,
                      const CGradedValueArray& y2);
    void SetEndAtSize(int size, int which, double x, double y);
    void SwapSizeSets();

    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void Save(FILE* file, int size, int secondSetSize, int perSize) override;

    int GetSizeCount() const override;
    void SetSizeCount(int count) override;
    void AddSizes(int count) override;
    void CopySizeGrading(int target, int source) override;
    void DeleteSize(int size) override;
    void InsertSizes(int at, int count) override;
    void ReorderSizes(const std::vector<int>& map) override;
    // Only from another internal line (a base line is none): else one size is added.
    void CopyGradingFrom(const Cspecial_list& source) override;
    void CopyGradingFrom(const Cspecial_list& source, int size, int absolute) override;
    void PasteGrading(const CPointPosition& grading, int pasteX, int pasteY, int pointNumber) override;
    int CollectPositions(std::vector<CPointPosition*>& positions, int onlySelected) override;

    void Move(double dx, double dy, int size, int flag) override;
    void Rotate(double angle, double cx, double cy, int size, int secondSet, int, int) override;
    void Scale(double sx, double sy, int baseOnly) override;
    void ScaleBy(double sx, double sy, int skip) override;
    void Flip(int mirrorY, int aboutBase, int unused, int size, int keepRuleLinks) override;
    void Mirror(int axis, double x, double y) override;
    void ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2) override;
    void RotatePerSize(const double* angles, const double* angles2, const double* cx, const double* cy,
                       const double* cx2, const double* cy2) override;
    void ReverseDirection() override;
    // The moving end onto the contour crossing on the ray from the other end nearest to it.
    void SnapToContour(Celement* piece, int allSizes, int size) override;
    // The moving end by d away from the other end (negative: towards it).
    void ExtendBy(double d, int allSizes, int size) override;

    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int flag) const override;
    Cpoint_type GetPointPosition(Cpoint_type& out, int size, int pointNumber) const override;
    Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point, int& pointNumber) override;
    Cpoint_type GetAnchor(Cpoint_type& out, int size, int flag) const override;
    // An open path from end 1 to end 2 at a size.
    CContourPath* CreateOutline(int size) override;
    // The ends' rectangle, widened by a fifth of the default button size and a pixel.
    void GetScreenRect(CViewTransform& view, platform::Rect& rect, int size) override;
    void GetCanvasRect(platform::Rect& rect, int size) override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    double DistanceTo(double x, double y, int size) const override;
    int IsInSector(const Cpoint_type& centre, const Cpoint_type& start, const Cpoint_type& end,
                   int size) const override;
    int IsGradable() const override { return 1; }
    // The selection passes to the other end (nothing selected stays so).
    void SelectNextPoint() { SetSelection((3 - GetSelection()) % 3); }
    // An open internal contour of the two ends (the caller owns it).
    Cspecial_list* ConvertToContour() const override;
    // After a cut: the part of the line on target's side of the cut, or null. whole stays
    // 1 only when the whole line lies inside target in every size (the caller then drops
    // this line).
    CspLine* SplitByPath(Celement& target, CContourPath& cut, int& whole);
    void SavePosition(FILE*) override {}
    int LoadPosition(FILE*) override { return 0; }

protected:
    // A device rectangle widened as a line's: by a fifth of the default button size and a pixel.
    static void WidenLineRect(platform::Rect& rect, const CDeviceMapping& view);
    // The record body: kind, both ends' ids, places and rule links, names.
    void SaveRecord(FILE* file, int kind, const Cpoint_type& p1, const Cpoint_type& p2) const;
    // Every size (allSizes) or one; the ends' absolute tables handed to the edit, then set back.
    template <class Edit>
    void EditSizes(int allSizes, int size, Edit&& edit);

    CPointPosition end1;
    CPointPosition end2;
};

class CspBaseLine : public CspLine {
public:
    using CspLine::CspLine;
    CspBaseLine(const CspBaseLine& source);
    // From a record: code 1, and always the stored ids.
    explicit CspBaseLine(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindBaseLine; }
    bool GetSortAnchor(int atStart, double& x, double& y) const override;
    // The line at its base positions, whatever the size.
    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void Save(FILE* file, int size, int secondSetSize, int perSize) override;
    // Equal when the directions agree, wherever the lines lie.
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int flag) const override;

    // The grain symbol for a piece's rotation code (1 none, 2 half turn, 3 quarter turns,
    // 15 free): strokes as polylines in world coordinates, from the base positions.
    std::vector<std::vector<Cpoint_type>> SymbolStrokes(int rotationCode) const;
    // The rectangle of the grain symbol (every size shows the same one).
    void GetScreenRect(CViewTransform& view, platform::Rect& rect, int size) override;
    void GetCanvasRect(platform::Rect& rect, int size) override;
    void DrawSymbol(CDrawTarget& target, int rotationCode) const;

    // Lays the line through the middle of the piece's extent across its contour at a size,
    // keeping the middle three fifths of the chord.
    void PlaceAcrossPiece(Celement& piece, int size);
    // Shortens the base positions so that the line lies inside every size's contour; false
    // (nothing changed) when the line is too short or a size has no crossing on a side.
    bool FitInsideAllSizes(Celement& piece);
};
