#pragma once
// Sizes and grading. The document holds one size table (CSizeList), one of whose
// sizes is the base size. A graded geometry owns a CGradeArray: one CGradeVal per
// size, holding the step that leads to that size from its neighbour nearer the base
// (the base's own step is ignored) and the absolute position that results.

#include <cstddef>
#include <memory>
#include <new>

#include "datrix/GenString.h"
#include "datrix/PointType.h"
#include "datrix/PointrArray.h"
#include "datrix/QRObject.h"

class CTransformT;

class CSizeT : public CQRObject {
public:
    // Id -1; the other fields from source when given.
    explicit CSizeT(const CSizeT* source = nullptr);
    CSizeT(const CSizeT&) = default;
    CSizeT& operator=(const CSizeT&) = default;
    ~CSizeT() override = default;

    ObjectType GetType() override { return OBJ_SIZET; }

    const CGenString& GetName() const { return m_name; }
    void SetName(const CGenString& name) { m_name = name; }
    unsigned long GetColor() const { return m_colour; }
    void SetColor(unsigned long colour) { m_colour = colour; }
    int GetUserValue() const { return m_userValue; }
    void SetUserValue(int v) { m_userValue = v; }
    int GetIndex() const { return m_index; }
    void SetIndex(int i) { m_index = i; }
    int GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(int v) { m_lineStyle = v; }
    int GetVisible() const { return m_visible; }
    void SetVisible(int v) { m_visible = v; }

private:
    CGenString m_name;
    unsigned long m_colour = 0;  // 4 bytes in the stream
    int m_userValue = 0;
    int m_index = -1;  // kept by the list; never stored
    int m_lineStyle = 0;
    int m_visible = 0;
};

// The document's size table; owns its sizes.
class CSizeList : public CPointrArray {
public:
    CSizeList();
    CSizeList(const CSizeList& other);
    CSizeList& operator=(const CSizeList& other);
    ~CSizeList() override;

    ObjectType GetType() override { return OBJ_SIZELIST; }
    void ResetItemIndex(int i) override;
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 29; }

    void DeleteAll();
    // Appends a size (user value 0) and returns its index; the base stays.
    int AddSize(const CGenString& name, unsigned long colour, int lineStyle, int visible);
    CSizeT* GetAt(int i) const { return static_cast<CSizeT*>(CPointrArray::GetAt(i)); }

    CSizeT* GetBaseSize() const { return m_pBaseSize; }
    // Makes size (one of this list's, or null) the base size.
    void SetBaseSize(CSizeT* size);
    // The base size's own index (refreshed from it), or the stored copy without one.
    int GetBaseIndex();
    // Sets the base size from the stored base index when it lies inside the list.
    void SetBaseFromIndex();
    void SetBaseIndex(int i) { m_baseIndex = i; }

    void ResetIDs();
    void SetAllIDs();
    // Sets every size's visible flag (and the list's); the base size stays visible.
    void SetVisible(int v);
    int GetVisible() const { return m_visible; }
    int GetVisCount() const;
    // Brings in the longer size run of other around this list's base size; 0 and
    // nothing changed when this list has more sizes than other.
    int Merge(CSizeList& other);

private:
    CSizeT* m_pBaseSize = nullptr;  // one of the items; not owned separately
    int m_baseIndex = -1;
    int m_visible = 0;
};

// One size's grading of a geometry: the step to this size from its neighbour nearer
// the base, and the place that results with that size's curve handles (relative to
// the place). Plain coordinates held in their array: a graded document holds one
// value per size for every contour point.
class CGradeVal {
public:
    CGradeVal() = default;
    explicit CGradeVal(const CGradeVal* source);
    CGradeVal(double dx, double dy) : m_dx(dx), m_dy(dy) {}
    // A step and the place it leads to (z zero), without handles.
    CGradeVal(double dx, double dy, double ax, double ay) : m_dx(dx), m_dy(dy), m_ax(ax), m_ay(ay) {}
    // Every field.
    CGradeVal(const CGradeVal& source) = default;
    // The step's and the place's x, y only.
    CGradeVal& operator=(const CGradeVal& o)
    {
        m_dx = o.m_dx;
        m_dy = o.m_dy;
        m_ax = o.m_ax;
        m_ay = o.m_ay;
        return *this;
    }

