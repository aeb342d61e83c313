#pragma once
// The pattern piece: a contour with the piece's attributes, its chain of internal
// elements, a seam-allowance partner and a linked companion piece (both optional), a
// cached preview path and the records that placement and graded nesting keep.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ListNode.h"

class Cspecial_list;
class CDeviceMapping;
class CViewTransform;
namespace platform {
class DC;
}
class CLineArray;
class CPointType;
class CSegArr;
class CSimParams;
class CTransformT;
class Cnotch;
class CNotchArray;

// The link node of a piece: the chain of a piece and its linked companion pieces.
class CPieceLink : public CListNode {
public:
    CPieceLink() = default;
    CPieceLink(const CPieceLink&) : CListNode() {}
    ~CPieceLink() override = default;
};

struct CDoubleLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Where the piece sits on the snap grid and in its placement group.
struct CPiecePlacement {
    double offsetX = 0.0;
    double offsetY = 0.0;
    int groupId = 0;
    int flags = 0;  // bits 0 and 1 hold the x and y offsets fixed
};

// The shared-data-model blocks of a piece record, kept as the object-stream bytes they
// were read as: the line array, the placement transform (with its direction and code),
// the drape parameters, the texture values and the segment array. A block the piece
// never read is made from the piece's own records when it is written.
struct CPieceModelBlocks {
    enum Kind { Lines, Transform, SimParams, Values, Segments, Count };
    std::vector<unsigned char> bytes[Count];
    bool present[Count] = {};
    bool Any() const
    {
        for (bool p : present)
            if (p)
                return true;
        return false;
    }
};

// The graded-nest display's record of a piece: where its first contour point stood, the
// angle each size is shown turned by about it (radians), and the box of the nest.
struct CGradedNestData {
    double originX = 0.0, originY = 0.0;
    double angle = 0.0;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

constexpr int PieceQuantityDefault = 1;
constexpr int PieceBufferNone = 100;
constexpr int PieceDrapeCodeDefault = 412;
constexpr int PieceFailedStringId = 28714;
constexpr int DefaultColourKeyStringId = 58407;

class Celement : public Ccont, public CPieceLink, public CUniqueId {
public:
    explicit Celement(Celement* linkWith = nullptr);
    // Copy of a piece: attributes, seam partner, preview path, points (without their
    // attached objects when pointCopy is set), internal elements, layer sections. Without
    // the path caches, the copy builds its paths when they are first asked for (a copy
    // that is kept aside, as a seam partner, holds no outlines of every size).
    Celement(const Celement& source, int elementCopy, Celement* linkWith, int pointCopy,
             bool withPathCaches = true);
    ~Celement() override;
    Celement(const Celement&) = delete;
    Celement& operator=(const Celement&) = delete;

    using CUniqueId::GetId;

    void CopyFrom(const Celement& source);
    void CopyAttributes(const Celement& source, bool withPathCaches = true);
    void CopyPieceAttributes(const Celement& source);
    // The shared-data-model records and the two link values.
    void CopySharedDataRecords(const Celement& source);

    // Companion pieces.
    Celement* GetLinkedPiece() const;
    Celement* GetLinkOwner() const;
    // Links `piece` behind this piece's link node (the piece becomes its linked piece).
    void LinkPiece(Celement* piece);

    // Bounds and device rectangle.
    void GetWorldBounds(double& x0, double& y0, double& x1, double& y1) const;
    void SetWorldBounds(double x0, double y0, double x1, double y1);
    void RecalcBounds(int labels);
    void SetDeviceRectWorld(int left, int top, int right, int bottom);
    void UpdateDeviceRect();
    void UpdateDeviceRectFor(const std::function<bool(double, double, int&, int&)>& worldToDevice, int& left,
                             int& top, int& right, int& bottom) const;
    bool HitDeviceRect(int x, int y) const;
    void GetFrameRect(int& left, int& top, int& right, int& bottom) const;

