#pragma once
// The document's pieces (CElementArray) and each piece's geometry arrays
// (CElementObjectArray). Both own what they hold and create it through virtual
// factories that the drawing programs override with their own subclasses; the piece
// array walks its pieces for the document-wide operations.
//
// Records: the piece array's items are piece records (Element.h); the geometry-array
// list's item is the array's kind (200, 210, 220, 230, 235 contours, 240 lines,
// 260 darts) followed by that array's record. Another kind cannot be read.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "datrix/DblRect.h"
#include "datrix/Element.h"
#include "datrix/GenString.h"
#include "datrix/PointrArray.h"

class CAllData;
class CDimension;
class CRefreshAhead;
class CGeometry;
class CGeometryArray;
class CSizeList;
class CSizeT;

// Shows every size for the length of a scope (grading computes only shown sizes),
// then restores the list's flag and each size's.
class CShowAllSizes {
public:
    explicit CShowAllSizes(CSizeList* list);
    CShowAllSizes(const CShowAllSizes&) = delete;
    CShowAllSizes& operator=(const CShowAllSizes&) = delete;
    ~CShowAllSizes();

private:
    CSizeList* m_list;
    int m_visible = 0;
    std::vector<int> m_sizes;
};

class CElementObjectArray : public CPointrArray {
public:
    CElementObjectArray();
    // A copy needs the factories: copy through operator=.
    CElementObjectArray(const CElementObjectArray&) = delete;
    // Takes src's document, deletes its own arrays, then holds CreateNewGeometry of
    // each of src's arrays.
    CElementObjectArray& operator=(const CElementObjectArray& src);
    ~CElementObjectArray() override;

    ObjectType GetType() override { return OBJ_ELEMENTOBJECTARRAY; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    // Kind, then an array record of type, count and end tag.
    int MinStoredItemSize() const override { return 14; }

    // A deep copy by src's kind, given the list's document; null for another kind.
    virtual CGeometryArray* CreateNewGeometry(CGeometryArray* src);
    // A new empty array of the kind, or null.
    virtual CGeometryArray* CreateNewGeomArray(ObjectType kind);
    virtual int RemoveGeomArray(CGeometryArray* a);
    virtual void DeleteGeomArray(CGeometryArray* a);
    virtual void DeleteAll();

    short GetSize() const { return static_cast<short>(CPointrArray::GetSize()); }
    CGeometryArray* operator[](int i) const { return GetGeomArray(i); }
    CGeometryArray* GetGeomArray(int i) const;
    void AddRemoveFromMap(CAllData* doc, int remove);
};

class CElementArray : public CPointrArray {
public:
    explicit CElementArray(CElementArray* src = nullptr);
    CElementArray(const CElementArray&) = delete;
    // Deletes its pieces, then holds CreateNewElement of each of src's pieces.
    CElementArray& operator=(CElementArray& src);
    ~CElementArray() override;

