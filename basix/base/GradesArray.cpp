/*
 * Implements a growable array of per-size numbers, compiled for double and int. Growth goes
 * through SetSize, which zeroes every slot it adds, so a size nobody has set reads as 0. The index
 * operator accepts places past the end, giving 0 on a const array and extending a non-const one,
 * whereas ElementAt, GetAt and SetAt require an existing place. Any call that may grow the array
 * can move the buffer, so references into it must not be held across such calls.
 */
#include "basix/base/GradesArray.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

namespace {

template <class T>
T* NewZeroed(int n)
{
    T* p = new T[static_cast<size_t>(n)];
    std::memset(p, 0, static_cast<size_t>(n) * sizeof(T));
    return p;
}

// Per-size values agree within 0.001; the bound carries a little slack so that a
// difference of 0.001 written in decimals counts as one.
bool Same(double a, double b) { return std::fabs(a - b) <= 0.001 + 1e-12; }
bool Same(int a, int b) { return a == b; }

}  // namespace

template <class T>
CBaseGradesArrayOf<T>::CBaseGradesArrayOf() : data(nullptr), size(0), maxSize(0), growBy(16)
{}

template <class T>
CBaseGradesArrayOf<T>::CBaseGradesArrayOf(const T* values, int n) : CBaseGradesArrayOf()
{
    SetArray(values, n);
}

template <class T>
CBaseGradesArrayOf<T>::CBaseGradesArrayOf(const CBaseGradesArrayOf& other) : CBaseGradesArrayOf()
{
    *this = other;
}

template <class T>
CBaseGradesArrayOf<T>& CBaseGradesArrayOf<T>::operator=(const CBaseGradesArrayOf& other)
{
    if (this == &other)
        return *this;
    // Assignment sets the growth step to 16 whatever it was; Copy keeps the current one.
    SetSize(other.size, 16);
    for (int i = 0; i < other.size; ++i)
        data[i] = other.data[i];
    return *this;
}

template <class T>
CBaseGradesArrayOf<T>::~CBaseGradesArrayOf()
{
    delete[] data;
}

template <class T>
void CBaseGradesArrayOf<T>::SetArray(const T* values, int n)
{
    SetSize(n, 16);
    for (int i = 0; i < n; ++i)
        data[i] = values[i];
}

template <class T>
void CBaseGradesArrayOf<T>::GetArray(T* out, int n)
{
    // This uses the non-const operator, so asking for more values than the array holds extends it
    // with zeros.
    for (int i = 0; i < n; ++i)
        out[i] = (*this)[i];
}

template <class T>
T CBaseGradesArrayOf<T>::operator[](int i) const
{
    if (i < 0 || i >= size)
        return T(0);
    return data[i];
}

template <class T>
T& CBaseGradesArrayOf<T>::operator[](int i)
{
    assert(i >= 0);
    // Even a read through this overload grows the array: index 7 on an array of 3 makes its size
    // 8.
    if (i >= size)
        SetSize(i + 1, 16);
    return data[i];
}

template <class T>
T& CBaseGradesArrayOf<T>::ElementAt(int i)
{
    assert(i >= 0 && i < size);
    return data[i];
}

template <class T>
T CBaseGradesArrayOf<T>::GetAt(int i) const
{
    assert(i >= 0 && i < size);
    return data[i];
}

template <class T>
void CBaseGradesArrayOf<T>::SetAt(int i, T v)
{
    assert(i >= 0 && i < size);
    data[i] = v;
}

template <class T>
int CBaseGradesArrayOf<T>::CopyIfChange(const CBaseGradesArrayOf& other)
{
    // Values within the tolerance count as unchanged and the old ones stay; the result is 1 when a
    // copy was made, which includes any difference in size.
    if (size == other.size) {
        bool same = true;
        for (int i = 0; i < size && same; ++i)
            same = Same(data[i], other.data[i]);
        if (same)
            return 0;
    }
    *this = other;
    return 1;
}