    // Seam allowance.
    int GetSeamSide() const { return seamSide; }
    Celement* SetSeamSide(int side)
    {
        seamSide = side;
        return this;
    }
    void NormalizeSeamSide();
    int IsSeamPiece() const { return isSeamPiece; }
    void SetSeamPiece(int flag) { isSeamPiece = flag; }
    Celement* GetSeamPartner() const { return seamPartner; }
    // Takes ownership; the old partner is not deleted.
    void SetSeamPartner(Celement* partner) { seamPartner = partner; }
    void CopySeamPartner(const Celement* source, int noEqualPoints);
    // The cut-line piece: the piece after this one in its link chain (null: none).
    Celement* GetSeamPiece() const { return GetLinkedPiece(); }
    // The user froze the cut-line piece, or only its notches: automatic rebuilds leave it.
    int GetKeepSeam() const { return keepSeam; }
    void SetKeepSeam(int flag) { keepSeam = flag; }
    int GetKeepSeamNotches() const { return keepSeamNotches; }
    void SetKeepSeamNotches(int flag) { keepSeamNotches = flag; }
    // Set while a cut-line piece is built and while a piece dies (the state flag):
    // re-seaming skips such a piece; showing it on the board clears it.
    int HasSeamBuildGuard() const { return stateFlag; }
    void SetSeamBuildGuard(int flag) { stateFlag = flag; }
    // The two points the seam tool picked.
    CContourPoint* GetPickedRangeStart() const { return pickedRangeStart; }
    CContourPoint* GetPickedRangeEnd() const { return pickedRangeEnd; }
    void SetPickedRange(CContourPoint* start, CContourPoint* end)
    {
        pickedRangeStart = start;
        pickedRangeEnd = end;
    }

    // Attached objects and notch codes.
    void WidenAttachedSpans(const CContourPoint* point, int count, int innerOnly,
                            const CContourPoint* alternativeAnchor);
    void ClearSlotDigits();

    // Attributes.
    const std::string& GetName() const { return name; }
    void SetName(const std::string& text);
    const std::string& GetCode() const { return code; }
    void SetCode(const std::string& text) { code = text; }
    const std::string& GetAnnotation() const { return annotation; }
    // 1 when the piece carries no annotation text.
    int IsAnnotationEmpty() const { return annotation.empty() ? 1 : 0; }
    void SetAnnotation(const std::string& text) { annotation = text; }
    const std::string& GetMaterial() const { return material; }
    void SetMaterial(const std::string& text) { material = text; }
    const std::string& GetQuality() const { return quality; }
    void SetQuality(const std::string& text) { quality = text; }
    const std::string& GetMovieName() const { return movieName; }
    void SetMovieName(const std::string& text) { movieName = text; }
    int GetRotation() const { return rotation; }
    void SetRotation(int value) { rotation = value; }
    int GetOrientationFlags() const { return orientationFlags; }
    void SetOrientationFlags(int value) { orientationFlags = value; }
    // Copies at an odd distance in a quantity group are mirrored (0 none, 1 or 2 the axis).
    int GetPairMirrorAxis() const;
    int GetQuantity() const { return quantity; }
    void SetQuantity(int value) { quantity = value; }
    int GetBufferMode() const { return bufferMode; }
    void SetBufferMode(int value) { bufferMode = value; }
    double GetBufferWidth() const { return bufferWidth; }
    void SetBufferWidth(double value) { bufferWidth = value; }
    double GetTilt() const { return tilt; }
    void SetTiltAngle(double value) { tilt = value; }
    int GetFlipMode() const { return flipMode; }
    void SetFlipMode(int value) { flipMode = value; }
    int GetFoldFlags() const { return foldFlags; }
    void SetFoldFlags(int value) { foldFlags = value; }
    CDoubleLine GetGrainLine() const { return grainLine; }
    void SetGrainLine(const CDoubleLine& line) { grainLine = line; }
    double GetGrainAngle() const;
    int IsTemplate() const { return isTemplate; }
    void SetTemplate(int flag) { isTemplate = flag; }
    int GetPlotMark() const { return plotMark; }
    void SetPlotMark(int flag) { plotMark = flag; }
    int IsSelected() const { return listSelected; }
    void SetSelected(int flag) { listSelected = flag; }
    double GetMeasureValue() const { return measureValue; }
    void SetMeasureValue(double value) { measureValue = value; }
    // The base length of a piece built from measurements (the same field).
    void SetMeasureBaseLength(double cm) { measureValue = cm; }
    int IsOnBoard() const { return onBoard; }
    void SetOnBoard(int on, int keepState = 0);
    void SetDirty(int flag = 1) { needsRedraw = flag; }
    int IsDirty() const { return needsRedraw; }
    int GetStateFlag() const { return stateFlag; }
    void SetStateFlag(int flag) { stateFlag = flag; }
    int GetKeepLinks() const { return keepLinks; }
    void SetKeepLinks(int flag) { keepLinks = flag; }
    uint32_t GetColor() const { return colour; }
    int GetPenStyle() const { return penStyle; }
    int HasEqualSegments() const { return equalSegments; }
    void SetEqualSegments(int flag) { equalSegments = flag; }
    CPiecePlacement& GetPlacement() { return placement; }
    CGradedNestData& GetNestData() { return nestData; }
    const double* GetExtraValues() const { return extraValues; }
    void SetExtraValues(const double values[4]);
    CContourPath* GetPreviewPath() const { return previewPath; }
    // Takes ownership of the path; the old one is deleted.
    void SetPreviewPath(CContourPath* path);
    void SwapPreviewPath(Celement& other) { std::swap(previewPath, other.previewPath); }

