// The positions block of a piece record: writer, reader, skipping reader and the look-ups
// by object id.

#include "patrona/designfile/records/PositionsRecord.h"

#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"

namespace {

// Restores the size count and the block's piece however the read ends.
class CBlockScope {
public:
    // The member initialisers take the old values before the body replaces the piece.
    // SkipPositionsRecord passes null, so no piece counts as the block's own while it reads.
    explicit CBlockScope(Celement* piece)
        : sizeCount(Design().SizeCount), limit(DesignStreamState().GradeStoreLimit),
          held(PositionsRecordPiece())
    {
        PositionsRecordPiece() = piece;
    }
    ~CBlockScope()
    {
        Design().SizeCount = sizeCount;
        DesignStreamState().GradeStoreLimit = limit;
        PositionsRecordPiece() = held;
    }
    // A copy would put the saved values back a second time, possibly over a later change.
    CBlockScope(const CBlockScope&) = delete;
    CBlockScope& operator=(const CBlockScope&) = delete;

    // The block's own size count: grades are read with it and stored only for the sizes
    // the tables hold. Absurd counts fail the block.
    bool UseSizeCount(int count)
    {
        if (count < 1 || count > MaxSizeCount)
            return false;
        Design().SizeCount = count;
        // Compared with the count saved at construction, not the current one, so a second size
        // count record is still measured against the design's own. With 3 sizes held, a block of 5
        // reads 5 grades and gets limit 3; a block of 2 gets -1.
        DesignStreamState().GradeStoreLimit = count > sizeCount ? sizeCount : -1;
        return true;
    }

private:
    int sizeCount;
    int limit;
    Celement* held;
};

// The position with the id, searched from `next` to the end and then from the start, so
// that records in the writer's order are found at once.
int FindPosition(const std::vector<CPointPosition*>& positions, size_t next, int id)
{
    const size_t n = positions.size();
    for (size_t k = 0; k < n; ++k) {
        // The start may be one past the end after the last position matched, and the modulo wraps
        // it to 0. With 5 positions and next 3 the order is 3, 4, 0, 1, 2. If two positions share
        // an id, consecutive records for it reach first one and then the other.
        const size_t i = (next + k) % n;
        if (positions[i]->GetId() == id)
            return static_cast<int>(i);
    }
    return -1;
}

Cnotch* FindNotch(CContourPoint& point, int id)
{
    CNotchArray& notches = point.GetNotches();
    for (int i = 0; i < notches.GetSize(); ++i)
        if (Cnotch* notch = notches.GetAt(i); notch && notch->Id.GetId() == id)
            return notch;
    return nullptr;
}

}  // namespace

// Returned by reference because callers assign through it. The slot is shared stream state, so
// whoever sets it must put the former value back.
Celement*& PositionsRecordPiece() { return DesignStreamState().GradingBlockPiece; }

void SavePositions(Celement& piece, FILE* file)
{
    Celement* held = PositionsRecordPiece();
    PositionsRecordPiece() = &piece;
    // The count has to precede the positions: the reader sets its size count from it before it
    // loads any grades.
    WriteDesignByte(PositionsTagSizeCount, file);
    WriteDesignInt(Design().SizeCount, file);
    std::vector<CPointPosition*> positions;
    // LoadPositions collects with the same arguments, which lets its search follow the written
    // order.
    piece.CollectPositions(positions, 0, 0);
    for (const CPointPosition* position : positions)
        position->Save(file);
    WriteDesignByte(RecordTagEnd, file);
    PositionsRecordPiece() = held;
}

