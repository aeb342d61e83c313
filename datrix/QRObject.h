#pragma once
// Base of every persistent object of the data model, the drawing mix-in and the
// object type codes that tag every record of the object stream.

#include <cstdint>

struct PointXYZ;
class CPointType;
class CAllData;
class CQRWorldDC;

// Result of GetType and the tags of the object stream (4 bytes in the stream).
enum ObjectType : int32_t {
    OBJ_BASE = 0,  // CQRObject, CGenString, CSimParams, a plain CPointrArray
    OBJ_POINTTYPE = 10,
    OBJ_POINTINFO = 20,
    OBJ_LINE = 30,
    OBJ_BUTTN = 40,
    OBJ_NOTCH = 41,
    OBJ_DART = 43,
    OBJ_DIMX = 60,
    OBJ_DIMY = 70,
    OBJ_DIMXY = 80,
    OBJ_DIMCURVE = 90,
    OBJ_DIMCOINCIDENT = 100,
    OBJ_DIMEQUALDIST = 102,
    OBJ_DIMPARALLEL = 103,
    OBJ_ELEMENT = 110,  // a piece
    OBJ_DBLRECT = 120,
    OBJ_DIMEXPRESSION = 130,
    OBJ_VARIABLEARRAY = 140,
    OBJ_VARIABLE = 150,
    OBJ_ELEMENTARRAY = 160,
    OBJ_DIMENSIONARRAY = 180,
    OBJ_CONTOUR_OUTER = 200,  // contour kinds: the kind a geometry array stores
    OBJ_CONTOUR_SEAM = 210,
    OBJ_CONTOUR_INTERNAL = 220,
    OBJ_CONTOUR_POINTGROUP = 230,  // the piece's buttons
    OBJ_CONTOUR_LINE = 235,
    OBJ_LINEARRAY = 240,
    OBJ_ALLDATA = 250,
    OBJ_DARTARRAY = 260,
    OBJ_GENSTRARRAY = 270,
    OBJ_ELEMENTOBJECTARRAY = 280,
    OBJ_HDR_LASTID = 300,  // document header values
    OBJ_HDR_PATH = 301,
    OBJ_HDR_TEXT2 = 302,
    OBJ_HDR_303 = 303,
    OBJ_HDR_304 = 304,
    OBJ_HDR_305 = 305,
    OBJ_HDR_306 = 306,
    OBJ_STITCHARR = 349,
    OBJ_SEGARR = 350,  // also the segment block of a contour record
    OBJ_SEGMENT = 351,
    OBJ_STITCH = 352,
    OBJ_GRADEARRAY = 375,
    OBJ_GRADEVAL = 380,
    OBJ_SIZELIST = 385,
    OBJ_SIZET = 390,
    OBJ_IMAGEFILE = 400,  // also the image block of a piece record
    OBJ_IMAGEARRAY = 410,
    OBJ_MATRIX = 418,
    OBJ_PLACEMENT3D = 419,  // 3D placement block of a piece record
    OBJ_TEXTURE = 420,      // texture block of a contour record
    OBJ_SIMPARAMS = 421,    // drape simulation parameters record
    OBJ_END = 999,          // end of a record
};

class CQRObject {
public:
    explicit CQRObject(int id = -1) : m_id(id) {}
    // Member-wise: the links and the document are never owned.
    CQRObject(const CQRObject&) = default;
    CQRObject& operator=(const CQRObject&) = default;
    virtual ~CQRObject() = default;

    virtual ObjectType GetType() { return OBJ_BASE; }
    virtual int GetQRPosition(PointXYZ&) { return 0; }
    virtual int GetQRPosition(CPointType&) { return 0; }
    virtual void SetQRPosition(const PointXYZ&) {}
    virtual void SetQRPosition(const CPointType&) {}
    virtual void SetDataPtr(CAllData* data) { m_pData = data; }
    virtual void SetBag0Ptr(CQRObject* p) { m_pBag0 = p; }
    virtual void SetBag1Ptr(CQRObject* p) { m_pBag1 = p; }
    virtual void SetBagPtrs(CQRObject* p0, CQRObject* p1)
    {
        m_pBag0 = p0;
        m_pBag1 = p1;
    }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    CQRObject* GetBag0Ptr() const { return m_pBag0; }
    CQRObject* GetBag1Ptr() const { return m_pBag1; }
    CAllData* GetDataPtr() const { return m_pData; }
    unsigned long GetFlags() const { return m_flags; }
    void SetFlags(unsigned long flags) { m_flags = flags; }

protected:
    int m_id = -1;                 // -1: not mapped yet
    CQRObject* m_pBag0 = nullptr;  // link 0, never owned
    CQRObject* m_pBag1 = nullptr;  // link 1, never owned
    unsigned long m_flags = 0;     // bits for the programs
    CAllData* m_pData = nullptr;   // owning document, never owned
};

// Second base of the drawable model classes.
class CDrawObject {
public:
    explicit CDrawObject(CDrawObject* source = nullptr) : m_pDC(source ? source->m_pDC : nullptr) {}
    CDrawObject(const CDrawObject& o) = default;
    // Copies the device only: the curve flag belongs to the object.
    CDrawObject& operator=(const CDrawObject& o)
    {
        m_pDC = o.m_pDC;
        return *this;
    }
    virtual ~CDrawObject() = default;

    virtual void Draw() {}
    virtual void DrawGl(int) {}

    void SetDC(CQRWorldDC* dc) { m_pDC = dc; }
    CQRWorldDC* GetDC() const { return m_pDC; }
    void SetCurve(int curve) { m_curve = curve; }
    int GetCurve() const { return m_curve; }

protected:
    CQRWorldDC* m_pDC = nullptr;  // never owned
    int m_curve = 1;
};
