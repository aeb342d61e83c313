#pragma once
// An internal contour: an open polyline or closed loop of graded contour points inside
// a piece (an inner cut, a pocket, a drawn internal curve). Its points live in an
// embedded Ccont, the container a piece is built on, so the contour services of the
// piece model (paths per size, extents, notch placement) serve it unchanged.
//
// Point indices count from 0; the selection, range numbers and GetPointPosition count
// from 1. Every change of a position, a flag or the point array drops the cached paths;
// changes of positions and curve flags also re-place the notches.

#include <span>
#include <vector>

#include "patrona/internals/SpecialList.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/PlotDrawTarget.h"

class CContourPath;
class CPointRuleNames;
struct RigidTransform;

class CspContour : public Cspecial_list {
public:
    // Copies of the points (notches and attached objects included), linked after previous.
    CspContour(std::span<const CContourPoint* const> points, bool closed, CListNode* previous, int code,
               int layer, const std::string& name);
    // One new point per graded position, copying its grading.
    CspContour(std::span<const CPointPosition* const> positions, bool closed, CListNode* previous, int code,
               int layer, const std::string& name);
    // One drawn path per size (path j is first-set size j); nonGrade[i] != 0 makes point i
    // a non-grade point. Closed flag and point count from the first path.
    CspContour(std::span<CContourPath* const> sizePaths, const int* nonGrade);
    // The design reader's form: by record version, 74, 75 and 123 give point i its rule link,
    // 75 and 123 its object id, 123 its name (entries beyond an array are skipped).
    CspContour(const std::vector<const CPointRuleNames*>& ruleLinks, const std::vector<int>& pointIds,
               const std::vector<std::string>& pointNames, std::span<CContourPath* const> sizePaths,
               const int* nonGrade, int version, CListNode* previous, int code, const std::string& name);
    // A copy, not linked; the movie name is not copied, the layer is -1 until
    // CopyPointsFrom takes the source's.
    CspContour(const CspContour& source);
    ~CspContour() override;

    int GetSpecialKind() const override { return SpecialKindContour; }
    bool GetSortAnchor(int atStart, double& x, double& y) const override;
    Ccont& Contour() { return contour; }
    const Ccont& Contour() const { return contour; }
    // Layer sections name their end points by id: stored again after ids change.
    void UpdateLayerSectionAnchors() { contour.UpdateLayerSectionAnchors(); }
    // The head of the embedded contour's layer sections (see Ccont::SetLinkList).
    void SetLinkList(CLayerSection* head) { contour.SetLinkList(head); }

    // ---- points (InternalContour.cpp) ---------------------------------------------------
    void CopyPointsFrom(const CspContour& source);
    CContourPoint* GetPointAt(int i) const { return contour.GetPointAt(i); }
    int GetPointCount() const { return contour.GetPointCount(); }
    int IsClosed() const { return contour.IsClosed(); }
    void SetClosed(bool closed);
    void GetPointXYAtSize(int i, int size, double* x, double* y, bool secondSet = false) const;
    Cpoint_type GetPointAtSize(int i, int size) const;
    void GetPointBaseXY(int i, double* x, double* y) const;
    void SetPointBaseXY(int i, double x, double y);
    // Moves point i in one size only; the other sizes keep their places.
    void SetPointXYAtSize(int i, int size, double x, double y, bool secondSet, bool updateNotches);
    void GetPointDelta(int i, int size, double* dx, double* dy) const;
    void SetPointDelta(int i, int size, double dx, double dy);
    // size -1: every size; BaseSizeIndex: the base size alone; another size: that size and
    // every size beyond it away from the base.
    void MovePointBy(int i, double dx, double dy, int size);
    void SetCurvePoint(int i, bool curve);
    void SetCurvePointChecked(int i, bool curve);
    int IsCurvePoint(int i) const { return contour.GetPointAt(i)->IsCurvePoint(); }
    void SetGradePoint(int i, bool grade);
    int IsGradePoint(int i) const { return contour.GetPointAt(i)->IsGradePoint(); }
    // flags[i] = 1 for every point that is not a grade point; returns the count.
    int GetNonGradeFlags(std::vector<uint8_t>& flags) const;
    // The point's position, name and notches copied to target; the number of notches.
    int CopyPointTo(CContourPoint& target, int i) const;
    void InvalidateCaches() { contour.InvalidatePaths(); }
    // Re-places every notch of the contour at its stored distance in every size.
    void UpdateContourNotches();

