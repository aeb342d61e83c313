#pragma once
// Per-size value arrays: one element per size of a size table. The const index operator
// answers 0 outside the array; the reference operator grows the array to reach the index.

#include "basix/base/BasixExport.h"

template <class T>
class BASIX_API CBaseGradesArrayOf {
public:
    CBaseGradesArrayOf();
    CBaseGradesArrayOf(const T* values, int n);
    CBaseGradesArrayOf(const CBaseGradesArrayOf& other);
    CBaseGradesArrayOf& operator=(const CBaseGradesArrayOf& other);
    ~CBaseGradesArrayOf();

    void SetArray(const T* values, int n);
    void GetArray(T* out, int n);
    T operator[](int i) const;
    T& operator[](int i);
    T& ElementAt(int i);
    T GetAt(int i) const;
    void SetAt(int i, T v);
    T* GetData() { return data; }
    const T* GetData() const { return data; }
    // 0 when both hold as many elements and none differs by more than 0.001 (ints: none
    // differs); otherwise this one takes the other's values and the answer is 1.
    int CopyIfChange(const CBaseGradesArrayOf& other);
    void SetSize(int n, int step = -1);
    int Append(const CBaseGradesArrayOf& other);
    void Copy(const CBaseGradesArrayOf& other);
    void FreeExtra();
    void SetAtGrow(int i, T v);
    int Add(T v);
    void InsertAt(int i, T v, int count = 1);
    void InsertAt(int i, const CBaseGradesArrayOf* other);
    void RemoveAt(int i, int count = 1);
    void RemoveAll();
    int GetSize() const { return size; }
    int GetSizesNum() const { return size; }
    int GetUpperBound() const { return size - 1; }
    void SetSizesNum(int n);
    int GetAllocated() const { return maxSize; }
    int GetGrowBy() const { return growBy; }

private:
    T* data;
    int size;
    int maxSize;
    int growBy;
};

extern template class CBaseGradesArrayOf<double>;
extern template class CBaseGradesArrayOf<int>;

class BASIX_API CBaseGradesArray : public CBaseGradesArrayOf<double> {
public:
    CBaseGradesArray() = default;
    CBaseGradesArray(double* values, int n) : CBaseGradesArrayOf<double>(values, n) {}
    // Not an element: an array never stands for a number by accident.
    explicit operator double() const;
};

// Despite its name the elements are full ints.
class BASIX_API CBaseGradesShortArray : public CBaseGradesArrayOf<int> {
public:
    CBaseGradesShortArray() = default;
    CBaseGradesShortArray(int* values, int n) : CBaseGradesArrayOf<int>(values, n) {}
    explicit operator int() const;
};
