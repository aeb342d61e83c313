#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"
#include "datrix/PointType.h"
#include "datrix/SlotPool.h"
#include "datrix/VectorT.h"

namespace {
const char* const kGradeArrayReadError = "Grade Array read error";

// The step from b's place to a's.
void StepBetween(CGradeVal& a, const CGradeVal& b)
{
    a.SetDelta(a.AbsX() - b.AbsX(), a.AbsY() - b.AbsY(), a.AbsZ() - b.AbsZ());
}
}  // namespace

// ---- CGradeVal ----

CGradeVal::CGradeVal(const CGradeVal* source) : CGradeVal(source ? *source : CGradeVal()) {}

// ---- storage ----

void* CGradeValBlocks::Take(std::size_t n)
{
    if (n == 0 || n > slotpool::kMaxGradeValues)
        return ::operator new(n * sizeof(CGradeVal));
    return slotpool::Take(slotpool::kGradeValues + static_cast<int>(n) - 1, n * sizeof(CGradeVal));
}

void CGradeValBlocks::TakeMany(std::size_t n, void** out, int count)
{
    if (n == 0 || n > slotpool::kMaxGradeValues) {
        for (int k = 0; k < count; ++k)
            out[k] = Take(n);
        return;
    }
    slotpool::TakeMany(slotpool::kGradeValues + static_cast<int>(n) - 1, n * sizeof(CGradeVal), out, count);
}

void CGradeValBlocks::Give(void* p, std::size_t n)
{
    if (n == 0 || n > slotpool::kMaxGradeValues)
        ::operator delete(p);
    else
        slotpool::Give(slotpool::kGradeValues + static_cast<int>(n) - 1, p);
}

// ---- CGradeValues ----

void CGradeValues::MoveTo(std::size_t room)
{
    void* block = CGradeValBlocks::Take(room);
    if (m_size > 0)
        std::memcpy(block, m_data, m_size * sizeof(CGradeVal));
    if (m_data)
        CGradeValBlocks::Give(m_data, m_room);
    m_data = static_cast<CGradeVal*>(block);
    m_room = room;
}

void CGradeValues::Resize(std::size_t n, const CGradeVal& v)
{
    if (n > m_room)
        MoveTo(GrownRoom(n));
    for (std::size_t i = m_size; i < n; ++i)
        ::new (static_cast<void*>(m_data + i)) CGradeVal(v);
    m_size = n;
}

void CGradeValues::PushBack(const CGradeVal& v)
{
    if (m_size == m_room) {
        // v may be one of the values: copied before they move.
        const CGradeVal copy(v);
        MoveTo(GrownRoom(m_size + 1));
        ::new (static_cast<void*>(m_data + m_size)) CGradeVal(copy);
    } else {
        ::new (static_cast<void*>(m_data + m_size)) CGradeVal(v);
    }
    ++m_size;
}

void CGradeValues::Assign(const CGradeVal* from, std::size_t n)
{
    Clear();
    Reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        ::new (static_cast<void*>(m_data + i)) CGradeVal(from[i]);
    m_size = n;
}

void* CGradeArray::operator new(std::size_t n)
{
    // A derived array is larger: it takes a heap block of its own.
    if (n != sizeof(CGradeArray))
        return ::operator new(n);
    return slotpool::Take(slotpool::kGradeArrays, n);
}

void CGradeArray::TakeSlots(void** out, int n)
{
    slotpool::TakeMany(slotpool::kGradeArrays, sizeof(CGradeArray), out, n);
}

void CGradeArray::operator delete(void* p, std::size_t n)
{
    if (n != sizeof(CGradeArray))
        ::operator delete(p);
    else
        slotpool::Give(slotpool::kGradeArrays, p);
}

// ---- CGradeArray ----

CGradeArray::CGradeArray(CSizeList* list) : CPointrArray(NoSlotsNoOwning{})
{
    // The values live in m_vals: the base keeps their count but no item slots.
    if (list) {
        m_pSizeList = list;
        SetNumSizes(list->GetSize());
    }
}

