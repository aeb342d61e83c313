#pragma once
// The common base of every internal object of a piece (a "special": button, circle,
// arc, text, line, base line, internal contour, dimension). The specials of one piece
// form one doubly linked chain whose head the piece holds.

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ListNode.h"
#include "patrona/piece/TextMeasure.h"
#include "platform/types.h"

class Celement;
class Cspecial_list;
class CPointPosition;
class CContourPath;
class CViewTransform;
class CExportBlock;
namespace platform {
class DC;
}

// What a special is; the tests that the original made on run-time classes.
enum SpecialKind {
    SpecialKindButton = 1,
    SpecialKindLine = 2,
    SpecialKindText = 3,
    SpecialKindCircle = 4,
    SpecialKindArc = 5,
    SpecialKindBaseLine = 6,
    SpecialKindFixedDim = 17,
    SpecialKindBlockDim = 18,
    SpecialKindContour = 20,
};

class CDeviceMapping;
// The device context and mapping that a view draws with; specials draw through it in
// world coordinates.
struct CDrawSurface {
    platform::DC* dc = nullptr;
    const CDeviceMapping* view = nullptr;
    // The view draws to the screen (not a printer, plotter or bitmap).
    bool screen = true;
    // Texts measured in the view's font.
    CTextMeasure measure;
};

// Services of the board, the grading bar and the editing tools used by specials.
// Unset hooks do nothing and find nothing.
struct CSpecialHooks {
    // The board's view transform; null while there is no board.
    std::function<CViewTransform*()> BoardTransform;
    // The grading bar exists, is visible and shows its grade-angle display.
    std::function<bool()> GradeAngleDisplayShown;
    // SnapPixels (1 to 100, default 5).
    std::function<int()> SnapPixels;
    // Whether a world point lies inside a piece's contour.
    std::function<bool(Celement& piece, double x, double y)> HitTestContour;
    // The surface a view draws on (the canvas answers it for its views).
    std::function<CDrawSurface(CViewTransform& view)> ViewSurface;
    // A contour path on a view, drawn as the board draws paths (the canvas answers them):
    // whether it can show in the view, drawing it whole (false: nothing drawn), and its
    // point markers of a size.
    std::function<bool(CContourPath& path, CViewTransform& view)> PathInView;
    std::function<bool(CContourPath& path, CViewTransform& view, int pathFlags)> DrawPath;
    std::function<void(CContourPath& path, CViewTransform& view, int size,
                       const class CPathMarkerOwner* owner)>
        DrawPathMarkers;
};
CSpecialHooks& SpecialHooks();
void ResetSpecialHooks();
// The surface a view draws on; false while no view answers (the device context may
// still be null, which draws nothing).
bool GetViewSurface(CViewTransform& view, CDrawSurface& surface);

class Cspecial_list : public CListNode {
public:
    Cspecial_list(CListNode* before, int code, const std::string& movieName, int layer,
                  const std::string& name);
    ~Cspecial_list() override = default;
    Cspecial_list& operator=(const Cspecial_list&) = delete;

    Cspecial_list* GetNextSpecial() const { return static_cast<Cspecial_list*>(GetNext()); }
    Cspecial_list* GetPrevSpecial() const { return static_cast<Cspecial_list*>(GetPrev()); }

    virtual int GetSpecialKind() const = 0;

