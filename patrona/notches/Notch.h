#pragma once
// A notch: a small mark cut or drawn into a piece from its edge. It hangs on one
// contour point, sits at a signed distance along the contour from it, and keeps its
// geometry for every size of both size sets so that it follows the grading.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/TextMeasure.h"

class CContourPoint;
class CDeviceMapping;
class Cspecial_list;
class Celement;

// Digits of the packed mode code.
constexpr int NotchModeDefault = 20000;  // cut, together with the outline
inline int ModeCodeDigit(int code, int digit)
{
    int v = code < 0 ? -code : code;
    for (int i = 0; i < digit; ++i)
        v /= 10;
    return v % 10;
}
inline int NotchOperation(int code) { return ModeCodeDigit(code, 1); }
inline int NotchCutTime(int code) { return ModeCodeDigit(code, 4); }

// The per-size block of one size set. The base int array holds the grading mode of
// each size.
class CNotchShape : public CGradedIntArray {
public:
    CGradedValueArray GradeParam;     // kept in memory only
    CGradedValueArray BaseX, BaseY;   // where the notch leaves the contour
    CGradedValueArray EndX, EndY;     // inner end
    CGradedValueArray PointDistance;  // signed, from the notch's point to its base point

    void CopyFrom(const CNotchShape& other);
    int GetModeAt(int size) const { return GetAt(size); }
    // Fills count sizes for a notch at (x, y) hung on point.
    void InitFromPoint(const CContourPoint* point, int count, double x, double y);
    // Modes (0 past the filled count) and distances (exactly) over the set's sizes.
    bool IsEqual(const CNotchShape& other, bool secondSet) const;
    // Both ends and the mode and distance of one size exchanged (GradeParam stays).
    void SwapSizes(int a, int b);
    void SetCountAll(int n);
    // One per-size array copied in whole (count and values).
    void SetBaseX(const CGradedValueArray& values) { BaseX.Copy(values); }
    void SetBaseY(const CGradedValueArray& values) { BaseY.Copy(values); }
    void SetEndX(const CGradedValueArray& values) { EndX.Copy(values); }
    void SetEndY(const CGradedValueArray& values) { EndY.Copy(values); }
    void SetPositionParameter(const CGradedValueArray& values) { PointDistance.Copy(values); }
    // Design record of count sizes; the loader refuses an unknown tag, sizes beyond
    // count and data that ends inside the record.
    void Save(FILE* file, int count) const;
    int Load(FILE* file, int count);
};

// Arguments of the notch constructor from a description.
struct NotchSpec {
    int kind = NotchKindT;
    int modeCode = NotchModeDefault;
    double x = 0.0;
    double y = 0.0;
    int fillSizes = 0;
    const CContourPoint* point = nullptr;
    int layerIndex = -1;
    std::string name;
    int notchFlag = 0;
};

class Cnotch {
public:
    Cnotch();
    Cnotch(const Cnotch& source, bool clearStripe);
    explicit Cnotch(const NotchSpec& spec);
    virtual ~Cnotch() = default;
    Cnotch(const Cnotch& source) : Cnotch(source, false) {}
    Cnotch& operator=(const Cnotch&) = delete;

    void Reset();

    CNotchShape* GetFirstSetShape() { return &FirstSetShape; }
    CNotchShape& GetSecondSetShape() { return SecondSetShape; }
    const CNotchShape& GetSecondSetShape() const { return SecondSetShape; }
    CNotchShape& Shape(bool secondSet) { return secondSet ? SecondSetShape : FirstSetShape; }
    const CNotchShape& Shape(bool secondSet) const { return secondSet ? SecondSetShape : FirstSetShape; }

    bool IsEqual(const Cnotch& other) const;
    bool IsCut() const { return NotchOperation(ModeCode) == 0; }
    bool IsLineNotch() const { return Kind == NotchKindT || Kind == NotchKindI; }
    // Display filter of ShowModeInternal by the operation digit.
    bool IsShown() const;

    void SwapSizes(int a, int b, bool secondSet);
    // Old size i goes to newIndex[i]; entries outside the set are skipped.
    void ReorderSizes(const std::vector<int>& newIndex, bool secondSet);
    void ExtendSizes(int n);
    void SwapSizeSets();
    void Translate(const CGradedValueArray& dx, const CGradedValueArray& dy, const CGradedValueArray& dx2,
                   const CGradedValueArray& dy2);
    void Rotate(const CGradedValueArray& angle, const CGradedValueArray& angle2, const CGradedValueArray& cx,
                const CGradedValueArray& cy, const CGradedValueArray& cx2, const CGradedValueArray& cy2);

