#pragma once
// Fixed and block dimensions: the visible side of a piece's parametric rules. A fixed
// dimension holds a length rule between two contour points and draws it in the usual
// technical manner (extension lines, a dimension line or the contour copied, arrowheads, a
// label); a block dimension holds a chain of points that move together and draws the chain
// with a bar on every link. Both are drawn at the base size only, while the piece display
// shows dimensions (ShowModePiece bit 0x20000), and hold no per-size data.
//
// A block dimension without elements (made from a selection of no points) draws nothing,
// has empty extents at (0, 0), a rectangle of the point marks' room around the board's
// origin, its anchor at (0, 0), answers 999999 as its distance and gives no outline; it is
// saved and read back like any other (a kind and no element records).

#include <memory>
#include <string>
#include <vector>

#include "patrona/internals/SpecialList.h"
#include "patrona/rules/ParamRules.h"
#include "platform/types.h"

class CContourPoint;

// The dimension colour's pen and arrows; shared by both kinds' drawing.
constexpr uint32_t DimensionShowBit = 0x20000;
constexpr double BlockDistanceNone = 999999.0;

class CDimensionSpecial : public Cspecial_list {
public:
    CDimensionSpecial(CListNode* previous, Celement* piece, const std::string& movieName,
                      const std::string& name);

    Celement* GetPiece() const { return piece; }
    int IsDisplayEnabled() const override;

    // No per-size data: the size operations leave a dimension as it is.
    void ExportToBlock(CExportBlock&, double, double, const char*, int, int) override {}
    void CopySizeGrading(int, int) override {}
    void SetSizeCount(int) override {}
    int GetSizeCount() const override { return Design().SizeCount; }
    void AddSizes(int) override {}
    void CopyGradingFrom(const Cspecial_list&, int, int) override {}
    void CopyGradingFrom(const Cspecial_list&) override {}
    void InsertSizes(int, int) override {}
    void Move(double, double, int, int) override {}
    void Rotate(double, double, double, int, int, int, int) override {}
    void ReorderSizes(const std::vector<int>&) override {}
    void PasteGrading(const CPointPosition&, int, int, int) override {}
    void ReverseDirection() override {}
    void DeleteSize(int) override {}
    int IsGradable() const override { return 1; }
    int CollectPositions(std::vector<CPointPosition*>&, int) override { return 0; }
    void ShiftPerSize(const double*, const double*, const double*, const double*) override {}
    void RotatePerSize(const double*, const double*, const double*, const double*, const double*,
                       const double*) override
    {}
    int LoadPosition(FILE*) override { return 1; }
    Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type&, int& pointNumber) override;
    Cpoint_type GetPointPosition(Cpoint_type& out, int size, int) const override
    {
        return GetAnchor(out, size, 0);
    }
    void GetScreenRect(CViewTransform& transform, platform::Rect& rect, int size) override;
    void GetCanvasRect(platform::Rect& rect, int size) override;
    // After the piece's points were renumbered: new index = newIndexOfOld[old index] (-1:
    // the point is gone). 0 when a point cannot be mapped; the chain check then deletes it.
    virtual int RemapPoints(const std::vector<int>& newIndexOfOld) = 0;

    // Whether a draw at this size shows anything.
    bool IsShownAt(int size) const;

protected:
    // The device rectangle of the dimension on a mapping.
    virtual platform::Rect RectOn(const CDeviceMapping& view) = 0;
    static void WriteNames(FILE* file, const std::string& movieName, const std::string& name);

    Celement* piece = nullptr;
};

class CspFixedDim : public CDimensionSpecial {
public:
    CspFixedDim(const CPdFixedRule& rule, Celement* piece, CListNode* previous, const std::string& movieName,
                const std::string& name);
    // The record's form: elements by name ("PO<number>").
    CspFixedDim(int kind, bool noValue, bool bracket, const std::string& firstName,
                const std::string& secondName, double offset, const std::string& formula, Celement* piece,
                CListNode* previous, const std::string& movieName, const std::string& name);
    explicit CspFixedDim(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindFixedDim; }
    CPdFixedRule& GetRule() { return rule; }
    const CPdFixedRule& GetRule() const { return rule; }
    std::string GetLabelText(std::string text) const;
    // The layout points: A and D the measured points at the base size, B and C the ends of
    // the dimension line. False when a position cannot be had.
    bool ComputeLayout(CPdPoint& a, CPdPoint& b, CPdPoint& c, CPdPoint& d) const;
    // The dimension line moved by a movement in world units.
    void DragDimensionLine(double dx, double dy);
    // Where the label goes: the middle of the dimension line (kind 4: of the moved path).
    bool LabelPosition(Cpoint_type& out) const;
    // The label's box in world units, measured on the board window in the measurement font
    // and centred on the label position; false without a label.
    bool LabelBox(double& x0, double& y0, double& x1, double& y1) const;