template <class T>
void CBaseGradesArrayOf<T>::SetSize(int n, int step)
{
    assert(n >= 0);
    if (step != -1)
        growBy = step;
    if (n <= 0) {
        delete[] data;
        data = nullptr;
        size = maxSize = 0;
        return;
    }
    if (!data) {
        data = NewZeroed<T>(n);
        size = maxSize = n;
        return;
    }
    if (n <= maxSize) {
        // RemoveAt leaves old values behind the end, so reused places are zeroed.
        for (int i = size; i < n; ++i)
            data[i] = T(0);
        size = n;
        return;
    }
    int grow = growBy;
    if (grow == 0) {
        grow = size / 8;
        grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
    }
    // The larger of the request and one growth step wins: with maxSize 5 and growBy 16, a size of
    // 6 gives room for 21 and a size of 40 gives exactly 40.
    const int capacity = n > maxSize + grow ? n : maxSize + grow;
    T* fresh = NewZeroed<T>(capacity);
    for (int i = 0; i < size; ++i)
        fresh[i] = data[i];
    delete[] data;
    data = fresh;
    size = n;
    maxSize = capacity;
}

template <class T>
int CBaseGradesArrayOf<T>::Append(const CBaseGradesArrayOf& other)
{
    const int oldSize = size;
    const int count = other.size;
    if (count > 0) {
        // The count was read before this call, so appending an array to itself copies the original
        // values once.
        SetSize(oldSize + count, -1);
        for (int i = 0; i < count; ++i)
            data[oldSize + i] = other.data[i];
    }
    return oldSize;
}

template <class T>
void CBaseGradesArrayOf<T>::Copy(const CBaseGradesArrayOf& other)
{
    if (this == &other)
        return;
    SetSize(other.size, -1);
    for (int i = 0; i < other.size; ++i)
        data[i] = other.data[i];
}

template <class T>
void CBaseGradesArrayOf<T>::FreeExtra()
{
    if (size == maxSize)
        return;
    // An empty array ends up with no buffer at all, the state SetSize expects for a first
    // allocation.
    T* fresh = size > 0 ? NewZeroed<T>(size) : nullptr;
    for (int i = 0; i < size; ++i)
        fresh[i] = data[i];
    delete[] data;
    data = fresh;
    maxSize = size;
}

template <class T>
void CBaseGradesArrayOf<T>::SetAtGrow(int i, T v)
{
    assert(i >= 0);
    if (i >= size)
        SetSize(i + 1, -1);
    data[i] = v;
}

template <class T>
int CBaseGradesArrayOf<T>::Add(T v)
{
    const int at = size;
    SetAtGrow(at, v);
    return at;
}

template <class T>
void CBaseGradesArrayOf<T>::InsertAt(int i, T v, int count)
{
    assert(i >= 0);
    if (count <= 0)
        return;
    if (i >= size) {
        SetSize(i + count, -1);
    } else {
        const int oldSize = size;
        SetSize(size + count, -1);
        // Runs from the end down, because going upwards would overwrite values that haven't been
        // moved yet.
        for (int k = oldSize - 1; k >= i; --k)
            data[k + count] = data[k];
    }
    for (int k = 0; k < count; ++k)
        data[i + k] = v;
}

template <class T>
void CBaseGradesArrayOf<T>::InsertAt(int i, const CBaseGradesArrayOf* other)
{
    if (!other || other->size <= 0)
        return;
    // The copy keeps the values intact when other is this same array, whose contents shift as the
    // gap opens.
    const CBaseGradesArrayOf copy(*other);
    // Opens a gap of the right length filled with the first value; the loop then writes the real
    // ones.
    InsertAt(i, copy.data[0], copy.size);
    for (int k = 0; k < copy.size; ++k)
        data[i + k] = copy.data[k];
}

template <class T>
void CBaseGradesArrayOf<T>::RemoveAt(int i, int count)
{
    assert(i >= 0 && count >= 0 && i + count <= size);
    for (int k = i + count; k < size; ++k)
        data[k - count] = data[k];
    size -= count;
}

template <class T>
void CBaseGradesArrayOf<T>::RemoveAll()
{
    SetSize(0, -1);
}

template <class T>
void CBaseGradesArrayOf<T>::SetSizesNum(int n)
{
    SetSize(n, 16);
}

// The template bodies are visible in this source file alone, so each element type in use needs a
// line here to get its code.
template class CBaseGradesArrayOf<double>;
template class CBaseGradesArrayOf<int>;

CBaseGradesArray::operator double() const { return 0.0; }
CBaseGradesShortArray::operator int() const { return 0; }