    // Recalculation and redraw (ElementRecalc.cpp). Called before a change without
    // recompute (repaints the old area) and after it with recompute (drops the path
    // caches, recomputes the all-size bounds, repaints the new area). Recompute 2 keeps the
    // caches: for a caller whose changes since they were dropped all went through calls
    // that drop them. The size is unused.
    void Recalc(int size = -1, int recompute = 1, int force = 0);
    // Whether Recalc with recompute, called now, recomputes the bounds of this piece and of
    // its linked piece (on the board, and no drag holds the mouse unless forced).
    bool RecalcRecomputesBounds(int force = 0) const;
    // Widens a device rectangle (left, top, right, bottom) by the view's point labels.
    void UnionLabelRects(const CDeviceMapping& view, int rect[4]);
    // The pieces bar's thumbnail path from the source's base-size path (null: this piece).
    void UpdatePreviewPath(Celement* source = nullptr);
    // The current-piece frame on a screen view (a printer or a picture keeps the old one);
    // the board draws it with DrawPieceSelectionFrame (canvas/PieceFrame.h).
    void ShowSelectionTracker(const CDeviceMapping& view, bool screen);

    // Internal elements (owned chain).
    Cspecial_list* GetFirstSpecial() const { return specials; }
    CLineArray& GetLines() const { return *lines; }
    CSimParams& GetSimParams() const { return *simParams; }
    CTransformT& GetTransform() const { return *transform; }
    CPointType& GetPointType() const { return *pointType; }
    CSegArr& GetSegments() const { return *segments; }
    CPieceModelBlocks& GetModelBlocks() { return modelBlocks; }
    const CPieceModelBlocks& GetModelBlocks() const { return modelBlocks; }
    // The placement code of the transform block, and the texture image and values.
    int GetDrapeCode() const { return drapeCode; }
    int GetDrapeKind() const { return drapeKind; }
    const double* GetDrapeValues() const { return drapeValues; }
    // The three piece ints and their real that the piece records carry (the ints are -1
    // when unset).
    int GetLinkInt(int i) const { return i >= 0 && i < 3 ? linkInts[i] : -1; }
    void SetLinkInt(int i, int value)
    {
        if (i >= 0 && i < 3)
            linkInts[i] = value;
    }
    double GetLinkValue() const { return linkValue; }
    void SetLinkValue(double value) { linkValue = value; }
    // A flag that travels only through streams without a file (memory and clipboard).
    int GetStreamOnlyFlag() const { return streamOnlyFlag; }
    void SetStreamOnlyFlag(int flag) { streamOnlyFlag = flag; }
    void SetFirstSpecial(Cspecial_list* first) { specials = first; }
    // The same chain as plain nodes.
    CListNode* GetSpecialChain() const;
    void SetSpecialChain(CListNode* first);
    // Appends clones of the source's internal elements, in order.
    void CopySpecialsFrom(const Celement& source, int flag);