CGradeArray::CGradeArray(const CGradeArray& other) : CGradeArray(static_cast<CSizeList*>(nullptr))
{
    *this = other;
}

CGradeArray::CGradeArray(const CGradeArray* other) : CGradeArray(static_cast<CSizeList*>(nullptr))
{
    if (other)
        *this = *other;
}

CGradeArray::~CGradeArray() = default;

void CGradeArray::Resize(int n)
{
    // Never through assignment: a value's assignment copies x and y only.
    m_vals.Clear();
    m_vals.Resize(static_cast<size_t>(n), CGradeVal());
    SetSize(n);
}

CGradeArray& CGradeArray::operator=(const CGradeArray& other)
{
    if (this == &other)
        return *this;
    m_pSizeList = other.m_pSizeList;
    if (GetSize() != other.GetSize()) {
        // Every field of each value, made at the final size at once.
        m_vals.Assign(other.m_vals.Data(), other.m_vals.Size());
        SetSize(other.GetSize());
        MarkChanged();
    } else {
        for (int i = 0; i < GetSize(); ++i)
            *Val(i) = *other.Val(i);
    }
    return *this;
}

void CGradeArray::DeleteAll() { Resize(0); }

void CGradeArray::SetNumSizes(int n)
{
    Resize(n > 0 ? n : 0);
    if (n > 0)
        MarkChanged();
}

int CGradeArray::Add(const CGradeVal& v)
{
    m_vals.PushBack(v);
    SetSize(static_cast<int>(m_vals.Size()));
    return GetSize() - 1;
}

void CGradeArray::PrepareSteps(CSizeList* list, int n)
{
    m_pSizeList = list;
    if (GetSize() != n)
        SetNumSizes(n);
}

namespace {

// Asks the processor for the cache line at b and, with four, the three after it,
// to be written.
template <int lines>
[[gnu::always_inline]] inline void FetchLines(const char* b)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // A processor without the instruction takes it as a no-op.
    if constexpr (lines == 4)
        asm volatile("prefetchw (%0)\n\tprefetchw 64(%0)\n\tprefetchw 128(%0)\n\tprefetchw 192(%0)"
                     :
                     : "r"(b));
    else
        asm volatile("prefetchw (%0)" : : "r"(b));
#else
    for (int k = 0; k < lines; ++k)
        __builtin_prefetch(b + 64 * k, 1);
#endif
}

// Asks the processor for the memory of n values at p, to be written, four lines a
// turn (a graded document asks this for every contour point).
void FetchForWriting(const CGradeVal* p, size_t n)
{
    const char* b = reinterpret_cast<const char*>(p);
    const char* const end = b + n * sizeof(CGradeVal);
    for (; end - b > 3 * 64; b += 4 * 64)
        FetchLines<4>(b);
    for (; b < end; b += 64)
        FetchLines<1>(b);
}

}  // namespace

void CGradeArray::RoomForSteps(int n)
{
    if (m_vals.Empty() && n > 0)
        m_vals.Reserve(static_cast<size_t>(n));
}

void CGradeArray::FetchSteps(int n)
{
    if (m_vals.Empty() && n > 0)
        m_vals.Reserve(static_cast<size_t>(n));
    else if (GetSize() != n)
        return;  // PrepareSteps makes the values anew
    FetchForWriting(m_vals.Data(), static_cast<size_t>(n));
}

int CGradeArray::SetSizeList(CSizeList* list)
{
    if (!list)
        return 0;
    while (GetSize() < list->GetSize())
        Add(CGradeVal());
    m_pSizeList = list;
    return 1;
}

int CGradeArray::BaseIndexInside() const
{
    if (!m_pSizeList || !m_pSizeList->GetBaseSize())
        return -1;
    const int b = m_pSizeList->GetBaseSize()->GetIndex();
    return (b >= 0 && b < GetSize()) ? b : -1;
}

