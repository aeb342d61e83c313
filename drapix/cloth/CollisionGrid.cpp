#include "drapix/cloth/CollisionGrid.h"

#include <algorithm>
#include <cmath>

#include "drapix/scene/SceneGraph.h"

namespace {
constexpr int kEntriesPerBlock = 10;

// A cell coordinate: a place farther out than any scene reaches (or no number at all, a
// damaged body or a piece put absurdly far off) lands on the outermost cell, so that the
// integer never overflows.
constexpr float kFarCell = float(1 << 30);
int CellOf(float scaled)
{
    if (!(scaled > -kFarCell))
        return -(1 << 30);
    if (!(scaled < kFarCell))
        return 1 << 30;
    return int(scaled);
}

// A face whose box spans more cells than this is no face of a body or a cloth (a million
// cells of 2 cm and more): it is kept out of the grid rather than entered cell by cell
// without end.
constexpr int64_t kMaxFaceCells = int64_t(1) << 20;
bool TooManyCells(const int* lo, const int* hi)
{
    int64_t n = 1;
    for (int a = 0; a < 3; ++a) {
        n *= int64_t(hi[a]) - int64_t(lo[a]) + 1;
        if (n > kMaxFaceCells)
            return true;
    }
    return false;
}
}  // namespace

CCollisionGrid::CCollisionGrid(CSceneGraph* scene)
{
    if (!scene)
        return;
    scene->GetBodyBounds(minCorner, maxCorner);
    CCloth3d* cloth = scene->FindCloth();
    if (!cloth)
        return;
    float size = 100.0f;
    for (CMesh3d* p : cloth->pieces)
        size = std::min(size, float(p->simParams.GetReal(11)));
    if (!(size > 2.0f))
        size = 2.0f;
    cellSize = size;
    inverse = 1.0f / size;
    bucketCount = kBuckets;
    nx = CellOf(std::ceil((maxCorner.x - minCorner.x) * inverse));
    const int nz = CellOf(std::ceil((maxCorner.z - minCorner.z) * inverse));
    // Only a key's hash: for a grid wider than an int the product wraps (as the keys do).
    nxz = static_cast<int>(static_cast<uint32_t>(nx) * static_cast<uint32_t>(nz));
    cells.reserve(kInitialPool);
    cursor = 0;
    for (CObject3d* o : scene->objects)
        if (o->GetType() == KIND_MESH || o->GetType() == KIND_CLOTH)
            InsertObject(static_cast<CMesh3d*>(o), 1);
    staticMark = cursor;
}

CCollisionGrid::~CCollisionGrid() = default;

int CCollisionGrid::UpdateVertexCells(CMesh3d* mesh)
{
    for (CVertex3d* v : mesh->vertices) {
        v->cell[0] = CellOf(v->x * inverse);
        v->cell[1] = CellOf(v->y * inverse);
        v->cell[2] = CellOf(v->z * inverse);
        v->cellKey = int(Key(v->cell[0], v->cell[1], v->cell[2]));
    }
    return 1;
}

CCollisionCell* CCollisionGrid::NextCell()
{
    if (!freeCells.empty()) {
        CCollisionCell* cell = freeCells.back();
        freeCells.pop_back();
        return cell;
    }
    if (cursor == static_cast<int>(cells.size())) {
        auto block = std::make_unique<CCollisionCell[]>(kCellBlock);
        for (int i = 0; i < kCellBlock; ++i)
            cells.push_back(&block[i]);
        cellBlocks.push_back(std::move(block));
    }
    return cells[static_cast<size_t>(cursor++)];
}

CCollisionGrid::Entry* CCollisionGrid::NewEntry()
{
    if (!freeEntries) {
        auto block = std::make_unique<Entry[]>(kEntriesPerBlock);
        for (int i = 0; i < kEntriesPerBlock; ++i) {
            block[i].next = freeEntries;
            freeEntries = &block[i];
        }
        entryBlocks.push_back(std::move(block));
    }
    Entry* e = freeEntries;
    freeEntries = e->next;
    return e;
}

CCollisionCell* CCollisionGrid::Lookup(uint32_t key) const
{
    if (buckets.empty())
        return nullptr;
    for (Entry* e = buckets[Bucket(key)]; e; e = e->next)
        if (e->key == key)
            return e->cell;
    return nullptr;
}

CCollisionCell* CCollisionGrid::FindOrAdd(uint32_t key)
{
    // Neighbouring faces mostly fall in the cell of the face before them.
    if (lastCell && key == lastKey)
        return lastCell;
    if (buckets.empty())
        buckets.assign(bucketCount, nullptr);
    const unsigned bucket = Bucket(key);
    Entry*& head = buckets[bucket];
    for (Entry* e = head; e; e = e->next)
        if (e->key == key) {
            lastKey = key;
            return lastCell = e->cell;
        }
    CCollisionCell* cell = NextCell();
    cell->staticFaces.items.clear();
    cell->dynamicFaces.items.clear();
    Entry* e = NewEntry();
    e->key = key;
    e->cell = cell;
    e->next = head;
    head = e;
    ++mapCount;
    if (insertingDynamic)
        dynamicBuckets.push_back(bucket);
    lastKey = key;
    return lastCell = cell;
}

