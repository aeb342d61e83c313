#pragma once
// A pattern piece: an ordered list of geometry arrays (the outer contour first, then
// seam line, internal contours, the point group of its buttons, construction lines and
// darts), five texts and five integers the programs keep with it, a cached bounding
// rectangle, an attached picture, and its placement in 3D for the drape simulation
// (a placement code, a 4x4 transform and a normal) with its own drape parameters.
//
// Piece record (the piece array stores its pieces in this form):
//   id, index, texts 1-5, values 1-5;
//   from version 1.3, tagged blocks until 999:
//     400  image id, 999                  (when the piece has a picture)
//     419  matrix record (418 ... 999), normal's geometry record, placement code
//     421  drape parameters body
//   then tag 280 and the geometry-array list's array record.

#include <memory>
#include <vector>

#include "datrix/DblRect.h"
#include "datrix/GenString.h"
#include "datrix/PointType.h"
#include "datrix/QRObject.h"
#include "datrix/SimParams.h"
#include "datrix/VectorT.h"

class CAllData;
class CContour;
class CDart;
class CElementObjectArray;
class CGenFile;
class CGeometry;
class CGeometryArray;
class CImageFile;
class CLine;
class CLineArray;

// Where the simulation first places a piece on the body.
enum : int {
    PLACE_FRONT = 412,
    PLACE_BACK = 413,
    PLACE_LEFT = 414,
    PLACE_RIGHT = 415,
    PLACE_TOP = 416,
    PLACE_BOTTOM = 417,
    PLACE_RIGHT_SLEEVE = 422,
    PLACE_RIGHT_LOW_SLEEVE = 423,
    PLACE_LEFT_LOW_SLEEVE = 424,
    PLACE_LEFT_SLEEVE = 433,
    PLACE_BACK_NO_NORMAL = 434,
    PLACE_BACK_2 = 435,
};

// Bits of MoveTrns's mode.
enum : unsigned {
    TRNS_DEPTH = 0x8,      // the drag moves along the view's depth
    TRNS_ROTATE = 0x1000,  // the drag turns the piece about its translation
};

class CElement : public CQRObject {
public:
    static constexpr int kTexts = 5;
    static constexpr int kValues = 5;

    explicit CElement(int createList = 1);
    // Deep, as operator=.
    CElement(const CElement& src);
    // A new list of deep copies of src's geometry arrays; index, texts, values,
    // bounding rectangle, modified flag, document, picture, placement, drape
    // parameters, selected flag and id. Point records, spare point, locate flag and
    // links stay.
    CElement& operator=(const CElement& src);
    ~CElement() override;

    ObjectType GetType() override { return OBJ_ELEMENT; }
    void SetDataPtr(CAllData* data) override;
    virtual void CreateObjectArray();
    virtual void DeleteObjectArray();

    // ---- access ----
    CElementObjectArray* GetObjectArray() const { return m_pObjects.get(); }
    CGeometryArray* GetObj(int i) const;
    CGeometryArray* GetObject(int i) const { return GetObj(i); }
    CContour* GetExtContour() const;
    // -1 without a list.
    int GetSize() const;
    CGeometryArray* GetFirstObject(ObjectType t) const;
    // The last line array.
    CLineArray* GetLineArrayP() const;
    CGeometryArray* GeometryArrayInElement(CGeometryArray* a) const;
    CGeometryArray* GeometryInElement(CGeometry* g) const;
    CGeometryArray* GeometryInElement(int id) const;
    CGeometry* GetFirstSelected() const;
    CGeometry* FirstFixedObj() const;
    int GetNumberOfInternals(int& a, int& points, int& internals, int& darts) const;
    void SetModified() { m_modified = 1; }
    int GetModified() const { return m_modified; }

