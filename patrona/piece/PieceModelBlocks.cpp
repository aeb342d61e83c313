// Shared-data-model blocks of piece records and linked outline data.
#include "patrona/piece/PieceModelBlocks.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"
#include "datrix/SimParams.h"
#include "datrix/VectorT.h"
#include "import/designtags/DesignTags.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/InlineObjects.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"

namespace {

// The block tags in the order a record writes them, by kind of block.
constexpr int ModelBlockTags[CPieceModelBlocks::Count] = {
    PieceTagLineArray, PieceTagTransform, PieceTagSimParams, PieceTagModelValues, PieceTagSegments};

// Reads a block into the piece's blocks; false when its length is negative or runs past
// the data.
bool ReadModelBlock(FILE* file, Celement& piece, int kind)
{
    const int count = ReadDesignLong(file);
    if (count < 0 || count > DesignRemaining(file))
        return false;
    std::vector<unsigned char>& bytes = piece.GetModelBlocks().bytes[kind];
    bytes.resize(static_cast<size_t>(count));
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(ReadDesignByte(file));
    piece.GetModelBlocks().present[kind] = true;
    return true;
}

// The older inline form of a block, kept as the newer block.
bool ReadInlineModelBlock(FILE* file, Celement& piece, int tag)
{
    struct Form {
        int tag;
        InlineObjects objects;
        int kind;
    };
    static constexpr Form forms[] = {
        {PieceTagInlineLines, InlineObjects::Lines, CPieceModelBlocks::Lines},
        {PieceTagInlineTransform, InlineObjects::Transform, CPieceModelBlocks::Transform},
        {PieceTagInlineSimParams, InlineObjects::SimParams, CPieceModelBlocks::SimParams},
        {PieceTagInlineModelValues, InlineObjects::Values, CPieceModelBlocks::Values},
    };
    for (const Form& form : forms) {
        if (form.tag != tag)
            continue;
        CPieceModelBlocks& blocks = piece.GetModelBlocks();
        if (!ReadInlineObjects(file, form.objects, DesignRecords().ObjectStreamVersion,
                               blocks.bytes[form.kind]))
            return false;
        blocks.present[form.kind] = true;
        if (form.kind == CPieceModelBlocks::Lines)
            DesignRecords().DesignHasSharedModelData = 1;
        return true;
    }
    return false;
}

// A block made from the piece's own records, as the shared data model's object stream
// writes them; empty when there is nothing to write (an empty line or segment array).
std::vector<unsigned char> MakeModelBlock(const Celement& piece, int kind)
{
    CGenFileMem f(1024);
    try {
        switch (kind) {
        case CPieceModelBlocks::Lines:
            if (piece.GetLines().GetSize() == 0)
                return {};
            f << OBJ_LINEARRAY << piece.GetLines();
            break;
        case CPieceModelBlocks::Transform:
            piece.GetTransform().Store(f);
            piece.GetPointType().Store(f);
            f << piece.GetDrapeCode();
            break;
        case CPieceModelBlocks::SimParams: piece.GetSimParams().Store(f); break;
        case CPieceModelBlocks::Values:
            f << piece.GetDrapeKind();
            for (int i = 0; i < 3; ++i)
                f << piece.GetDrapeValues()[i];
            break;
        default:
            if (piece.GetSegments().GetSize() == 0)
                return {};
            f << OBJ_SEGARR << piece.GetSegments();
            break;
        }
    } catch (const std::exception&) {  // the stream's errors, and a refused allocation
        MarkDesignWriteError();
        return {};
    }
    return {f.GetBuffer(), f.GetBuffer() + f.GetLength()};
}

}  // namespace

void WritePieceModelBlocks(const Celement& piece, FILE* file)
{
    const CPieceModelBlocks& blocks = piece.GetModelBlocks();
    for (int kind = 0; kind < CPieceModelBlocks::Count; ++kind) {
        const bool optional = kind == CPieceModelBlocks::Lines || kind == CPieceModelBlocks::Segments;
        std::vector<unsigned char> made;
        if (!blocks.present[kind]) {
            made = MakeModelBlock(piece, kind);
            if (optional && made.empty())
                continue;
        }
        const std::vector<unsigned char>& bytes = blocks.present[kind] ? blocks.bytes[kind] : made;
        WriteDesignByte(ModelBlockTags[kind], file);
        WriteDesignBlock(bytes.data(), file, static_cast<int>(bytes.size()));
    }
}

bool IsPieceModelBlockTag(int tag)
{
    switch (tag) {
    case PieceTagLineArray:
    case PieceTagTransform:
    case PieceTagSimParams:
    case PieceTagModelValues:
    case PieceTagSegments:
    case PieceTagInlineLines:
    case PieceTagInlineTransform:
    case PieceTagInlineSimParams:
    case PieceTagInlineModelValues: return true;
    default: return false;
    }
}

bool ReadPieceModelBlock(FILE* file, Celement& piece, int tag)
{
    switch (tag) {
    case PieceTagLineArray:
    case PieceTagSegments:
        DesignRecords().DesignHasSharedModelData = 1;
        return ReadModelBlock(
            file, piece, tag == PieceTagLineArray ? CPieceModelBlocks::Lines : CPieceModelBlocks::Segments);
    case PieceTagTransform: return ReadModelBlock(file, piece, CPieceModelBlocks::Transform);
    case PieceTagSimParams: return ReadModelBlock(file, piece, CPieceModelBlocks::SimParams);
    case PieceTagModelValues: return ReadModelBlock(file, piece, CPieceModelBlocks::Values);
    default: return ReadInlineModelBlock(file, piece, tag);
    }
}

void AddOutlineElements(Celement& target, const Celement& outline, const std::vector<double>& radii)
{
    const int n = outline.GetPointCount();
    for (int i = 0; n > 1 && i < n; ++i) {
        const CContourPoint* a = outline.GetPointAt(i);
        const CContourPoint* b = outline.GetPointAt((i + 1) % n);
        const double r = static_cast<size_t>(i) < radii.size() ? radii[static_cast<size_t>(i)] : 0.0;
        const double x1 = a->GetX(), y1 = a->GetY(), x2 = b->GetX(), y2 = b->GetY();
        const double chord = std::hypot(x2 - x1, y2 - y1);
        CSpecialData data;
        data.layer = outline.GetLayer();
        if (std::fabs(r) > Design().Tolerance && 2.0 * std::fabs(r) >= chord && chord > 0.0) {
            double cx = 0.0;
            double cy = 0.0;
            ArcCentre(r, x1, y1, x2, y2, cx, cy);
            double from = std::atan2(y1 - cy, x1 - cx);
            double to = std::atan2(y2 - cy, x2 - cx);
            if (r < 0.0)
                std::swap(from, to);
            data.kind = SpecialDataArc;
            data.x = cx;
            data.y = cy;
            data.value3 = from;
            data.value4 = to;
            data.value5 = std::fabs(r);
        } else {
            data.kind = SpecialDataLine;
            data.x = x1;
            data.y = y1;
            data.value3 = x2;
            data.value4 = y2;
        }
        // The chain takes a copy with an id of its own.
        if (Cspecial_list* special = CreateSpecialFromData(data)) {
            target.AddSpecial(special, 0, 0, 0, 0);
            delete special;
        }
    }
}