    // Puts a point on the nearest segment at (x, y) (projected when project is set); the
    // 1-based number of the new point, or of an existing point within the tolerance; 0
    // without a size or a point.
    int AddPointNear(double x, double y, bool project, bool grade, bool keepNotches);
    void InsertPointAt(int index, CContourPoint* point);
    void AddPoint(CContourPoint* point);
    void DeletePoint(int i, bool keepEnds);
    // first..last, both included (wrapping only on a closed contour); nothing when fewer
    // than two points would remain.
    void DeletePointRange(int first, int last);
    // A copy of other's points from..to (wrapping) inserted at index at, forward or
    // backward; the copies take the source ids with takeIds, else fresh ids.
    void InsertPointsFrom(const CspContour* other, int at, bool forward, int from, int to, bool takeIds);
    // Turns the points so that point index comes first (0 < index < count).
    void StartAt(int index);
    void ApplyTransform(const RigidTransform& t);
    int CollectGradePositions(std::vector<CPointPosition*>& out, bool gradeOnly);
    int CollectRuleLinks(std::vector<CPointRuleNames*>& out);
    // Per point for the record: the non-grade flag, the rule link, the id and the name.
    int CollectSaveArrays(std::vector<const CPointRuleNames*>& ruleLinks, std::vector<uint8_t>& nonGrade,
                          std::vector<int>& ids, std::vector<const std::string*>& names) const;
    // Layer sections turned between forward and backward form (used by the mirrors).
    void FlipLayerSections();
    void EqualizeGradeSteps(int axis, int pointNumber, int flag) override;

    // ---- grading (InternalContourGrading.cpp) -----------------------------------------
    // The non-grade points of the whole contour from the grade points around them.
    void GradeIntermediatePoints();
    // The run of non-grade points that follows point i, from the grade points around it.
    void GradeRunAfter(int i);
    void GradeAroundPoint(int i, bool noRedraw, bool updateNotches);
    // The points between the grade points before and after point i, in every size.
    void RegradeAroundPoint(int i, bool updateNotches);
    void SwapSizeSets();

    // ---- selection, picking and extents (InternalContourSelection.cpp) ---------------
    // Selection: 0 none, n >= 1 point n, -1 the range start..end (1-based, running forward
    // and wrapping; start == end is the whole loop; an open contour keeps start <= end),
    // -2 the whole contour. Extending makes a range from the selected point (or the range's
    // start) to n; extending a range with its own start, or any call without extend, selects
    // n alone. The contour's marked points follow the selection; a range set directly (-1
    // without extend) runs between the marked points already there. A contour deselected
    // (here or with Select) keeps no notch selected.
    void SetSelection(int n, bool extend);
    void SetSelection(int n) override { SetSelection(n, false); }
    void Select(int on, const Cpoint_type* point) override;
    void DropSelectedNotch();
    int GetRangeStart() const { return m_rangeStart; }
    int GetRangeEnd() const { return m_rangeEnd; }
    // Redraws and selects n; for n >= 1 both marked points become that point.
    void SelectPoint(int n);
    bool IsPointSelected(int n) const;
    // One point on (forward) or back, wrapping; from no selection forward gives point 1.
    void SelectNextPoint(bool forward);
    // With gradeOnly the step goes on to the next grade point (back to the same point when
    // there is none).
    void SelectNextGradePoint(bool forward, bool gradeOnly);
    int IsInSector(const Cpoint_type& centre, const Cpoint_type& start, const Cpoint_type& end,
                   int size) const override;
    // The centre of the extents at a size: the editing tools' reference for a range or the
    // whole contour.
    Cpoint_type GetExtentsCentre(int size);
    // The selected points, or the range's points, deleted (a selected notch alone when the
    // selected point has one); nothing for none, the whole contour or the whole loop.
    void DeleteSelection();
    // The selected point, or every point of the selected range.
    std::vector<Cpoint_type> SelectionMarkPoints(int size) const override;