    double Dx() const { return m_dx; }
    double Dy() const { return m_dy; }
    double Dz() const { return m_dz; }
    double AbsX() const { return m_ax; }
    double AbsY() const { return m_ay; }
    double AbsZ() const { return m_az; }
    void Dx(double v) { m_dx = v; }
    void Dy(double v) { m_dy = v; }
    void Dz(double v) { m_dz = v; }
    void SetDelta(double x, double y, double z)
    {
        m_dx = x;
        m_dy = y;
        m_dz = z;
    }
    void SetAbs(double x, double y, double z)
    {
        m_ax = x;
        m_ay = y;
        m_az = z;
    }
    // The place and its handles, read and written in place.
    CSizePoint Place() { return {m_ax, m_ay, m_az, m_vpx, m_vpy, m_vmx, m_vmy}; }

private:
    double m_dx = 0.0, m_dy = 0.0, m_dz = 0.0;
    double m_ax = 0.0, m_ay = 0.0, m_az = 0.0;
    double m_vpx = 0.0, m_vpy = 0.0, m_vmx = 0.0, m_vmy = 0.0;
};

// Storage of grade values: a block of up to slotpool::kMaxGradeValues values comes
// from the slot pool of its count (a graded document holds a block per contour
// point, all of one count), a larger one from the heap.
struct CGradeValBlocks {
    static void* Take(std::size_t n);
    static void Give(void* p, std::size_t n);
    // Blocks of n values each into out, as `count` calls of Take(n) give them.
    static void TakeMany(std::size_t n, void** out, int count);
};

// The values of one grade array: one block with room for Room() values, of which the
// first Size() are made. The room grows as a std::vector's would (a block of
// exactly the count asked for when empty, else at least twice the values held);
// values are plain, so moving them to a larger block copies their bytes.
class CGradeValues {
public:
    CGradeValues() = default;
    // An empty store that holds `block`, room for `room` values from
    // CGradeValBlocks::Take(room).
    CGradeValues(void* block, std::size_t room) : m_data(static_cast<CGradeVal*>(block)), m_room(room) {}
    CGradeValues(const CGradeValues&) = delete;
    CGradeValues& operator=(const CGradeValues&) = delete;
    ~CGradeValues()
    {
        if (m_data)
            CGradeValBlocks::Give(m_data, m_room);
    }

    std::size_t Size() const { return m_size; }
    std::size_t Room() const { return m_room; }
    bool Empty() const { return m_size == 0; }
    CGradeVal* Data() const { return m_data; }
    CGradeVal& operator[](std::size_t i) const { return m_data[i]; }

    // No values; the block stays.
    void Clear() { m_size = 0; }
    // Room for n values at least, the values kept.
    void Reserve(std::size_t n)
    {
        if (n > m_room)
            MoveTo(n);
    }
    // n values: the first ones kept, the new ones copies of v.
    void Resize(std::size_t n, const CGradeVal& v);
    // n values: the first ones kept, the new ones left unmade for their maker to
    // make in place (placement new) before anything reads them.
    void ResizeUnmade(std::size_t n)
    {
        if (n > m_room)
            MoveTo(GrownRoom(n));
        m_size = n;
    }
    void PushBack(const CGradeVal& v);
    // Copies of every field of n values from `from` in place of this store's values.
    void Assign(const CGradeVal* from, std::size_t n);

private:
    // The room a store of m_size values takes to hold n (vector's rule).
    std::size_t GrownRoom(std::size_t n) const
    {
        return m_size + (m_size > n - m_size ? m_size : n - m_size);
    }
    // The values into a block of room `room`.
    void MoveTo(std::size_t room);

    CGradeVal* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_room = 0;
};

// Grading of one geometry: value i belongs to the size with index i. The values live
// in the array itself (the base keeps their count but allocates no item slots, so
// the record reads and writes as every array's and the base's walks see no items);
// a value's address holds until the array is resized.
class CGradeArray : public CPointrArray {
public:
    explicit CGradeArray(CSizeList* list = nullptr);
    // An array without values, as CGradeArray() makes one, that holds `block`: room
    // for `room` values from CGradeValBlocks::Take(room).
    CGradeArray(void* block, int room)
        : CPointrArray(NoSlotsNoOwning{}), m_vals(block, static_cast<std::size_t>(room))
    {}
    // Copies have no owner.
    CGradeArray(const CGradeArray& other);
    explicit CGradeArray(const CGradeArray* other);
    // The size list and the values; the owner stays.
    CGradeArray& operator=(const CGradeArray& other);
    ~CGradeArray() override;

