#pragma once
// Renumbering of object ids after a design is read or merged: every object of the new
// pieces takes a fresh id from the design's counter, and every reference to those
// objects (equal segments, equal points, segments of a piece) is rewritten from the old
// id to the new one. Lookups go through an index by id (direct for the runs of ids a
// design holds) and small hash tables, so the whole pass is linear in the number of
// objects and references, and its memory too.

#include <cstddef>
#include <cstdint>
#include <vector>

class Celement;
class CSegArr;

// Kinds of the map's entries. A piece's kinds are offset by the kind base: 0 for a
// renumbered piece, 10 for its seam partner, 20 for a linked piece; tests on the kind
// modulo 10 treat the three alike.
enum RenumberKind {
    RenumberPiece = 1,
    RenumberPosition = 2,
    RenumberNotch = 3,
    RenumberAttached = 4,
    RenumberElement = 5,
    RenumberDocumentArray = 90,
    RenumberDocumentDimension = 91,
    RenumberDocumentStitch = 92,
    RenumberDocumentImage = 93,
    RenumberLineArray = 94,
    RenumberLine = 95,
    RenumberSegmentArray = 96,
    RenumberSegment = 97,
};

// Old id and kind per entry in the order the objects were renumbered, with the new id
// each took; the first entry that matches a lookup wins.
class CIdRenumberMap {
public:
    // The fresh ids come from the design's counter, which the map holds on to for its
    // lifetime.
    CIdRenumberMap();
    // Enters the object and gives back its fresh id.
    int Add(int kind, int oldId);
    // Room for about `count` entries, so that a large design fills the map without
    // rehashing it over and over.
    void Reserve(std::size_t count);
    int GetCount() const { return static_cast<int>(all.size()); }
    int GetOldId(int i) const { return all[static_cast<std::size_t>(i)].oldId; }
    int GetKind(int i) const { return all[static_cast<std::size_t>(i)].kind; }
    int GetNewId(int i) const { return all[static_cast<std::size_t>(i)].newId; }
    // Entry index of the first match, -1 for none: by exact kind, by kind modulo 10, by
    // any kind.
    int Find(int kind, int oldId) const;
    int FindMod10(int kindMod10, int oldId) const;
    int FindAny(int oldId) const;
    // The new id of the first match, or `missing`.
    int NewIdOf(int kind, int oldId, int missing) const;
    int NewIdOfMod10(int kindMod10, int oldId, int missing) const;

    // Set when a whole design was read but its stitches could not be decoded, so they
    // stay under their own ids: references to them are kept. After a merge the merged
    // design's document-level objects are not taken, and references to them become -1.
    bool DocumentObjectsKept = false;
    // The same for the document's images, which the pieces' textures name.
    bool DocumentImagesKept = false;

private:
    // Open-addressed table from a 64-bit key to the first entry index entered under it:
    // one flat array, so a large design costs no allocation per entry.
    class FirstEntryIndex {
    public:
        void Emplace(uint64_t key, int entry);
        int Find(uint64_t key) const;
        bool Empty() const { return used == 0; }

    private:
        std::size_t SlotOf(uint64_t key) const;
        void Grow(std::size_t slotCount);
        std::vector<uint64_t> keys;
        std::vector<int> entries;  // -1 marks a free slot
        std::size_t used = 0;
    };

    // The first entry of each old id. A design's ids come in runs, so the ids within a
    // span of a few times the entry count are indexed directly, by their offset in one
    // array (which grows towards new ids by doubling); ids beyond it (a damaged file's)
    // go to a hash table, and so do ids below 1 (-1 is an object that never took an id),
    // which would otherwise stretch the array down to them. Memory and work stay
    // proportional to the entries.
    class FirstById {
    public:
        void Reserve(std::size_t count) { reserved = count; }
        int Find(int id) const
        {
            const int64_t at = static_cast<int64_t>(id) - low;
            if (at >= 0 && at < static_cast<int64_t>(direct.size())) {
                const int e = direct[static_cast<std::size_t>(at)];
                if (e >= 0 || !directIdsBeyond)
                    return e;
            }
            return beyond.Find(static_cast<uint32_t>(id));
        }
        // Enters the id with the entry if it has none yet and tells whether it was entered;
        // `count` entries are in the map with it.
        bool EnterFirst(int id, int entry, std::size_t count);

    private:
        bool Cover(int id, std::size_t count);
        std::vector<int> direct;  // of ids low.. (low at least 1), -1 where none
        int64_t low = 0;
        // Whether the table holds ids the array may cover (above 0), which it took while
        // they were beyond the array's limit.
        bool directIdsBeyond = false;
        std::size_t reserved = 0;
        FirstEntryIndex beyond;
    };

    static uint64_t Key(int kind, int id)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32) | static_cast<uint32_t>(id);
    }
    struct Entry {
        int oldId;
        int kind;
        int newId;
    };
    std::vector<Entry> all;
    int* counter;  // the design's next object id
    FirstById first;
    // The entries after the first of their id, by kind and by kind modulo 10: a lookup
    // whose id's first entry is of another kind finds the first match among them.
    FirstEntryIndex laterByKind;
    FirstEntryIndex laterByKindMod10;
};

// Renumbers the pieces first..end-1 of the piece array (each with its seam partner and
// linked pieces) and rewrites the references of the equal-segment and equal-point lists.
// From the first piece on, the document's dimensions, stitches and images come first,
// and their references to the pieces follow too (geomops/DocumentRenumber.h).
// A first index outside the array becomes 0, an end outside it the piece count.
void RenumberObjectIds(int first, int end);
// One piece and everything it holds, entered with the kind base; its texture's image
// follows the document's images in the map.
void RenumberIds(Celement& piece, CIdRenumberMap& map, int kindBase);
// The piece's segments (kinds 96 and 97): their piece becomes the piece's new id, their
// stitch and point references follow the map (-1 when not in it).
void RenumberSegArrIds(Celement& piece, int pieceId, CIdRenumberMap& map, CSegArr& segments);
