#pragma once
// The spatial hash of scene faces that collision looks its candidates up in: cubic cells
// keyed by their integer coordinates. Static faces are the body's (entered once); the
// dynamic ones are the cloth's, entered again as it moves.

#include <cstdint>
#include <memory>
#include <vector>

#include "drapix/cloth/Mesh3d.h"

class CSceneGraph;

class CFaceList {
public:
    int GetSize() const { return static_cast<int>(items.size()); }
    void Add(CFace3d* f)
    {
        if (items.size() == items.capacity())
            items.reserve(items.size() + 40);
        items.push_back(f);
    }
    std::vector<CFace3d*> items;
};

struct CCollisionCell {
    CFaceList staticFaces;
    CFaceList dynamicFaces;
};

class CCollisionGrid {
public:
    static constexpr unsigned kBuckets = 34981;
    static constexpr int kInitialPool = 34981;
    static constexpr int kCellBlock = 2000;

    explicit CCollisionGrid(CSceneGraph* scene);
    CCollisionGrid(const CCollisionGrid&) = delete;
    CCollisionGrid& operator=(const CCollisionGrid&) = delete;
    ~CCollisionGrid();

    int UpdateVertexCells(CMesh3d* mesh);
    void InsertObject(CMesh3d* mesh, int isStatic);
    void UpdateDynamic(CCloth3d* cloth);
    CCollisionCell* Lookup(uint32_t key) const;
    uint32_t Key(int ix, int iy, int iz) const
    {
        return static_cast<uint32_t>(ix) + static_cast<uint32_t>(nx) * static_cast<uint32_t>(iz) +
               static_cast<uint32_t>(nxz) * static_cast<uint32_t>(iy);
    }
    int CellCount() const { return mapCount; }
    int AllocatedCells() const { return static_cast<int>(cells.size()); }

    float cellSize = 100.0f;
    float inverse = 0.01f;
    int nx = 0;
    int nxz = 0;
    CVector3d minCorner;
    CVector3d maxCorner;

private:
    struct Entry {
        uint32_t key;
        CCollisionCell* cell;
        Entry* next;
    };
    unsigned Bucket(uint32_t key) const { return (key >> 4) % bucketCount; }
    CCollisionCell* NextCell();
    CCollisionCell* FindOrAdd(uint32_t key);
    Entry* NewEntry();
    void FreeMap();

    unsigned bucketCount = 17;
    std::vector<Entry*> buckets;
    int mapCount = 0;
    Entry* freeEntries = nullptr;
    std::vector<std::unique_ptr<Entry[]>> entryBlocks;
    // The pool grows by blocks past its first size: a scene that needs more cells than
    // that gets them rather than a write past the end.
    std::vector<CCollisionCell*> cells;
    std::vector<std::unique_ptr<CCollisionCell[]>> cellBlocks;
    int cursor = 0;
    int staticMark = 0;
    // What the cloth's last insertion touched: the cells it gave faces and the buckets it
    // gave new cells, so the next refresh clears those alone rather than the whole map.
    bool insertingDynamic = false;
    std::vector<CCollisionCell*> dynamicCells;
    std::vector<unsigned> dynamicBuckets;
    // The cloth whose faces the cells hold, while its faces lie in their list's order (their
    // index is their place): a refresh then moves only the faces whose cells changed, each
    // into its place by index, and the lists come out as a fresh insertion would make them.
    const CCloth3d* placedCloth = nullptr;
    int placedFaces = 0;
    std::vector<CCollisionCell*> freeCells;
    void MoveChangedFaces(CCloth3d* cloth);
    void TakeOut(CFace3d* f, uint32_t key);
    void PutIn(CFace3d* f, uint32_t key);
    uint32_t lastKey = 0;
    CCollisionCell* lastCell = nullptr;
};
