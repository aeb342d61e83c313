#pragma once
// Owners of the working lists of the distortion's stages: what a stage holds is freed
// however it leaves.
#include <deque>

#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/kernel/TempSegments.h"

// Heap segment objects (null entries allowed).
struct OwnedSegments {
    std::deque<GeomSegment*> list;
    OwnedSegments() = default;
    OwnedSegments(const OwnedSegments&) = delete;
    OwnedSegments& operator=(const OwnedSegments&) = delete;
    ~OwnedSegments() { DeleteSegmentRange(list.begin(), list.end()); }
    // Keeps a new segment (deleted here when there is no room for it).
    void Append(GeomSegment* s)
    {
        try {
            list.push_back(s);
        } catch (...) {
            delete s;
            throw;
        }
    }
};

// Interface records.
struct OwnedRecords {
    std::deque<InterfaceSegment*> list;
    OwnedRecords() = default;
    OwnedRecords(const OwnedRecords&) = delete;
    OwnedRecords& operator=(const OwnedRecords&) = delete;
    ~OwnedRecords() { DeleteResultRecords(list); }
};
