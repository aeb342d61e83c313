#pragma once
// A snapshot of a size table with its base index: the sizes dialogs and the size
// matching edit a copy so that the document changes only when the user confirms.

#include <memory>
#include <vector>

#include "patrona/piece/DesignContext.h"

class CSizeArray {
public:
    CSizeArray() = default;
    CSizeArray(const CSizeRecord* table, int count, int baseIndex) { SetFrom(table, count, baseIndex); }
    CSizeArray(const CSizeArray& other) { CopyFrom(other); }
    CSizeArray& operator=(const CSizeArray& other)
    {
        CopyFrom(other);
        return *this;
    }
    ~CSizeArray() = default;

    void CopyFrom(const CSizeArray& other);
    // Copies count consecutive records of a table; a count beyond the table's slots
    // is cut to them.
    void SetFrom(const CSizeRecord* table, int count, int baseIndex);
    void RemoveAll();

    int GetCount() const { return static_cast<int>(records.size()); }
    int GetSize() const { return GetCount(); }
    // The array takes ownership; a null record is not added (-1).
    int Add(CSizeRecord* record);
    void InsertAt(int index, CSizeRecord* record);
    // Null outside the array.
    CSizeRecord* GetAt(int index) const;
    CSizeRecord* GetRecord(int index) const { return GetAt(index); }

    int baseIndex = -1;

private:
    std::vector<std::unique_ptr<CSizeRecord>> records;
};