    // The internal-element chain (ElementSpecials.cpp). Adding clones a list (the list
    // stays the caller's), or merges it (base lines dropped, touching internal contours
    // joined); the result is the first element added, or null.
    Cspecial_list* AddSpecial(Cspecial_list* list, int skipBaseLines, int skipDimensions, int merge,
                              int keepIds);
    Cspecial_list* CopySpecialsFrom(Celement* source, int skipBaseLines, int skipDimensions, int merge,
                                    int keepIds);
    // Moves the source's elements (all but the skipped kinds) to the end of this chain;
    // returns this chain's head. The moved elements still name their old piece.
    Cspecial_list* MoveSpecialsFrom(Celement* source, int skipBaseLines, int skipDimensions);
    // Deletes one element (a dimension stays with keepDimensions); returns its successor.
    Cspecial_list* DeleteSpecial(Cspecial_list* element, int keepDimensions);
    Cspecial_list* FindBaseLine() const;
    void MoveSpecials(double dx, double dy);
    void ScaleSpecials(double xPercent, double yPercent, int flag);
    // Base lines, texts, then the other kinds by type digit, each run of one kind walked
    // nearest-first from contour point 0; 1 when the order changed.
    int SortSpecials();
    // A copy of the outline as an internal contour (code 10001), unattached; null below
    // two points.
    Cspecial_list* MakeInternalContour(int closed);

    // Every point position of the piece: contour points, darts and internal elements.
    void CollectAllPositions(std::vector<CPointPosition*>& positions);
    // Contour upkeep (ContourMaintenance.cpp). Positions in a fixed order: contour
    // points, then dart points, then internal elements; true when the list grew.
    using Ccont::CollectPositions;
    bool CollectPositions(std::vector<CPointPosition*>& positions, int gradePointsOnly,
                          int skipInternalContours);
    // What CollectPositions lists after the contour points: the dart points attached to
    // `carriers` (contour points, in contour order; those without attached objects add
    // nothing) and the internal elements' positions.
    void CollectPositionsAfterPoints(std::vector<CPointPosition*>& positions,
                                     const std::vector<CContourPoint*>& carriers, int gradePointsOnly,
                                     int skipInternalContours);
    // A copy of `source` inserted after `after`; shiftReferences widens the axes over it
    // and moves point references of dimensions on. Returns the new point.
    CContourPoint* InsertPoint(const CContourPoint& source, const CContourPoint* after, int withoutAttached,
                               int shiftReferences);
    // As Ccont::RemoveLoops; the notches are placed again afterwards.
    void RemoveLoops();
    // The contours of the piece that carry notches: its own and the internal ones.
    std::vector<Ccont*> NotchContours();

    // Size-list edits carried into every graded object of the piece.
    void InsertSizes(int index, const char* name, int count, int copyBase);
    void DeleteSize(int index, int keep);
    void MoveSize(int from, int to, int newBase);
    void SwapSizes(int a, int b, int secondSet);
    void PermuteSizes(const std::vector<int>& map, int secondSet);
    void AverageSizes(int firstSet, const std::vector<int>& mask, int secondSet);
    void SyncSizeSets(int regrade);
    void AppendSizes(int count);

    // Contour point edits (ElementEdit.cpp). RemovePoint passes carry, bulk and further
    // on to Ccont::RemovePoint as its notch carry-over, no-notch-fix and attached flags.
    void RemovePoint(CContourPoint* point, int carry, int bulk, int further, int noRecalc);
    using Ccont::RemovePoint;
    void RemoveAllPoints();
    void SetFirstPoint(CContourPoint* point);
    void MoveRangeAtSize(CContourPoint* first, CContourPoint* last, int size, double dx, double dy,
                         int notches);
    void DragRangeProportionally(CContourPoint* first, CContourPoint* last, double dx, double dy,
                                 CContourPoint* m1, CContourPoint* m2, int notches);

    // Moving, rotating and scaling (ElementEdit.cpp). Sizes below 0 mean every size.
    void Move(double dx, double dy, int noRedraw);
    void MovePerSize(const CGradedValueArray& dx, const CGradedValueArray& dy, const CGradedValueArray& dx2,
                     const CGradedValueArray& dy2, int notches, int attachments, int noRedraw);
    void RotatePerSize(const CGradedValueArray& angle, const CGradedValueArray& angle2,
                       const CGradedValueArray& cx, const CGradedValueArray& cy, const CGradedValueArray& cx2,
                       const CGradedValueArray& cy2, int notches, int attachments, int noRedraw);
    void Rotate(double angle, double cx, double cy, CContourPoint* first, CContourPoint* last, int size,
                int internals, int stretch);
    void ScaleByPercent(double percent);
    int ScaleXY(double px, double py, int baseOnly, int seam);