void CCollisionGrid::InsertObject(CMesh3d* mesh, int isStatic)
{
    if (!mesh->collidable)
        return;
    UpdateVertexCells(mesh);
    if (!isStatic)
        cursor = staticMark;
    insertingDynamic = !isStatic;
    for (CFace3d* f : mesh->faces) {
        f->planeValid = 0;
        f->CellBox();
        if (TooManyCells(f->boxMin, f->boxMax))
            continue;
        for (int ix = f->boxMin[0]; ix <= f->boxMax[0]; ++ix)
            for (int iz = f->boxMin[2]; iz <= f->boxMax[2]; ++iz)
                for (int iy = f->boxMin[1]; iy <= f->boxMax[1]; ++iy) {
                    CCollisionCell* cell = FindOrAdd(Key(ix, iy, iz));
                    if (isStatic) {
                        cell->staticFaces.Add(f);
                    } else {
                        if (cell->dynamicFaces.items.empty())
                            dynamicCells.push_back(cell);
                        cell->dynamicFaces.Add(f);
                    }
                }
    }
    insertingDynamic = false;
}

void CCollisionGrid::UpdateDynamic(CCloth3d* cloth)
{
    if (cloth == placedCloth && cloth->collidable && cloth->faces.GetSize() == placedFaces) {
        MoveChangedFaces(cloth);
        return;
    }
    lastCell = nullptr;
    freeCells.clear();
    for (CCollisionCell* cell : dynamicCells)
        cell->dynamicFaces.items.clear();
    dynamicCells.clear();
    // Cells the cloth alone held leave the map; their pool slots are taken again below.
    for (unsigned bucket : dynamicBuckets) {
        Entry** link = &buckets[bucket];
        while (Entry* e = *link) {
            if (e->cell->staticFaces.items.empty()) {
                *link = e->next;
                e->next = freeEntries;
                freeEntries = e;
                --mapCount;
            } else {
                link = &e->next;
            }
        }
    }
    dynamicBuckets.clear();
    InsertObject(cloth, 0);
    placedCloth = nullptr;
    if (!cloth->collidable)
        return;
    for (int i = 0; i < cloth->faces.GetSize(); ++i)
        if (cloth->faces[i]->index != i)
            return;
    placedCloth = cloth;
    placedFaces = cloth->faces.GetSize();
}

void CCollisionGrid::MoveChangedFaces(CCloth3d* cloth)
{
    UpdateVertexCells(cloth);
    lastCell = nullptr;
    insertingDynamic = true;
    for (CFace3d* f : cloth->faces) {
        f->planeValid = 0;
        int oldMin[3], oldMax[3];
        std::copy(std::begin(f->boxMin), std::end(f->boxMin), oldMin);
        std::copy(std::begin(f->boxMax), std::end(f->boxMax), oldMax);
        if (!f->CellBox())
            continue;
        auto inside = [](const int* lo, const int* hi, int ix, int iy, int iz) {
            return lo[0] <= ix && ix <= hi[0] && lo[1] <= iy && iy <= hi[1] && lo[2] <= iz && iz <= hi[2];
        };
        // A box of too many cells was never entered: nothing to take out, nothing to put in.
        const bool wasOut = TooManyCells(oldMin, oldMax), isOut = TooManyCells(f->boxMin, f->boxMax);
        if (!wasOut)
            for (int ix = oldMin[0]; ix <= oldMax[0]; ++ix)
                for (int iz = oldMin[2]; iz <= oldMax[2]; ++iz)
                    for (int iy = oldMin[1]; iy <= oldMax[1]; ++iy)
                        if (isOut || !inside(f->boxMin, f->boxMax, ix, iy, iz))
                            TakeOut(f, Key(ix, iy, iz));
        if (!isOut)
            for (int ix = f->boxMin[0]; ix <= f->boxMax[0]; ++ix)
                for (int iz = f->boxMin[2]; iz <= f->boxMax[2]; ++iz)
                    for (int iy = f->boxMin[1]; iy <= f->boxMax[1]; ++iy)
                        if (wasOut || !inside(oldMin, oldMax, ix, iy, iz))
                            PutIn(f, Key(ix, iy, iz));
    }
    insertingDynamic = false;
}

// A face leaves a cell; a cell that holds nothing more leaves the map, as a fresh insertion
// would not have made it.
void CCollisionGrid::TakeOut(CFace3d* f, uint32_t key)
{
    Entry** link = &buckets[(key >> 4) % bucketCount];
    while (*link && (*link)->key != key)
        link = &(*link)->next;
    if (!*link)
        return;
    CCollisionCell* cell = (*link)->cell;
    std::vector<CFace3d*>& faces = cell->dynamicFaces.items;
    auto at = std::find(faces.begin(), faces.end(), f);
    if (at != faces.end())
        faces.erase(at);
    if (!faces.empty() || !cell->staticFaces.items.empty())
        return;
    Entry* e = *link;
    *link = e->next;
    e->next = freeEntries;
    freeEntries = e;
    --mapCount;
    freeCells.push_back(cell);
    lastCell = nullptr;
}

// A face joins a cell in its place by index.
void CCollisionGrid::PutIn(CFace3d* f, uint32_t key)
{
    CCollisionCell* cell = FindOrAdd(key);
    std::vector<CFace3d*>& faces = cell->dynamicFaces.items;
    if (faces.empty())
        dynamicCells.push_back(cell);
    faces.insert(std::upper_bound(faces.begin(), faces.end(), f,
                                  [](const CFace3d* a, const CFace3d* b) { return a->index < b->index; }),
                 f);
}

bool CFace3d::CellBox()
{
    if (boxKeys[0] == v[0]->cellKey && boxKeys[1] == v[1]->cellKey && boxKeys[2] == v[2]->cellKey)
        return false;
    for (int a = 0; a < 3; ++a) {
        boxMin[a] = boxMax[a] = v[0]->cell[a];
        for (int k = 1; k < 3; ++k) {
            boxMin[a] = std::min(boxMin[a], v[k]->cell[a]);
            boxMax[a] = std::max(boxMax[a], v[k]->cell[a]);
        }
    }
    for (int k = 0; k < 3; ++k)
        boxKeys[k] = v[k]->cellKey;
    return true;
}
