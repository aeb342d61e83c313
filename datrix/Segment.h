#pragma once
// Contour segments: a stretch of a contour from a start point forward to an end
// point (wrapping past the last point when the end index is smaller), the unit that
// stitches sew together. Ids are the persistent form; the pointers are resolved
// from them after loading and turned back into ids before storing.

#include "datrix/PointrArray.h"
#include "datrix/QRObject.h"

class CAllData;
class CContour;
class CGenFile;
class CPointType;
class CSegArr;

class CSegment : public CQRObject {
public:
    CSegment(int contourId, int startId, int endId, int stitchId);
    // Ids -1 and pointers null, then the source's ids when given.
    explicit CSegment(const CSegment* source = nullptr);
    // Every field, pointers included; the copy is not entered in the stitch.
    CSegment(const CSegment& source);
    // The four link ids and the own id; the pointers become null.
    CSegment& operator=(const CSegment& source);
    // Leaves the list of its stitch.
    ~CSegment() override;

    ObjectType GetType() override { return OBJ_SEGMENT; }

    int GetIdStart() const { return m_startId; }
    int GetIdEnd() const { return m_endId; }
    int GetIdContour() const { return m_contourId; }
    int GetIdStitch() const { return m_stitchId; }
    void SetIdStart(int id) { m_startId = id; }
    void SetIdEnd(int id) { m_endId = id; }
    void SetIdContour(int id) { m_contourId = id; }
    void SetIdStitch(int id) { m_stitchId = id; }
    CPointType* GetStart() const { return m_pStart; }
    CPointType* GetEnd() const { return m_pEnd; }
    CContour* GetContour() const { return m_pContour; }
    CSegArr* GetStitch() const { return m_pStitch; }
    void SetStart(CPointType* p) { m_pStart = p; }
    void SetEnd(CPointType* p) { m_pEnd = p; }
    void SetContour(CContour* c) { m_pContour = c; }
    // Pointer and id of the stitch (null: none).
    void SetStitch(CSegArr* s);

    // Same contour and the same start or the same end point.
    int operator==(const CSegment& other) const;

    void ResetIDs();
    void SetIdsByPtrs();
    void SetAllIDs() { SetIdsByPtrs(); }
    void SetPtrsByIds(CAllData* doc);
    void AddSegToStitch();
    // Makes this segment link 1 of its two end points.
    void SetPtPointers();
    void Reverse();

    // The segment record: 351, contour id, start id, end id, own id, the stitch id
    // when it is not -1, 999. moreFollow tells the reader whether another segment
    // record comes after this one (a stitch id of 999 looks like the end tag).
    void StoreData(CGenFile& f);
    void LoadData(CGenFile& f, bool moreFollow = true);

private:
    friend class CSegArr;
    // Drops this segment from the list of its stitch and forgets the stitch.
    void LeaveStitch();

    int m_startId = -1;
    int m_endId = -1;
    int m_contourId = -1;
    int m_stitchId = -1;
    CSegArr* m_pStitch = nullptr;    // not owned
    CPointType* m_pStart = nullptr;  // not owned
    CPointType* m_pEnd = nullptr;    // not owned
    CContour* m_pContour = nullptr;  // not owned
};

// A contour's segments (owned unless the owns-items flag is cleared, as a stitch
// does for the segments it lists).
class CSegArr : public CPointrArray {
public:
    // Attributes and, for every source segment, a field-by-field copy.
    explicit CSegArr(const CSegArr* source = nullptr);
    CSegArr(const CSegArr& source) : CSegArr(&source) {}
    // Attributes and new segments with the source's ids (pointers null).
    CSegArr& operator=(const CSegArr& source);
    ~CSegArr() override;

    ObjectType GetType() override { return OBJ_SEGARR; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 24; }

    unsigned long Atribs() const { return m_atribs; }
    unsigned long AtribOn(unsigned long bits) { return m_atribs |= bits; }
    unsigned long AtribOff(unsigned long bits) { return m_atribs &= ~bits; }

    virtual CSegment* FindSegment(CSegment* s, int exact);
    virtual void SetPtPointers();
    virtual CSegment* IsSegEdge(CPointType* p, int atStart);
    virtual CSegment* IsPtOnSeg(CPointType* p);
    virtual void RemoveAllSegments(CAllData* doc);
    virtual void DeleteAll();
    virtual void ResetIDs();
    virtual void SetAllIDs(CAllData* doc);
    virtual int RemoveSegment(CSegment* s, CAllData* doc);
    virtual CSegment* GetAt(int i) const { return static_cast<CSegment*>(CPointrArray::GetAt(i)); }
    virtual void ConnectPtrByIds(CAllData* doc);
    virtual void AddSegsToStitchs();
    // Takes every listing of s out of the list; called by a segment that leaves this
    // stitch (it is destroyed or joins another), so that nothing here still names it.
    virtual void SegmentLeaving(const CSegment* s);

    // Destroys the segments when the array owns them, then empties the list.
    void Clear();
    int GetSegmentIndex(const CSegment* s) const;
    void ReverseSegs();
    CSegment* FindSegByPtId(int pointId);
    void RemoveDisconnected(CAllData* doc);

protected:
    // Drops the list without destroying; segments that name this array as their
    // stitch forget it.
    void ReleaseAll();

private:
    unsigned long m_atribs = 0;  // 4 bytes in the stream
};