    // Arrays of exactly this class come from a pool of equal slots (SlotPool.h).
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n);
    // n slots for arrays of exactly this class, into out, as n calls of operator new
    // give them (in one step); an array made in one (placement new) is freed as any.
    static void TakeSlots(void** out, int n);

    ObjectType GetType() override { return OBJ_GRADEARRAY; }
    void LoadItem(int i, CGenFile& f) override;
    // Every value decoded in one step when the stream's window holds them all.
    void LoadItems(int count, CGenFile& f) override;
    // A full-format record as operator<< writes it, from b where `left` bytes are at
    // hand: its bytes when they hold one whole that operator>> reads without an error,
    // else 0; and reading one so measured, as operator>> reads it.
    static unsigned FullRecordBytes(const unsigned char* b, unsigned long left);
    void LoadFullRecord(const unsigned char* b);
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 12; }

    // n zero grade values in place of the old ones.
    void SetNumSizes(int n);
    void DeleteAll();
    // Appends a copy of v; returns its index.
    int Add(const CGradeVal& v);
    // Keeps the list and, when the count differs, n zero values in place of the
    // old ones: the state an assignment from an array of n values leaves before
    // they are written.
    void PrepareSteps(CSizeList* list, int n);
    // PrepareSteps(list, n) for an array without values with room for n (made by
    // FetchSteps(n), RoomForSteps(n) or with its block), with the n values left
    // unmade: the caller makes every one of them in place (placement new) before
    // anything reads the array. Null, and nothing changed, for any other array.
    CGradeVal* StepsToMake(CSizeList* list, int n)
    {
        if (n <= 0 || GetSize() != 0 || !m_vals.Empty() || m_vals.Room() < static_cast<std::size_t>(n))
            return nullptr;
        // What SetNumSizes(n) leaves, but for the values' zeros: their maker writes them.
        m_pSizeList = list;
        m_vals.ResizeUnmade(static_cast<std::size_t>(n));
        SetCountWithoutSlots(n);
        MarkChanged();
        return m_vals.Data();
    }
    // Asks the processor for the memory that PrepareSteps(list, n) and the steps
    // after it will write (room for n values is made in an array without values),
    // so that it arrives while other work goes on. Changes no value.
    void FetchSteps(int n);
    // The room FetchSteps(n) makes in an array without values, without asking for
    // its memory (for values written past the cache).
    void RoomForSteps(int n);
    // Grows (never shrinks) to the list's count, then keeps the list.
    virtual int SetSizeList(CSizeList* list);
    CSizeList* GetSizeList() const { return m_pSizeList; }
    void SetOwner(CGeometry* owner) { m_pOwner = owner; }
    CGeometry* GetOwner() const { return m_pOwner; }
    CGradeVal* GetAt(int i) const { return const_cast<CGradeVal*>(&m_vals[static_cast<size_t>(i)]); }
    CGradeVal* Val(int i) const { return GetAt(i); }

    // Offset of size from the base position; 0 (out untouched) when unknown.
    int GetDeltaBySize(CSizeT* size, CPointType& out);
    // Absolute positions from the owner's position and the steps, when the size
    // list is shown (asShown: as if it were, whatever its flag).
    int SetAbsVals(CGeometry* owner = nullptr, bool asShown = false);
    // Steps from the absolute positions.
    void DeltasFromAbs();
    void BaseSizeChanged();
    void Transform(CTransformT& t);

private:
    // n zero values; the base's count follows.
    void Resize(int n);
    // The values of a record sized to count, from their bytes.
    void DecodeValues(const unsigned char* b, int count, bool compact);
    // Index of the list's base size when it lies inside this array, else -1.
    int BaseIndexInside() const;

    CSizeList* m_pSizeList = nullptr;  // not owned
    CGeometry* m_pOwner = nullptr;     // not owned
    CGradeValues m_vals;
};

void CGeometry::SetGradeArray(CGradeArray* g)
{
    if (g == m_pGrade.get())
        return;
    m_pGrade.reset(g);
    if (g)
        g->SetOwner(this);
}