    // ---- nests of sizes (InternalContour.cpp) -----------------------------------------
    // Whether the path point at index differs between the size and the next nest size by
    // more than tolerance in x or y; true outside a nest.
    bool DiffersFromNestSize(int size, int index, double tolerance);
    // Whether a nest of sizes skips the size: every point and every drawn notch distance
    // within the tolerance of the next nest size.
    bool SameAsNextNestSize(int size);

    // ---- orientation and end points (InternalContourTransforms.cpp) -------------------
    // True for open contours and fewer than 3 points; else whether the base-size loop runs
    // clockwise (a zero area counts as clockwise).
    bool IsClockwise() const;
    // After a mirror: notch angles turned (closed: negated; open: 180 - angle), and a
    // closed contour turned round from the same first point. Also turns a closed contour
    // found counter-clockwise.
    void AdjustAfterMirror();
    bool IsCurvePointChecked(int i) const;
    // Point ids by index, when both contours have as many points.
    static void CopyPointIds(const CspContour* from, CspContour* to);
    // The selected end point moved along the contour's own direction (from its neighbour
    // through it) onto the piece's outline, or lengthened by length (negative: shortened);
    // in one size or every size. Sizes whose end segment is shorter than 0.001 are skipped.
    void SnapToContour(Celement* piece, int allSizes, int size) override;
    // Scaled about the first point: base positions only, or every size as absolute places
    // (which breaks the rule links).
    void ScaleBy(double sx, double sy, int baseOnly) override;
    // An open contour turned round: notches first moved onto grade points, equal-segment
    // members mirrored onto the new indices, notches put on the right side again; point 1
    // selected. Nothing on a closed contour.
    void ReverseOpen();
    void ExtendBy(double length, int allSizes, int size) override;

    // ---- range edits (InternalContourRangeEdits.cpp) ----------------------------------
    // The range first..last (1-based, forward, wrapping) made the selection.
    void SelectRange(int first, int last);
    // The points strictly between the range's ends replaced by the segment buffer, scaled
    // and turned onto the chord between the ends; a single selected point n stands for the
    // range n .. n + 1. With the buffer's grading and the paste-grading switch both on, the
    // ends become grade points and take the buffer's ends in every size but the base.
    void PasteSegment();
    // The selected range (two different points) copied into the segment buffer.
    void CopySegment();
    // The range's points laid on the line through its first (fromFirst) or last point at
    // the angle; base positions only, the steps stay.
    void AlignRangeOnLine(double angle, bool fromFirst);
    // Points first..last (0-based; negative first: 0, negative last: the whole contour)
    // fitted to a curve and thinned to minDistance; grade points stay unless
    // removeGradePoints, points carrying notches always stay.
    void SmoothRange(double tolerance, bool removeGradePoints, double minDistance, int first, int last);
    // Point `moved` moved by (dx, dy) at the base size, the points between the anchors a
    // and b (b < 0: the whole contour) following it, either both sides mapped onto the
    // new bases (uniform, a == b, an open end moved, or points not all bulging on the
    // moved point's side) or bulged in proportion to their distance from the anchor line.
    void StretchMovePoint(int a, int b, double dx, double dy, int moved, bool uniform);
    // The run after e up to before f (f < 0: every point) moved by (dx, dy) at the base size;
    // the points between the anchors a, b (b < 0: the whole contour) and the run stretch.
    void StretchMoveRun(int a, int b, double dx, double dy, int e, int f);
    // The points after d up to before e (e < 0: every point) turned about (cx, cy) in every
    // size of the first set; their grade angles turn too.
    void RotateRun(double angle, double cx, double cy, int d, int e);