    // Contour direction and mirroring (ElementMirror.cpp).
    int EnsureClockwise(int force);
    void ReversePointOrder();
    void NegateAxis(int axis, int keepNames);
    void Mirror(int axis, int keepNames);
    void MirrorAcrossLinePerSize(const CGradedValueArray& x1, const CGradedValueArray& y1,
                                 const CGradedValueArray& x2, const CGradedValueArray& y2);
    int IsSameAs(const Celement* other, int offsetKnown, double dx, double dy) const;

    // Geometry queries (ElementQueries.cpp). Search modes: mode % 4 chooses the sizes (0
    // the enabled ones, 1 and 3 all, 2 the base size), mode / 4 == 1 skips selected points;
    // the base size is searched first and ties keep the earlier candidate. A radius below 0
    // is the pick margin's world length. The internal contour found is reported through
    // `internalContour` (null for a point of the piece's own contour).
    CContourPoint* FindPointNear(double x, double y, int& size, Cpoint_type* position, double& distance,
                                 int mode, double radius, int noBoundsTest, int internal,
                                 Ccont** internalContour, int visibleOnly);
    CContourPoint* FindPointNearDevice(int x, int y, int& size, double& distance);
    CContourPoint* FindPointNearWithin(double x, double y, int& size, double& distance, double radius,
                                       int noBoundsTest);
    // The point that starts the segment hit by the line from (x1, y1) to (x2, y2) on the
    // stretch from `from` to `to` (null: the whole contour from the first point).
    CContourPoint* FindLineIntersection(double x1, double y1, double x2, double y2, double& outX,
                                        double& outY, int size, CContourPoint* from, CContourPoint* to,
                                        int ray, int last, const double* refX, const double* refY,
                                        int refIndex);
    // The point `distance` along the contour from `start` (backward when negative): the
    // start of the segment holding it, the remainder into that segment and the position.
    CContourPoint* PointAtDistanceFrom(CContourPoint* start, int size, double distance, double& remainder,
                                       Cpoint_type& position);
    double LengthBetweenPoints(int size, const CContourPoint* from, const CContourPoint* to, int darts);
    CContourPoint* NearestContourPointWithInternal(double x, double y, double& distance, int internal,
                                                   Ccont** internalContour, CContourPath* path, int vertex,
                                                   int visibleOnly);
    // The notch whose reference points lie nearest (x, y) on the board, within the pick
    // margin; the nearer reference point, its contour point and the size come out.
    Cnotch* FindNotchNear(double x, double y, Cpoint_type* position, CContourPoint** point, int& size,
                          int mode);
    // A tool's click: flags 0x80 points, 0x40 notches (with 0x20 also those of internal
    // contours), 0x20 internal elements, 0x10 attached objects; the first hit ends the
    // pick (1) and is published in PickedPoint, PickedNotch and PickedPosition.
    int PickAt(double x, double y, Cpoint_type* position, int flags, int& size, int mode);
    // Hands (a, b) to the update of every fixed dimension among the internal elements,
    // in chain order (the parametric rules call it).
    void UpdateFixedDimensions(double a, double b);
    // Appends the names of the grade-rule links of the graded positions, once each.
    void CollectRuleNames(std::vector<std::string>& names, int firstSet);

    // Unfolding at the fold line (ElementUnfold.cpp): the new whole piece (the caller adds
    // it to the design), or null when there is no fold line. The joins are the points of
    // the new piece where its two halves meet.
    Celement* Unfold(CContourPoint** join1, CContourPoint** join2, int keepBaseLine);
    // Appends copies of the source's points (with their notches and attached objects) and
    // internal elements; takes the source's marked points where its own are unset.
    void AppendPiece(const Celement& source, std::vector<CContourPoint*>* copies);