    // Export of one size.
    virtual void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                               int flag) = 0;
    virtual void SetPiece(Celement*) {}
    virtual int CheckReferences(Celement*) { return 1; }
    virtual void CopySizeGrading(int target, int source) = 0;
    virtual void OnCopySize(int, int) {}
    virtual void Flip(int vertical, int aboutOwnPosition, int unused, int size, int keepRuleLinks) = 0;
    // Scaled about the origin in every size as the outline points are: with baseOnly the base
    // position alone, each size keeping its step from it; otherwise every size's place.
    virtual void Scale(double fx, double fy, int baseOnly) = 0;
    virtual void EqualizeGradeSteps(int axis, int pointNumber, int flag);
    virtual int IsEqual(const Cspecial_list* other, double dx, double dy) const;
    virtual void SetSizeCount(int count) = 0;
    virtual void SetSelection(int selection) { Selection = selection; }
    virtual Cspecial_list* Clone(int flag) const = 0;
    virtual void AddSizes(int count) = 0;
    virtual void ScaleBy(double, double, int) {}
    virtual void Mirror(int axis, double x, double y) = 0;
    virtual Cpoint_type GetPointPosition(Cpoint_type& out, int size, int pointNumber) const = 0;
    virtual void CopyGradingFrom(const Cspecial_list& source, int a, int b) = 0;
    virtual void CopyGradingFrom(const Cspecial_list& source) = 0;
    virtual void InsertSizes(int at, int count) = 0;
    virtual void Move(double dx, double dy, int size, int flag) = 0;
    virtual CContourPath* CreateOutline(int size) = 0;
    virtual void GetScreenRect(CViewTransform& transform, platform::Rect& rect, int size) = 0;
    virtual void GetCanvasRect(platform::Rect& rect, int size) = 0;
    virtual void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) = 0;
    virtual void Rotate(double angle, double cx, double cy, int size, int a, int b, int c) = 0;
    // The element's point nearest a world point and its 1-based number.
    virtual Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point,
                                     int& pointNumber) = 0;
    virtual Cpoint_type GetAnchor(Cpoint_type& out, int size, int flag) const = 0;
    virtual void ReorderSizes(const std::vector<int>& map) = 0;
    virtual void PasteGrading(const CPointPosition& grading, int pasteX, int pasteY, int pointNumber) = 0;
    virtual void ReverseDirection() = 0;
    virtual int GetSizeCount() const = 0;
    // Design-file records: the element's own record body at a size, and the graded
    // position of single-point kinds.
    virtual void Save(FILE* file, int size, int a, int b) = 0;
    virtual void SavePosition(FILE* file) = 0;
    virtual int LoadPosition(FILE* file) = 0;
    virtual void MirrorAcrossLinePerSize(const CGradedValueArray& x1, const CGradedValueArray& y1,
                                         const CGradedValueArray& x2, const CGradedValueArray& y2);
    virtual void MirrorPerSizeBothSets(const double* x1, const double* y1, const double* x2, const double* y2,
                                       const double* sx1, const double* sy1, const double* sx2,
                                       const double* sy2);
    virtual void MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2);
    virtual int IsInSector(const Cpoint_type& centre, const Cpoint_type& start, const Cpoint_type& end,
                           int size) const;
    virtual int IsLeftOfLine(const Cpoint_type& p1, const Cpoint_type& p2, int size) const;
    virtual Cspecial_list* CloneIfInside(Celement* piece, int& allInside) const;
    virtual void DeleteSize(int size) = 0;
    virtual void SnapToContour(Celement*, int, int) {}
    virtual void ExtendBy(double, int, int) {}
    virtual double DistanceTo(double x, double y, int size) const = 0;
    virtual Cspecial_list* ConvertToContour() const { return nullptr; }
    // The selection cross of a selected element at a size (SpecialDrawing.cpp): the cross
    // at its selected point; kinds with several selected points mark each.
    // The points the selection crosses mark at a size: the selected point's position.
    virtual std::vector<Cpoint_type> SelectionMarkPoints(int size) const;
    virtual int IsType1() const { return TypeDigit() == 1; }
    virtual int IsType0() const { return TypeDigit() == 0; }
    virtual int IsType2() const { return TypeDigit() == 2; }
    virtual int IsType3() const { return TypeDigit() == 3; }
    virtual int IsType8() const { return TypeDigit() == 8; }
    virtual int IsType6() const { return TypeDigit() == 6; }
    virtual int IsDisplayEnabled() const;
    virtual int IsType9() const { return TypeDigit() == 9; }
    virtual int IsVisible() const;
    virtual int IsGradable() const = 0;
    virtual int CollectPositions(std::vector<CPointPosition*>& positions, int flag) = 0;
    virtual void ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2) = 0;
    virtual void RotatePerSize(const double* angles, const double* angles2, const double* cx,
                               const double* cy, const double* cx2, const double* cy2) = 0;
    virtual const std::string& GetMovieName() const { return MovieName; }
    virtual const std::string& GetName() const { return Name; }
    // Where the working order reaches (atStart) and leaves the element at the base size:
    // base lines their ends, internal contours their first point (an open one leaves at
    // its last), circles their leftmost point, texts and buttons their position. False
    // for kinds without one.
    virtual bool GetSortAnchor(int /*atStart*/, double& /*x*/, double& /*y*/) const { return false; }

    // The bounds of a set of world points.
    static void BoundsOf(std::span<const Cpoint_type> points, double& x0, double& y0, double& x1, double& y1);

    // Plain members.
    int GetId() const { return ObjectId.GetId(); }
    void SetId(int id) { ObjectId.SetId(id); }
    int GetSelection() const { return Selection; }
    int GetCode() const { return Code; }
    Cspecial_list* SetAttributeCode(int code)
    {
        Code = code;
        return this;
    }
    void SetName(const std::string& name) { Name = name; }
    void SetMovieName(const std::string& name) { MovieName = name; }
    int GetLayer() const { return Layer; }
    void SetLayer(int layer) { Layer = layer; }
    // The output pass (1 to 3, 0 none); dimensions always count as pass 1.
    int GetOutputPass() const;

    virtual void Select(int on, const Cpoint_type* point);
    void SetSelectionRedraw(int selection);
    int HitTestRect(int dx, int dy, platform::Rect& rect, int size);
    void Invalidate();
    void InvalidateAtSize(int size);
    void GetScreenRectAllSizes(CViewTransform& transform, platform::Rect& rect, int size);
    void GetCanvasRectAllSizes(platform::Rect& rect, int size);

    // Operations on a chain starting at `chain`.
    static void DeselectAll(Cspecial_list* chain, int size);
    // filter 1 skips base lines and dimensions, 2 accepts internal contours only.
    static Cspecial_list* FindSelected(Cspecial_list* chain, int filter);
    static Cspecial_list* FirstSelected(Cspecial_list* chain);
    static Cspecial_list* FindKindOf(Cspecial_list* chain, int kind);
    template <class T>
    static T* FindKindOf(Cspecial_list* chain)
    {
        for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
            if (auto* t = dynamic_cast<T*>(s))
                return t;
        return nullptr;
    }
    static void MoveAll(Cspecial_list* chain, double dx, double dy, int size);
    static void AttachAll(Cspecial_list* chain, Celement* piece);