    // ---- splitting along a piece cut (InternalContourSplit.cpp) -------------------------
    // A crossing of the contour's path of a size with a cut: the crossed contour segment
    // (its start point), the crossed cut segment and the places within both.
    struct CutCrossing {
        double x = 0.0, y = 0.0;
        int segment = 0;
        int cutSegment = 0;
        double paramA = 0.0, paramB = 0.0;
    };
    std::vector<CutCrossing> CutCrossings(CContourPath& cut, int size);
    // Shares the contour out between piece a (where it is) and the new piece b. The parts
    // are added to the pieces here; the result is a contour for the caller to add to b (a
    // contour the cut misses that lies in b), or null. removeOld tells the caller to delete
    // this contour from a. A closed contour crossed once, or with its crossings too close
    // together, stays in a and a copy goes to b; a part of two points or fewer is dropped.
    CspContour* SplitByPath(Celement* a, Celement* b, CContourPath* cut, bool* removeOld);
    // A copy when a point (or failing them, the centroid) lies strictly inside b before any
    // lies strictly inside a; null otherwise.
    CspContour* CopyIfInside(Celement* a, Celement* b, bool* removeOld);

    // ---- conversion (InternalContourConvert.cpp) ---------------------------------------
    // A new internal line between two chosen points (the ends, or with three grade points or
    // more the chosen grade points), or for a closed contour with a third point off their
    // chord a circle through the three; null below two points. A code whose units digit is 6
    // becomes 1 first.
    Cspecial_list* ToLineOrCircle();

    // ---- CAD export (InternalContourExport.cpp) -----------------------------------------
    // The contour at a size moved by (dx, dy) on a layer: one line (two when closed) when it
    // is shorter than the tolerance or has two points; else a polyline (DXF, AAMA, ASTM,
    // IGES) or single elements through an export drawing target; AAMA and ASTM add their
    // turn and curve points with grading, ASTM its notches, the others their notches.
    // AAMA points at the curve vertices a line's drawing wrote (its curve runs sampled as
    // the reference size's are, so every size writes as many), each curve point of the
    // contour that is a grade point with its rule when curve grading is on. path: the
    // drawn path, whose point k is the contour's point k.
    static void ExportCurvePoints(const std::vector<CExportDrawTarget::Vertex>& written,
                                  const CContourPath& path, double dx, double dy, CExportBlock& block,
                                  const char* layer, const Ccont& points);
    // The ASTM notches of one point at a size.
    static void ExportPointNotchesAstm(CExportBlock& block, const CContourPoint& point, int size, double dx,
                                       double dy, const char* layer, bool closed);

    // ---- special operations -----------------------------------------------------------
    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void CopySizeGrading(int target, int source) override;
    void Flip(int vertical, int aboutOwnPosition, int unused, int size, int keepRuleLinks) override;
    void Scale(double fx, double fy, int baseOnly) override;
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    void SetSizeCount(int count) override;
    Cspecial_list* Clone(int flag) const override;
    void AddSizes(int count) override;
    void Mirror(int axis, double x, double y) override;
    Cpoint_type GetPointPosition(Cpoint_type& out, int size, int pointNumber) const override;
    // Another internal contour with as many points: its base positions become size `size`.
    void CopyGradingFrom(const Cspecial_list& source, int size, int absolute) override;
    // Another internal contour with as many points: its sizes are appended.
    void CopyGradingFrom(const Cspecial_list& source) override;
    void InsertSizes(int at, int count) override;
    void Move(double dx, double dy, int size, int flag) override;
    CContourPath* CreateOutline(int size) override;
    void GetScreenRect(CViewTransform& transform, platform::Rect& rect, int size) override;
    void GetCanvasRect(platform::Rect& rect, int size) override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    void Rotate(double angle, double cx, double cy, int size, int a, int b, int c) override;
    Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point, int& pointNumber) override;
    Cpoint_type GetAnchor(Cpoint_type& out, int size, int flag) const override;
    void ReorderSizes(const std::vector<int>& map) override;
    void PasteGrading(const CPointPosition& grading, int pasteX, int pasteY, int pointNumber) override;
    void ReverseDirection() override;
    int GetSizeCount() const override;
    void Save(FILE* file, int size, int a, int b) override;
    void SavePosition(FILE*) override {}
    int LoadPosition(FILE*) override { return 0; }
    void DeleteSize(int size) override;
    double DistanceTo(double x, double y, int size) const override;
    int IsGradable() const override { return 1; }
    int CollectPositions(std::vector<CPointPosition*>& positions, int flag) override;
    void ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2) override;
    void RotatePerSize(const double* angles, const double* angles2, const double* cx, const double* cy,
                       const double* cx2, const double* cy2) override;

    // The plane angle from one point to another; 0 when they nearly coincide.
    static double Direction(const Cpoint_type& from, const Cpoint_type& to)
    {
        return myArctan2(to.y - from.y, to.x - from.x);
    }

    // The notch that notch picking selected on the selected point (null: none).
    Cnotch* SelectedNotch = nullptr;

    // The size a query reads: cut to the last size held (negative: the base size).
    int ClampSize(int size) const;

