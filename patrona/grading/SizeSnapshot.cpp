/*
 * Holds its own deep copies of consecutive size records together with a base index. CopyFrom and
 * SetFrom both empty the array through RemoveAll and rebuild it, so a pointer obtained earlier
 * from GetAt dangles afterwards. RemoveAll also puts baseIndex back to -1, which is why both set
 * it last.
 */
#include "patrona/grading/SizeSnapshot.h"

#include <algorithm>

void CSizeArray::CopyFrom(const CSizeArray& other)
{
    // Copying an array onto itself would otherwise empty the source before its records are read.
    if (this == &other)
        return;
    RemoveAll();
    records.reserve(other.records.size());
    for (const auto& r : other.records) {
        auto copy = std::make_unique<CSizeRecord>();
        copy->CopyFrom(*r);
        records.push_back(std::move(copy));
    }
    baseIndex = other.baseIndex;
}

void CSizeArray::SetFrom(const CSizeRecord* table, int count, int base)
{
    RemoveAll();
    count = table ? std::clamp(count, 0, SizeTableSlots) : 0;
    for (int i = 0; i < count; ++i) {
        auto copy = std::make_unique<CSizeRecord>();
        copy->CopyFrom(table[i]);
        records.push_back(std::move(copy));
    }
    baseIndex = base;
}

void CSizeArray::RemoveAll()
{
    records.clear();
    baseIndex = -1;
}

int CSizeArray::Add(CSizeRecord* record)
{
    if (!record)
        return -1;
    records.emplace_back(record);
    return GetCount() - 1;
}

void CSizeArray::InsertAt(int index, CSizeRecord* record)
{
    if (!record)
        return;
    std::unique_ptr<CSizeRecord> owned(record);
    index = std::clamp(index, 0, GetCount());
    records.insert(records.begin() + index, std::move(owned));
}

CSizeRecord* CSizeArray::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return records[static_cast<size_t>(index)].get();
}