protected:
    Cspecial_list(const Cspecial_list& source);  // for clones: a fresh id, not linked
    // The device rectangle of world bounds on a view (the board's when the view answers
    // no surface); sides shorter than 4 pixels grow by 1 pixel at each end.
    static platform::Rect DeviceRect(const CDeviceMapping& view, double x0, double y0, double x1, double y1);
    // The rectangle of the element's extents at a size, on a view and on the board.
    platform::Rect ExtentsRect(CViewTransform* view, int size);
    // The element type: the units digit (buttons: the tens digit).
    virtual int TypeDigit() const { return ModeDigit(0); }
    int ModeDigit(int digit) const;
    int IsBaseKindVisible(uint32_t internalMode) const;

    CUniqueId ObjectId;
    int Code = 0;
    std::string MovieName;
    std::string Name;
    int Selection = 0;
    int Layer = -1;
};

// Chain operations on the current piece or a given piece.
bool DeselectAllSpecials();
bool IsBaseLineSelected();
bool DeleteSelectedSpecials(Celement* piece, int points);
// Deletes one special of a piece (the head moves on when it is the first); returns the next.
Cspecial_list* DeleteSpecialFromPiece(Celement* piece, Cspecial_list* special);
Cspecial_list* FindNearestSpecial(Cspecial_list* chain, int kind, const Cpoint_type& point, int* outSize,
                                  Cpoint_type* outPoint);
// A pick on a piece's specials over several sizes. mode % 4 chooses the sizes (0 those
// shown, 1 all, 2 the base size only); mode / 4 == 1 skips selected specials.
struct CSpecialPick {
    Cpoint_type point;
    Celement* piece = nullptr;
    int mode = 0;
    int outSize = -1;
    Cpoint_type outPoint;
};
// The special with the point nearest the pick (closer than the pick distance), visiting
// the base size first; the graded position picked goes to the editing tools in
// PickedPosition.
Cspecial_list* PickSpecialPointAllSizes(CSpecialPick& pick);
// The graded position of a special at a point picked on it at a size: the point of a
// button, circle or text, the contour point of an internal contour; null for the others.
CPointPosition* PickedPositionOn(Cspecial_list& special, int size, const Cpoint_type& at);
// Writes one internal-element record for each special of the chain, in chain order: the
// element's body at the size (clamped to its last size), attribute code, layer, id.
void SaveSpecialChain(Cspecial_list* chain, FILE* file, int size, int a, int b);
class CSpecialData;
// Reads the rest of one element record of a special (after its tag 13, through its tag 0)
// into data, and the special's own object id (0: none stored). 0 when the data ends inside
// the record or a tag belongs to no special; 2 for an internal contour, whose points block
// follows its version (data.kind). Texts and names come back whole.
int ReadSpecialRecord(FILE* file, CSpecialData& data, int& objectId);
// The special of the next element record, built by the factory (owned by the caller), or
// null when the record is broken or its kind makes no special.
Cspecial_list* ReadSpecial(FILE* file);
void MoveSelectedSpecials(double dx, double dy);
void RotateAllSpecials(Cspecial_list* chain, double angle, double cx, double cy);
void RotateSelectedSpecials(Cspecial_list* chain, double angle, double cx, double cy);
void FlipAllSpecials(Cspecial_list* chain, int vertical, int size, int keepRuleLinks);
void FlipSelectedSpecials(Cspecial_list* chain, int vertical, int aboutOwnPosition);
void ScaleAllSpecials(Cspecial_list* chain, double fx, double fy, int baseOnly);
// Rotates a piece's specials (size -1 = base); 1 when a base line was rotated.
int RotateSpecialsWithPiece(Celement* piece, double angle, const Cpoint_type& centre,
                            const Cpoint_type& sectorStart, const Cpoint_type& sectorEnd, int size, int all,
                            int keepBaseLine);
Cspecial_list* DeleteAllOfKind(Cspecial_list* chain, int kind);
void RemoveInvalidSpecials(Cspecial_list* chain, Celement* piece);
void SyncSpecialSizes(Cspecial_list* chain, const std::vector<int>& map);
