#pragma once
// Stitches: groups of contour segments that are sewn to one another. A stitch lists
// segments owned by their contours; its persistent form is the list of their ids,
// turned into pointers once the document is connected. The document keeps its
// stitches in a CStitchArr.
//
// Records (after the array's tag, in the array record frame):
//   stitch:        data part  id, attributes, title, description, 999
//                  item       353, segment id
//   stitch array:  data part  id, 999
//                  item       352, the stitch's array record

#include "datrix/GenString.h"
#include "datrix/PointrArray.h"
#include "datrix/Segment.h"

class CAllData;
class CPointType;

class CStitch : public CSegArr {
public:
    static constexpr int kSegmentIdTag = 353;

    explicit CStitch(CStitch* source = nullptr);
    CStitch(const CGenString& title, const CGenString& description, int id);
    // As operator=: the copy holds ids, not segments.
    CStitch(const CStitch& source);
    // Attributes, title, description and id; the own list is emptied (segments are
    // never destroyed) and the id list is rebuilt from the source's segments.
    CStitch& operator=(const CStitch& source);
    // The segments stay in their contours and forget this stitch.
    ~CStitch() override;

    ObjectType GetType() override { return OBJ_STITCH; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 8; }

    // Empties the list; the segments stay.
    void DeleteAll() override;
    // Destroys the listed segments; each first leaves the segment array of its
    // contour, so no contour keeps a destroyed segment.
    void RemoveAllSegments(CAllData* doc) override;
    // As RemoveSegment(s, doc, 0).
    int RemoveSegment(CSegment* s, CAllData* doc) override { return RemoveSegment(s, doc, 0); }

    virtual void ConvIdToQRObject();
    // listOnly 0: the segment leaves its contour and is destroyed; otherwise it is
    // only dropped from this list. 0 when s is not listed.
    virtual int RemoveSegment(CSegment* s, CAllData* doc, int listOnly);
    virtual void Paste(CStitch* source, CAllData* doc);
    virtual int IsSelfStitch();

    const CGenString& GetTitle() const { return m_title; }
    const CGenString& GetDesc() const { return m_desc; }
    void SetTitle(const CGenString& title) { m_title = title; }
    void SetDesc(const CGenString& desc) { m_desc = desc; }

    CSegment* GetNextNeighbor(CSegment* s) const;
    // Rebuilds the list from the ids; ids the document does not know are dropped
    // from both lists. 1 when every id was found.
    int ConvIdToPtr(CAllData* doc);
    void SetIdsByPtrs();
    // The persistent ids: one per listed segment after a read or a copy.
    int GetIdCount() const { return m_ids.GetSize(); }
    int GetIdAt(int i) const { return m_ids.GetAt(i) ? m_ids.GetAt(i)->GetID() : -1; }

    // Respaces the two segments of a two-segment stitch to a common point spacing.
    int RearrangePoints();
    // Thins the denser of the two segments until both hold as many points.
    int SewStitch();

private:
    void ClearIds();
    // Takes the ids of the listed segments into the id list.
    void SyncIds();
    void AddId(int id);
    // The segment leaves the segment array of its contour and is destroyed.
    void DestroySegment(CSegment* s, CAllData* doc);
    // The two segments a two-segment stitch is sewn along, each with its ends on
    // its contour; false for any other stitch.
    bool SewablePair(CSegment*& a, CSegment*& b) const;

    CGenString m_title;
    CGenString m_desc;
    // Owned id holders; segments that carry only an id, so that a list filled with
    // them stays a list of segments.
    CPointrArray m_ids;
    // The list holds the id holders themselves (ConvIdToQRObject).
    bool m_listIsIds = false;
};

class CStitchArr : public CPointrArray {
public:
    explicit CStitchArr(CStitchArr* source = nullptr);
    CStitchArr(const CStitchArr& source);
    // Destroys this array's stitches, then appends CreateStitch(source stitch) for each.
    CStitchArr& operator=(const CStitchArr& source);
    ~CStitchArr() override;

    ObjectType GetType() override { return OBJ_STITCHARR; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    // Tag, type, empty stitch data part, count and end tag.
    int MinStoredItemSize() const override { return 28; }

    virtual void ConvIdToQRObject();
    virtual void Paste(CStitchArr* source);
    virtual void ResetIDs();
    virtual void SetAllIDs();
    virtual CStitch* CreateStitch(CStitch* source);
    virtual CStitch* CreateStitch(const CGenString& title, const CGenString& description, int id);
    virtual CStitch* CreateStitch();

    CStitch* GetStitch(int i) const { return static_cast<CStitch*>(CPointrArray::GetAt(i)); }
    // Destroy the stitches and empty the array.
    void Clear();
    void DeleteAll();

    CStitch* AddStitch();
    void RemoveStitch(CStitch* s);
    int RemoveSegment(CSegment* s, CAllData* doc, int listOnly);
    int RemovePoint(int pointId);
    CStitch* FindStitch(CSegment* s, int exact);
    CStitch* FindStitch(const CGenString& title);
    CSegment* IsPtOnSeg(CPointType* p);
    int ConvIdToPtr();
    void ConnectPtrByIds();
    void SetIdsByPtrs();
    void SetPtPointers();
    void SewStitches();
};