    // The end point of a size from its base point and the contour direction there.
    void SetShapeAtSize(int size, const Cpoint_type& direction, bool secondSet);
    // The end point of a size recomputed for a distance from `point` along the contour's
    // straight segments (stored as the first set's distance with `store`); the base point
    // stays. NotchPlacement.cpp.
    void ReshapeAtSize(CContourPoint& point, int size, class Ccont& contour, double distance, int store,
                       bool secondSet);
    // The four corners of the symbol at a first-set size.
    void GetSymbolCorners(int size, Cpoint_type corners[4]) const;

    // Per-size design record (tag 9 and the id, then both sets' blocks). The loader
    // starts after the id, which the point's reader uses to find the notch.
    void SaveSizeRecord(FILE* file) const;
    int LoadSizeRecord(FILE* file);

    CUniqueId Id;
    CNotchShape FirstSetShape;
    CNotchShape SecondSetShape;
    int SecondSetPending = 1;
    int IndexInPoint = -1;
    double Angle = 0.0;  // degrees against the contour normal, counter-clockwise
    int Kind = NotchKindT;
    int LayerIndex = -1;
    int ModeCode = NotchModeDefault;
    double Width = 0.0;
    double Length = 0.0;
    int Selected = 0;
    int NotchFlag = 0;
    std::string Name;
};

// The notch record of a piece record (tag 13 ... 0) with the notch's values at one size
// of the first set; a second-set size (>= 0, not the set's base) adds that size's
// offset from the base to both geometry points.
void WriteNotchRecord(int size, FILE* file, int secondSetSize, int secondSetBase, const Cnotch& notch,
                      int ordinal, int pointIndex);
// Reads one notch record from the byte after tag 13 into a new notch (the caller owns
// it) holding the values at the size, with the index of its contour point and its
// ordinal there; null when the data ends inside the record or the size is outside the
// size table.
Cnotch* ReadNotch(FILE* file, int size, int& pointIndex, int& ordinal);
// A notch angle of a record: tenths of a degree, in (-180, 180].
double NormalizeRecordNotchAngle(double degrees);
// The code a notch of a kind takes from the settings before its record says otherwise.
int NotchRecordCode(int kind);
// One tag of a notch record, its payload read into the notch's values at the size (a
// valid index of the size table); 0, with nothing read, for a tag without an entry.
int ReadNotchField(FILE* file, int tag, int size, Cnotch& notch, int& pointIndex, int& ordinal);

// Grading rules of a notch at one size: prev = contour length from the previous
// grade point to the notch's point, seg = length of the point's segment, next =
// length from the segment's end to the next grade point, s = contour distance of
// the notch from its point.
double NotchGradeParam(int mode, double prev, double seg, double next, double s);
double NotchDistanceFromParam(int mode, double prev, double seg, double next, double param);

// The symbol's four corners at a first-set size, in the world and through a view (always
// 1), or through the board's view (false without a board window); their bounding
// rectangle inflated by 3 pixels; the room round a notch for its number on a device (the
// extent of "99" and 2 pixels; 2 where nothing can be measured); and the redraw requests
// of a notch.
int ComputeNotchScreenQuad(const CDeviceMapping& view, const Cnotch& notch, int devicePoints[4][2], int size,
                           Cpoint_type corners[4]);
bool ComputeNotchCanvasQuad(const Cnotch& notch, int devicePoints[4][2], int size, Cpoint_type corners[4]);
void GetNotchScreenRect(const int devicePoints[4][2], int& left, int& top, int& right, int& bottom);
// The corners as the notch's frame takes them: V and I bring the third and fourth corner
// together at their middle, L puts the fourth on the third.
void NotchFrameQuad(const Cnotch& notch, int devicePoints[4][2]);
void GetNotchLabelMargin(const CTextMeasure& measure, int& dx, int& dy);
void InvalidateNotch(const Cnotch& notch, int size);
void InvalidateNotchAllSizes(const Cnotch& notch);

// Creation and removal on a contour point.
Cnotch* CreateNotch(CContourPoint* point, int kind, int modeCode, double x, double y, int fillSizes);
Cnotch* CopyNotchToPoint(CContourPoint* point, const Cnotch* notch, bool clearStripe);
void DeleteNotch(Cnotch* notch, CContourPoint* point);

// Selection of a notch; an internal contour given records it as its selected notch.
void SelectNotch(Cnotch* notch, bool on, Cspecial_list* internalContour, int pointIndex);
// The first selected notch of the current piece; see the notch tools for the outputs.
Cnotch* FindSelectedNotches(CContourPoint** point, int* count, std::vector<Cnotch*>* notches,
                            std::vector<CContourPoint*>* points, Cspecial_list** internalContour);
