// What is chosen in the database tree: the styles and persons collected for Load Style
// (a file with no persons stands for the style as it is), and the ids of the item last
// selected.
#pragma once
#include <memory>
#include <vector>

class CDBSelection {
public:
    struct Set {
        long fileId = -1;
        std::vector<long> personIds;
    };

    CDBSelection() = default;
    CDBSelection(const CDBSelection& other) { *this = other; }
    CDBSelection& operator=(const CDBSelection& other)
    {
        if (this != &other) {
            sets = other.sets;
            items = other.items;
            personId = other.personId;
            fileId = other.fileId;
            dimensionId = other.dimensionId;
            imageId = other.imageId;
        }
        return *this;
    }
    void Clear()
    {
        sets.clear();
        items.clear();
        personId = fileId = dimensionId = imageId = -1;
    }
    bool SameAs(const CDBSelection& other) const
    {
        return personId == other.personId && fileId == other.fileId;
    }
    // The record as it stood before the last change (made on first use).
    CDBSelection& Previous()
    {
        if (!previous)
            previous = std::make_unique<CDBSelection>();
        return *previous;
    }
    bool HasPrevious() const { return previous != nullptr; }

    std::vector<Set> sets;
    std::vector<int> items;  // tree items, for the remove commands
    long personId = -1, fileId = -1, dimensionId = -1, imageId = -1;

private:
    std::unique_ptr<CDBSelection> previous;
};