    void SetPiece(Celement* owner) override;
    int RemapPoints(const std::vector<int>& newIndexOfOld) override;
    void Flip(int mirrorY, int aboutBase, int unused, int size, int keepRuleLinks) override;
    void Mirror(int mirrorY, double, double) override { Flip(mirrorY, 0, 0, 0, 0); }
    void Scale(double sx, double sy, int baseOnly) override;
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int flag) const override;
    CContourPath* CreateOutline(int size) override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    Cpoint_type GetAnchor(Cpoint_type& out, int size, int secondPathPoint) const override;
    void Save(FILE* file, int size, int a, int b) override;
    void SavePosition(FILE* file) override { Save(file, -1, -1, 0); }
    double DistanceTo(double x, double y, int size) const override;

    // Kinds 4 to 6: the contour path between the points at the base size moved by B - A,
    // with the points' curve flags (its ends corners).
    std::unique_ptr<CContourPath> MovedPath(const CPdPoint& a, const CPdPoint& b) const;

private:
    platform::Rect RectOn(const CDeviceMapping& view) override;

    CPdFixedRule rule;
};

// The text with every number in it (not the digits of a name) rewritten as an inch
// fraction, the number read in inches.
std::string InchTextToFractions(const std::string& text);

class CspBlockDim : public CDimensionSpecial {
public:
    CspBlockDim(const CPdBlockRule& rule, Celement* piece, CListNode* previous, const std::string& movieName,
                const std::string& name);
    CspBlockDim(int kind, const std::vector<std::string>& elementNames, Celement* piece, CListNode* previous,
                const std::string& movieName, const std::string& name);
    explicit CspBlockDim(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindBlockDim; }
    CPdBlockRule& GetRule() { return rule; }
    const CPdBlockRule& GetRule() const { return rule; }
    // The positions of the elements at the base size, in order.
    std::vector<CPdPoint> Points() const;

    void SetPiece(Celement* owner) override;
    int RemapPoints(const std::vector<int>& newIndexOfOld) override;
    void Flip(int, int, int, int, int) override {}
    void Mirror(int, double, double) override {}
    void Scale(double, double, int) override {}
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int flag) const override;
    CContourPath* CreateOutline(int size) override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    Cpoint_type GetAnchor(Cpoint_type& out, int size, int flag) const override;
    void Save(FILE* file, int size, int a, int b) override;
    void SavePosition(FILE*) override {}
    double DistanceTo(double x, double y, int size) const override;

private:
    platform::Rect RectOn(const CDeviceMapping& view) override;

    CPdBlockRule rule;
};

// ---- upkeep and commands (DimensionUpkeep.cpp) ----------------------------------------------
// Solves the rules of the piece at pieceIndex at the base size without moving its points
// (only their fix marks change; flag 1 leaves the notches alone); 1 when solved, 0 when
// the rules contradict each other, and then the piece is unchanged.
int RecalcPieceDimensions(int pieceIndex, int flag);
// A block dimension over the selected contour points of piece (in contour order, from the
// first unselected point on), added to the piece; the special the piece now holds.
Cspecial_list* CreateBlockDimension(Celement* piece, int kind);
std::unique_ptr<CspFixedDim> NewFixedDimension(Celement* piece, int kind, const std::string& formula,
                                               const CContourPoint* first, const CContourPoint* second,
                                               double offset, bool noValue, bool bracket);
Cspecial_list* AddFixedDimension(Celement* piece, int kind, const std::string& formula,
                                 const CContourPoint* first, const CContourPoint* second, double offset,
                                 bool noValue, bool bracket);
// The offset a point gives a dimension line parallel to a-b: positive on the right of the
// direction from a to b.
double SignedDistanceFromLine(const CPdPoint& p, const CPdPoint& a, const CPdPoint& b);
// After a point was inserted at index `inserted` of piece: references at or above it move up.
void ShiftBlockDimensionsAfterInsert(int inserted, Celement* piece);
void ShiftFixedDimensionsAfterInsert(int inserted, Celement* piece);
// After the point at removedIndex was removed: dimensions naming it are deleted, the
// references above it move down.
void UpdateBlockDimensionsAfterDelete(int removedIndex, Celement* piece, int flag);
void UpdateFixedDimensionsAfterDelete(int removedIndex, Celement* piece, int flag);
// The chain check after a renumbering: every dimension maps its points; one that cannot is
// deleted from the piece.
void RemapDimensionPoints(Celement& piece, const std::vector<int>& newIndexOfOld);
// Every internal element that refers to contour points by index follows a new point order
// (map[old] = new, -1 gone; what cannot follow is deleted).
void RemapSpecialPointRefs(Celement& piece, const std::vector<int>& newIndexOfOld);