bool LoadPositions(Celement& piece, FILE* file, Celement* companion)
{
    const unsigned mark = DesignReadMark();
    CBlockScope scope(&piece);
    std::vector<CPointPosition*> positions;
    piece.CollectPositions(positions, 0, 0);
    // The companion's positions go after the piece's own, so a search starting at index 0 meets
    // the piece's own first.
    if (companion)
        for (Cspecial_list* s = companion->GetFirstSpecial(); s; s = s->GetNextSpecial())
            s->CollectPositions(positions, 0);
    size_t next = 0;
    CPointPosition* current = nullptr;
    for (;;) {
        // The failure check comes before the tag is used, since a byte from a failed read means
        // nothing.
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return false;
        switch (tag) {
        case RecordTagEnd: return true;
        case PositionsTagSizeCount:
            if (!scope.UseSizeCount(ReadDesignInt(file)) || DesignReadFailedSince(mark))
                return false;
            break;
        case PositionsTagPosition: {
            const int id = ReadDesignLong(file);
            if (DesignReadFailedSince(mark))
                return false;
            const int found = positions.empty() ? -1 : FindPosition(positions, next, id);
            if (found < 0) {
                // An unmatched id is tolerated only when it is 0. That record is still loaded,
                // into a scratch position, because this moves the stream on to the next tag.
                if (id != 0)
                    return false;
                CPointPosition scratch;
                if (!scratch.Load(file))
                    return false;
                break;
            }
            current = positions[static_cast<size_t>(found)];
            next = static_cast<size_t>(found) + 1;
            if (!current->Load(file))
                return false;
            break;
        }
        case PositionsTagNotch: {
            const int id = ReadDesignLong(file);
            // A notch record belongs to the position matched last. If there is none yet, or it is
            // not a contour point, the cast gives null and the block fails.
            auto* point = dynamic_cast<CContourPoint*>(current);
            Cnotch* notch = point ? FindNotch(*point, id) : nullptr;
            if (!notch || DesignReadFailedSince(mark) || !notch->LoadSizeRecord(file))
                return false;
            break;
        }
        default: return false;
        }
    }
}

bool SkipPositionsRecord(FILE* file, int ownPoints)
{
    const unsigned mark = DesignReadMark();
    CBlockScope scope(nullptr);
    // A limit of 0 leaves no size to store grades for; the scope restores the old limit on return.
    DesignStreamState().GradeStoreLimit = 0;
    int positionsRead = 0;
    auto skipNotch = [&]() {
        ReadDesignLong(file);
        Cnotch scratch;
        return scratch.LoadSizeRecord(file) != 0 && !DesignReadFailedSince(mark);
    };
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return false;
        switch (tag) {
        case RecordTagEnd: return true;
        case PositionsTagSizeCount: {
            const int count = ReadDesignInt(file);
            if (DesignReadFailedSince(mark) || count < 1 || count > MaxSizeCount)
                return false;
            // Set directly because UseSizeCount would also replace the zero limit.
            Design().SizeCount = count;
            break;
        }
        case PositionsTagPosition: {
            ReadDesignLong(file);
            CPointPosition scratch;
            if (!scratch.Load(file))
                return false;
            // The counter is compared before it rises: with ownPoints 2, the first two records go
            // on to read a notch list and the third leaves the switch here.
            if (positionsRead++ >= ownPoints)
                break;
            // A contour point of the piece: its notch list up to its own closing byte.
            for (int next = ReadDesignByte(file); next != 0; next = ReadDesignByte(file))
                if (next != PositionsTagNotch || !skipNotch())
                    return false;
            break;
        }
        // Reached for notches outside those lists, after the piece's own points are used up.
        case PositionsTagNotch:
            if (!skipNotch())
                return false;
            break;
        default: return false;
        }
    }
}

CspContour* FindInternalContourById(const Celement& piece, int id)
{
    // Other kinds of internal element fail the cast, so one with the same id is passed over.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* contour = dynamic_cast<CspContour*>(s); contour && contour->GetId() == id)
            return contour;
    return nullptr;
}

CContourPoint* FindPointById(const Ccont& contour, int id)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (CContourPoint* p = contour.GetPointAt(i); p && p->GetId() == id)
            return p;
    return nullptr;
}