int CGradeArray::GetDeltaBySize(CSizeT* size, CPointType& out)
{
    if (!size || !m_pSizeList || !m_pSizeList->GetBaseSize())
        return 0;
    const int i = size->GetIndex();
    if (i < 0 || i >= GetSize())
        return 0;
    const int b = m_pSizeList->GetBaseSize()->GetIndex();
    out.Set(0.0, 0.0, 0.0);
    auto add = [&out](const CGradeVal* v) {
        out.x += v->Dx();
        out.y += v->Dy();
        out.z += v->Dz();
    };
    // The base may lie outside the array (a list grown since): only existing steps count.
    if (i > b) {
        for (int k = b + 1; k <= i; ++k)
            if (k >= 0 && Val(k))
                add(Val(k));
    } else if (i < b) {
        for (int k = b - 1; k >= i; --k)
            if (k < GetSize() && Val(k))
                add(Val(k));
    }
    return 1;
}

int CGradeArray::SetAbsVals(CGeometry* owner, bool asShown)
{
    if (owner)
        m_pOwner = owner;
    const int b = BaseIndexInside();
    if (!m_pOwner || b < 0 || !(asShown || m_pSizeList->GetVisible()))
        return 0;
    // The walk below runs from the base both ways: every value's memory is asked
    // for at once.
    FetchForWriting(m_vals.Data(), m_vals.Size());
    const PointXYZ p = m_pOwner->GetPosition();
    CGradeVal* const vals = Val(0);
    vals[b].SetAbs(p.x, p.y, 0.0);
    double sx = 0.0, sy = 0.0;
    for (CGradeVal *v = vals + b + 1, *end = vals + GetSize(); v < end; ++v) {
        sx += v->Dx();
        sy += v->Dy();
        v->SetAbs(p.x + sx, p.y + sy, 0.0);
    }
    sx = sy = 0.0;
    for (int i = b - 1; i >= 0; --i) {
        CGradeVal* v = vals + i;
        sx += v->Dx();
        sy += v->Dy();
        v->SetAbs(p.x + sx, p.y + sy, 0.0);
    }
    return 1;
}

void CGradeArray::DeltasFromAbs()
{
    const int b = BaseIndexInside();
    if (b < 0)
        return;
    for (int i = b; i + 1 < GetSize(); ++i)
        if (Val(i) && Val(i + 1))
            StepBetween(*Val(i + 1), *Val(i));
    for (int i = b; i >= 1; --i)
        if (Val(i) && Val(i - 1))
            StepBetween(*Val(i - 1), *Val(i));
}

void CGradeArray::BaseSizeChanged()
{
    if (!m_pOwner || BaseIndexInside() < 0)
        return;
    DeltasFromAbs();
    SetAbsVals(nullptr);
}

void CGradeArray::Transform(CTransformT& t)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CGradeVal* v = Val(i)) {
            CVectorT p(v->AbsX(), v->AbsY(), v->AbsZ(), 1.0);
            t.TransformVec(p);
            v->SetAbs(p.x, p.y, p.z);
        }
    DeltasFromAbs();
}

// Data part: id, 999. Item: 380, delta x, delta y.

void CGradeArray::StoreData(CGenFile& f) { f << m_id << OBJ_END; }

void CGradeArray::LoadData(CGenFile& f)
{
    DeleteAll();
    ObjectType end;
    f >> m_id >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kGradeArrayReadError);
}

void CGradeArray::StoreItem(int i, CGenFile& f)
{
    const CGradeVal* v = Val(i);
    f << OBJ_GRADEVAL << (v ? v->Dx() : 0.0) << (v ? v->Dy() : 0.0);
}

namespace {

// A stored value: its type (not checked) and its step, as floats in a compact stream.
constexpr unsigned kFullValue = 20;
constexpr unsigned kCompactValue = 12;

void DecodeValue(const unsigned char* b, bool compact, double& dx, double& dy)
{
    if (compact) {
        dx = static_cast<double>(std::bit_cast<float>(genfile::GetLE<uint32_t>(b + 4)));
        dy = static_cast<double>(std::bit_cast<float>(genfile::GetLE<uint32_t>(b + 8)));
    } else {
        dx = genfile::BitsDouble(genfile::GetLE<uint64_t>(b + 4));
        dy = genfile::BitsDouble(genfile::GetLE<uint64_t>(b + 12));
    }
}

}  // namespace