private:
    // Linked after previous (when given), with the closed flag and no cached path.
    void Begin(CListNode* previous, bool closed);
    void AppendCopy(const CContourPoint& source);
    // The non-grade points strictly between grade points g0 and g1 (forward, wrapping).
    void GradeRunBetween(int g0, int g1);

    void SnapOrExtend(Celement* piece, bool allSizes, int size, bool extend, double length);
    CspContour* SplitClosed(Celement& a, Celement& b, CContourPath& cut, bool& removeOld);
    CspContour* SplitOpen(Celement& a, Celement& b, CContourPath& cut, bool& removeOld);
    // The device rectangle at a size; the screen form adds shown notches and tests the view.
    platform::Rect ContourRect(CViewTransform* view, int size, bool screen);

    Ccont contour;
    int m_rangeStart = 0;
    int m_rangeEnd = 0;
};

// The first internal contour of the current piece with a selection; null when none.
CspContour* FindSelectedContourSpecial();

// The points block of an internal contour's record (after its version Int): the contour at
// the one size read, or null when the record is broken, holds fewer than two points (then
// *dropped, when given, is 1), or bends its segments into arcs (not read yet).
CspContour* ReadInternalContourBody(FILE* file, int version, int* dropped = nullptr);

// The internal contours hung on a piece, in chain order (the model's hook, where
// installed, answers instead).
std::vector<CspContour*> InternalContoursOf(const Celement& piece);
// Their containers, for the contour services of the piece model.
std::vector<Ccont*> InternalContourContainers(Celement& piece);

// A new unlinked internal contour holding copies of a contour's points (layer 0; the
// caller sets the code and layer it needs).
CspContour* NewInternalContourFrom(const Ccont& points, int closed);
// The points an internal contour element holds (null for other kinds); the model's hook,
// where installed, answers instead.
Ccont* ContourOfSpecial(Cspecial_list& element);
// The 1-based first and last point numbers of an internal contour's selected range (the
// model's hook, where installed, answers instead); false while none is selected.
bool SelectedContourRange(Cspecial_list& element, int& first, int& last);

// Equal-segment members of a split contour moved onto its parts (null: the part was
// dropped): a closed contour's members find their end points by id; an open contour's
// by index (f the split index, reused when the crossing lay on a point, pointsAdded when
// curve support points were added first).
void RepointEqualSegmentsAfterSplit(int contourId, const Celement& firstPiece, const CspContour* first,
                                    const Celement& secondPiece, const CspContour* second);
void RepointEqualSegmentsAfterOpenSplit(int contourId, const Celement& gPiece, const CspContour* g,
                                        const Celement& hPiece, const CspContour* h, int f, bool reused,
                                        bool pointsAdded);

// After an open contour was turned round: notches that lay after their point move to the
// grade point before it, every notch turns half round, and the distances of those that lay
// after their point are measured from the other end of their run.
void ReattachNotchesAfterOpenReverse(Ccont* contour);