    // Cutting in two along a cut line from A to B (ElementCut.cpp): the piece keeps B .. A,
    // the new piece (returned, added to the design) A .. B, both with the line as their new
    // edge. Null when nothing was cut or one part had too few points and was dropped (the
    // design deletes a dropped part, this piece too when it was the one).
    // notches: the tool's list of the notches it took off the piece (may be null); they
    // are shared out onto the part each lies nearer, and the list is emptied.
    Celement* CutAlongLine(CContourPoint* a, CContourPoint* b, int n, const CContourPath& line,
                           CNotchArray* notches);
    // Every size of A and B moved to where the lines from their base positions towards the
    // direction points cross the contour in that size.
    void GradeCutEnds(CContourPoint* a, CContourPoint* b, const Cpoint_type& dirA, const Cpoint_type& dirB);
    int AddCurveSupportPoints(CContourPoint* a, CContourPoint* b);
    void DeleteCrossingAttachments(const CContourPoint* a, const CContourPoint* b);

    // Clean-up and smoothing (ElementSmooth.cpp). A tolerance below 0.001 means Tolerance;
    // null ends of the stretch mean the first contour point (the whole contour). The
    // smoothed contour passes within keepWithin (the tolerance when 0 or less) of every
    // point it lets go, in every size.
    void RemoveCollinearPoints(double tolerance, int includeGrade, int keepSeam, int baseOnly);
    void SmoothRange(double tolerance, int includeGrade, double minDistance, CContourPoint* first,
                     CContourPoint* last, double keepWithin = 0);

private:
    // The internal elements' positions, as CollectPositions lists them.
    void CollectInternalPositions(std::vector<CPointPosition*>& positions, int gradePointsOnly,
                                  int skipInternalContours);
    // RemovePoint with the re-seaming left to the caller (bulk edits re-seam once).
    void RemovePointNoReseam(CContourPoint* point, int carry, int bulk, int further, int noRecalc);
    void InitDefaults();
    void CopyPointsFrom(const Celement& source, int pointCopy);
    void InvalidateAllCaches(int firstSetOnly);