    int GetIndex() const { return m_index; }
    void SetIndex(int i) { m_index = i; }
    // Texts and values count from 1.
    const CGenString& GetText(int n) const;
    void SetText(int n, const CGenString& s);
    int GetValue(int n) const;
    void SetValue(int n, int v);
    CImageFile* GetImage() const { return m_pImage; }
    void SetImage(CImageFile* image);
    int GetImageId() const { return m_imageId; }
    void SetImageId(int id) { m_imageId = id; }
    int GetPlacement() const { return m_placement; }
    void SetPlacement(int code) { m_placement = code; }
    int GetLocate() const { return m_locate; }
    void SetLocate(int v) { m_locate = v; }
    CTransformT& GetTrns() { return m_trns; }
    CPointType& GetNormal() { return m_normal; }
    CSimParams& GetSimParams() { return m_sim; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int v) { m_selected = v; }
    CPointInfo& GetPointRecord(int i) { return m_points[i]; }
    CPointType& GetSparePoint() { return m_spare; }

    // ---- geometry building ----
    CGeometryArray* CreateGeomArray(ObjectType t);
    CLine* AddLine(CLine* src);
    int AddLinesAuto();
    CPointType* InsertPoint(CPointType* p, CContour* c);
    int SewDarts();
    int AddPointsToContours(double step);

    // ---- moving and transforming ----
    void MoveElement(CPointType& d);
    void Transform(CTransformT& t);
    void FlipHorizontal();
    void FlipVertical();
    void Rotate(double angle);
    void ReversePoints();
    CDblRect GetMinMax();
    void InflateMinMaxRect(CDblRect& r);
    int PointInElRect(const CPointType& p);
    int PointInEl(const CPointType& p);

    // ---- 3D placement ----
    void SetInitialTrns();
    void MoveTrns(CPointType& d, unsigned mode);
    void MoveTexture(CPointType& offset, double scale);
    void SetTextureCoords();

    // ---- search ----
    CQRObject* FindGeometryByDist(const CPointType& p, double& dist, CPointType& hit, int& onIntersection,
                                  CGeometryArray** array, CGeometry* skip, unsigned mode);
    int FindIntersection(const CPointType& p, double& dist, CContour* c, CPointType& out);
    int FindIntersection(const CPointType& p, double& dist, CLine* l, CPointType& out);
    CPointType* FindPointByDistToLine(CLine* l, double& dist);
    CLine* IntersectLine(CLine* l);
    int GetAngleByPoints(double& angle);

    // ---- connections and ids (after loading and copying) ----
    void ConnectSegments();
    void ConnectDarts();
    void SetContourP();
    void RemoveUnAttachedSegs();
    void ResetIDs();
    void SetAbsVals();
    void ClearGnodePointers();
    int GeomPropChanged(CGeometry* source);
    void DeleteSeam();

    // ---- the piece record ----
    void Store(CGenFile& f);
    void Load(CGenFile& f);

protected:
    // For the factories of derived pieces: the list they create in place of ours.
    void SetObjectArray(std::unique_ptr<CElementObjectArray> objects);

private:
    virtual CGeometryArray* CreateNewGeomObject(ObjectType t);

    // After a copy, the darts' legs point at the copies of src's points.
    void RelinkDarts(const CElement& src);
    // The darts of every dart array of the piece, in order.
    std::vector<CDart*> DartsOfPiece() const;
    // The turn c -> rotation -> back about the bounding rectangle's centre.
    void TurnAboutCentre(const CVectorT& angles);
    void FillTrns(const double m[4][4]);
    void FillFrontTrns();
    void FillBackTrns();
    void FillLeftTrns();
    void FillRightTrns();
    void FillTopTrns();
    void FillBottomTrns();
    void FillRightSlvTrns();
    void FillLeftSlvTrns();
    void FillRightLowSlvTrns();
    void FillLeftLowSlvTrns();

    std::unique_ptr<CElementObjectArray> m_pObjects;
    CDblRect m_rect;
    int m_modified = 1;
    int m_index = 0;
    CGenString m_texts[kTexts];
    int m_values[kValues] = {};
    CPointInfo m_points[4];          // carried for the programs; neither stored nor copied
    CImageFile* m_pImage = nullptr;  // the document's image array owns it
    int m_imageId = -1;
    int m_placement = PLACE_FRONT;
    int m_locate = 0;
    CTransformT m_trns;
    CPointType m_normal{0.0, 0.0, 1.0};
    CSimParams m_sim;
    CPointType m_spare;
    int m_selected = 0;
};