    ObjectType GetType() override { return OBJ_ELEMENTARRAY; }
    void SetDataPtr(CAllData* data) override;
    void ResetItemIndex(int i) override;
    void LoadItem(int i, CGenFile& f) override;
    // LoadItem for each piece; each read piece is told to the refresh ahead, if any.
    void LoadItems(int count, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void AllocateItems() override;
    // The refresh that takes each piece of the next record as soon as it is read
    // (null: none).
    void SetRefreshAhead(CRefreshAhead* ahead) { m_refreshAhead = ahead; }
    // Id, index, five empty texts, five values, tag 280 and an empty list record.
    int MinStoredItemSize() const override { return 47; }

    virtual CElement* GetElement(int i) { return static_cast<CElement*>(CPointrArray::GetAt(i)); }
    // Deletes every piece and empties the array (whatever empty says: a slot never
    // keeps a deleted piece).
    virtual void DeleteAll(int empty = 1);
    // A copy of src, or a new piece with an empty geometry list.
    virtual CElement* CreateNewElement(CElement* src);

    CElement* GetAt(int i) const { return static_cast<CElement*>(CPointrArray::GetAt(i)); }
    CElement& operator[](int i) { return *GetElement(i); }
    // Null unless 0 <= i < count.
    CElement* InsertElem(int i, CElement* src, int noMap = 0);
    CElement* AddElem(CElement* src, int noMap = 0);
    CElement* AddNewElem();
    void GetMinMax(CDblRect& r);

    void SetAllIDs();
    // SetDataPtr(data), then SetAllIDs, in one walk over the pieces.
    void SetDataPtrAndIDs(CAllData* data);
    void ResetIDs();
    void ClearGnodePointers();
    void SetModified();
    void SetContoursP();
    void RemoveUnAttachedSegs();
    void MoveToDCM();
    void SetGeomIDs();
    void ChangeBaseSize(CSizeT* s);
    void SetSizeList(CSizeList* list);
    void RefreshAllContours(int mark);
    void SetAbsVals();
    // SetSizeList(list), SetAbsVals and RefreshAllContours(mark), with the same
    // results: one piece at a time (a large document's objects are visited once for
    // all three), or, when the refresh has more than workPerThread turns (an object
    // in a size) for each of several threads, the pieces spread over them.
    static constexpr size_t kRefreshWorkPerThread = 200000;
    void SetSizesAndRefresh(CSizeList* list, int mark, size_t workPerThread = kRefreshWorkPerThread)
    {
        SizesAndRefresh(nullptr, list, mark, workPerThread);
    }
    // SetDataPtrAndIDs(doc), then SetSizesAndRefresh(list, mark), with the same
    // results; on one thread, a piece at a time.
    void MapSizeAndRefresh(CAllData* doc, CSizeList* list, int mark,
                           size_t workPerThread = kRefreshWorkPerThread)
    {
        SizesAndRefresh(doc, list, mark, workPerThread);
    }
    void Connect();
    CElement* GetElementByGeom(CGeometry* g);
    CElement* GetElementByGeom(int id);
    CElement* GetElementByDim(CDimension* d);
    int GeomPropChanged(CGeometry* source);
    CGeometry* GetGeomByName(CGenString& name);
    void SetElP(CAllData* other);

private:
    friend class CRefreshAhead;
    // The contours a refresh refreshes, piece by piece.
    std::vector<CContour*> RefreshedContours() const;
    // MapSizeAndRefresh with a document to map into, else SetSizesAndRefresh.
    void SizesAndRefresh(CAllData* mapInto, CSizeList* list, int mark, size_t workPerThread);
    // The threads that SizesAndRefresh shares the pieces out over.
    static size_t RefreshThreads(const std::vector<CElement*>& pieces, CSizeList* list, size_t workPerThread);

    CRefreshAhead* m_refreshAhead = nullptr;
};

// MapSizeAndRefresh(doc, list, mark) of a document being loaded, begun while the
// rest of its stream is still being read (the size list comes after the pieces): a
// thread of its own first runs `prepare`, which fills `list` and says whether it
// did; then it places and refreshes each piece of the array's next record as soon
// as that record's reader has read it (SetRefreshAhead). Finish does the rest once
// the stream is read, with the results and the failure MapSizeAndRefresh gives: the
// pieces' ids are handed out in order on the loading thread, and each piece is
// placed and refreshed whole by one thread, which nothing read after it changes.
class CRefreshAhead {
public:
    // `prepare` may end early, without filling the list, once `stop` is set.
    using Prepare = std::function<bool(const std::atomic<bool>& stop)>;
    CRefreshAhead(CElementArray& pieces, CAllData* doc, CSizeList* list, int mark, Prepare prepare);
    CRefreshAhead(const CRefreshAhead&) = delete;
    CRefreshAhead& operator=(const CRefreshAhead&) = delete;
    ~CRefreshAhead();

    // Waits for prepare: true when it filled the list.
    bool Prepared();
    // Ends the thread and waits for it: pieces it has not begun stay as they are.
    void Stop();
    // The first n pieces of the record are read.
    void PiecesRead(int n);
    // After the read, when Prepared() and not stopped: the ids, places and refresh
    // that MapSizeAndRefresh(doc, list, mark, workPerThread) gives, the pieces left
    // shared with the thread; a failure is passed on as MapSizeAndRefresh's.
    void Finish(size_t workPerThread = CElementArray::kRefreshWorkPerThread);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