    double measureValue = 0.0;
    int equalSegments = 0;
    int needsRedraw = 1;
    int onBoard = 0;
    int isSeamPiece = 0;
    int seamSide = 0;
    std::string annotation;
    std::string name;
    std::string code;
    std::string material;
    std::string quality;
    uint32_t colour = 0;
    int penStyle = 0;
    int quantity = PieceQuantityDefault;
    int rotation = 0;
    int orientationFlags = 0;
    int bufferMode = PieceBufferNone;
    Cspecial_list* specials = nullptr;
    CDoubleLine grainLine;
    Celement* seamPartner = nullptr;
    CContourPath* previewPath = nullptr;
    int isTemplate = 0;
    int flipMode = 0;
    int foldFlags = 0;
    double bufferWidth = 0.0;
    double tilt = 0.0;
    CPiecePlacement placement;
    CGradedNestData nestData;
    std::string movieName;
    int plotMark = 0;
    int listSelected = 0;
    int keepLinks = 0;
    double extraValues[4] = {0.0, 0.0, 0.0, 0.0};
    double drapeValues[3] = {1.0, 0.0, 0.0};
    int drapeKind = -1;
    int drapeCode = PieceDrapeCodeDefault;
    int linkInts[3] = {-1, -1, -1};
    double linkValue = 0.0;
    int streamOnlyFlag = 0;
    int stateFlag = 0;
    int keepSeam = 0;
    int keepSeamNotches = 0;
    CContourPoint* pickedRangeStart = nullptr;
    CContourPoint* pickedRangeEnd = nullptr;
    int frameRect[4] = {0, 0, 0, 0};
    // Shared-data-model records every piece carries; copied with the piece's attributes.
    std::unique_ptr<CLineArray> lines;
    std::unique_ptr<CSimParams> simParams;
    std::unique_ptr<CTransformT> transform;
    std::unique_ptr<CPointType> pointType;
    std::unique_ptr<CSegArr> segments;
    CPieceModelBlocks modelBlocks;
    void MakeSharedDataRecords();
    // The frame 4 pixels round the piece (with its seam or linked partner) in a view.
    void UpdateFrameRect(const CDeviceMapping& view);
};

// New pieces. CreateNewPiece reports a failure and returns null.
Celement* CreateNewPiece(int addToDesign);
// A regular polygon of n grade points on a circle (curve 1: a smooth closed curve through
// them), clockwise from (radius, 0) turned by the start angle; centre mark at the origin.
Celement* CreatePolygonPiece(int n, double radius, double startAngleDegrees, int curve, int centreMark);
Celement* CreateRectanglePiece(double width, double height, int centreMark);
// A ring sector about the origin, symmetric about the y axis: the outer arc's `outerCount`
// points at `outerRadius` from the left end over the top to the right end, then the inner
// arc's `innerCount` points at `innerRadius` back from right to left. The arcs' end points
// are grade corners, the points between them curve points. An inner arc of one point is
// the tip of a pie slice, which gets no centre mark.
Celement* CreateSectorPiece(int outerCount, int innerCount, double outerRadius, double innerRadius,
                            double angleDegrees, int centreMark);
// Colour and pen style of a size or piece name from the settings, else the default key's,
// else the base size's.
void ReadSizeColor(uint32_t& colour, int& penStyle, const std::string& name);
// Stores the colour and pen style of a size name in the settings.
void WriteSizeColor(uint32_t colour, int penStyle, const std::string& name);
// Piece labels stand across the base line (the program's PlotTextDirection setting starts
// with Y): placing a label and unfolding a piece add a quarter turn.
bool LabelsAcrossBaseLine();

// The first selected element of the current piece's chain: filter 0 any, 1 no base
// lines or dimensions, 2 internal contours only.
Cspecial_list* FindCurrentSelectedSpecial(int filter);
// The working order of internal elements: the sort key, the base-size anchors an element
// is reached at (atStart) and left from ((0, 0) for kinds without one), and relinking in
// front of another element of the piece's chain.
int GetSpecialSortKey(const Cspecial_list* element);
void GetSpecialAnchor(const Cspecial_list* element, int atStart, double* x, double* y);
void MoveSpecialBefore(Celement* piece, Cspecial_list* before, Cspecial_list* element);
// A new grade point after `after` at the base position (x, y), a curve point when a
// neighbour is one; its other sizes lie at the same fraction of the segment. Attached
// spans over the segment grow round it.
CContourPoint* InsertPiecePoint(Celement& piece, CContourPoint* after, double x, double y);
// The number of forward steps from `start` to `target`, -1 when `stop` comes first.
int CountStepsTo(const CContourPoint* target, const CContourPoint* start, const CContourPoint* stop,
                 const Ccont& piece);
// The name with its trailing number raised by one (Front -> Front1, Yoke09 -> Yoke10).
std::string MakeNextName(const std::string& name);

// Searches over the pieces on the board (the template piece skipped when asked).
CContourPoint* FindPointNearAnyPiece(double x, double y, int& size, Celement** piece, int skipTemplate,
                                     int internal, Ccont** internalContour, int visibleOnly);
CContourPoint* NearestContourPointAnyPiece(double x, double y, Celement** piece, int skipTemplate,
                                           int internal, Ccont** internalContour, int visibleOnly);
// The same at a board position in pixels.
CContourPoint* FindPointNearAnyPieceDevice(int x, int y, int& size, Celement** piece, int skipTemplate,
                                           int internal, Ccont** internalContour, int visibleOnly);
CContourPoint* NearestContourPointAnyPieceDevice(int x, int y, Celement** piece, int skipTemplate,
                                                 int internal, Ccont** internalContour, int visibleOnly);
// The world length of a pick margin of p pixels on the board.
double DefaultPickRadius();
// The point of the current piece under a board position (the piece under it becomes
// current unless noActivate is set).
CContourPoint* PickPointAt(int x, int y, int& size, int hint, int noActivate, double* distance);

// The result of the last Celement::PickAt, read by the tools.
struct CPickResults {
    CContourPoint* PickedPoint = nullptr;
    Cnotch* PickedNotch = nullptr;
    CPointPosition* PickedPosition = nullptr;
    // The size in which the last pick found its object (a point of an internal element,
    // the select tool's object); the dimension result dialog shows this size first.
    int PickedSize = 0;
};
CPickResults& PickResults();
// Clears them (the program state reset calls it).
void ResetPickResults();

// Over the whole piece array.
void ClearPlotMarks();
void ClearListSelection();
int CountSelectedPieces();