void CGradeArray::LoadItem(int i, CGenFile& f)
{
    int type;
    double dx, dy;
    // Decoded in place when the stream holds the value, else read field by field.
    const bool compact = f.CompactFrmt();
    const unsigned bytes = compact ? kCompactValue : kFullValue;
    if (const unsigned char* b = f.Peek(bytes)) {
        DecodeValue(b, compact, dx, dy);
        f.Pass(bytes);
    } else {
        f >> type >> dx >> dy;
        if (f.Failed())
            ThrowStreamError(kGradeArrayReadError);
    }
    // The reader sized the array (its base count) before the first value.
    if (m_vals.Size() != static_cast<size_t>(GetSize()))
        m_vals.Resize(static_cast<size_t>(GetSize()), CGradeVal());
    m_vals[static_cast<size_t>(i)].SetDelta(dx, dy, 0.0);
}

void CGradeArray::DecodeValues(const unsigned char* b, int count, bool compact)
{
    const unsigned bytes = compact ? kCompactValue : kFullValue;
    if (m_vals.Empty() && count == GetSize()) {
        // A record's values into an array without any: each made whole once, as a
        // zero value that takes the step.
        m_vals.ResizeUnmade(static_cast<size_t>(count));
        // The format is a constant of each loop.
        const auto make = [this, b, count](auto compactValues) {
            const unsigned char* at = b;
            CGradeVal* v = m_vals.Data();
            for (int i = 0; i < count; ++i, at += compactValues ? kCompactValue : kFullValue) {
                double dx, dy;
                DecodeValue(at, compactValues, dx, dy);
                ::new (static_cast<void*>(v + i)) CGradeVal(dx, dy);
            }
        };
        if (compact)
            make(std::true_type{});
        else
            make(std::false_type{});
        return;
    }
    if (m_vals.Size() != static_cast<size_t>(GetSize()))
        m_vals.Resize(static_cast<size_t>(GetSize()), CGradeVal());
    for (int i = 0; i < count; ++i, b += bytes) {
        double dx, dy;
        DecodeValue(b, compact, dx, dy);
        m_vals[static_cast<size_t>(i)].SetDelta(dx, dy, 0.0);
    }
}

void CGradeArray::LoadItems(int count, CGenFile& f)
{
    // A record cut by a file block or the stream's end goes value by value, to the
    // same values and the same error.
    const bool compact = f.CompactFrmt();
    const unsigned bytes = compact ? kCompactValue : kFullValue;
    const unsigned char* b = count > 0 ? f.Peek(static_cast<unsigned>(count) * bytes) : nullptr;
    if (!b) {
        CPointrArray::LoadItems(count, f);
        return;
    }
    DecodeValues(b, count, compact);
    f.Pass(static_cast<unsigned>(count) * bytes);
}

namespace {
// The record's type (not checked), id, data end tag and count.
constexpr unsigned kRecordFront = 14;
}  // namespace

unsigned CGradeArray::FullRecordBytes(const unsigned char* b, unsigned long left)
{
    if (left < kRecordFront || genfile::GetLE<uint32_t>(b + 8) != OBJ_END)
        return 0;
    const int count = static_cast<int16_t>(genfile::GetLE<uint16_t>(b + 12));
    if (count < 0)
        return 0;
    const unsigned long bytes = kRecordFront + static_cast<unsigned long>(count) * kFullValue + 4;
    if (left < bytes || genfile::GetLE<uint32_t>(b + bytes - 4) != OBJ_END)
        return 0;
    return static_cast<unsigned>(bytes);
}

void CGradeArray::LoadFullRecord(const unsigned char* b)
{
    // The steps of operator>> and LoadData, with the bytes at hand.
    DeleteAll();
    m_id = static_cast<int>(genfile::GetLE<uint32_t>(b + 4));
    const int count = static_cast<int16_t>(genfile::GetLE<uint16_t>(b + 12));
    Clear();
    SetSize(count);
    DecodeValues(b + kRecordFront, count, false);
    ResetIndexes();
}
