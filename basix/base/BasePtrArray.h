#pragma once
// An array of untyped item pointers that grows on demand. The array owns its buffer, not
// its items (only Clear frees them, and only while autoDelete is set). Counts are full
// ints: an array holds as many items as memory allows.

#include "basix/base/BasixExport.h"

class BASIX_API CBasePtrArray {
public:
    CBasePtrArray();
    CBasePtrArray(const CBasePtrArray& other);
    CBasePtrArray& operator=(const CBasePtrArray& other);
    virtual ~CBasePtrArray();
    virtual void ResetItemIndex(int i);
    virtual void AllocateItems();

    void SetSize(int newSize, int growBy = -1);
    void RemoveAll();
    void Clear();

    int GetSize() const { return size; }
    int GetUpperBound() const { return size - 1; }
    void* GetAt(int i) const;
    void* operator[](int i) const { return GetAt(i); }
    void*& operator[](int i) { return ElementAt(i); }
    void*& ElementAt(int i);
    void SetAt(int i, void* p);

    int Add(void* p);
    void InsertAt(int i, void* p, int count = 1);
    void InsertAt(int i, CBasePtrArray* other);
    void RemoveAt(int i, int count = 1);
    void Copy(const CBasePtrArray& other);
    void FreeExtra();
    void ResetIndexes();
    int SetAutoDelete(int flag);

    int GetAllocated() const { return allocated; }
    int GetGrowBy() const { return growBy; }

protected:
    void SetAtGrow(int i, void* p);
    int Append(const CBasePtrArray& other);
    void** GetData() { return data; }

private:
    void Reallocate(int capacity);
    void OpenGap(int i, int count);

    void** data;
    int size;
    int allocated;
    int growBy;
    int autoDelete;
};
