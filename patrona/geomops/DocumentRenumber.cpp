// Document-level dimensions, images and stitches renumbered through their kept blocks.

#include "patrona/geomops/DocumentRenumber.h"

#include <exception>
#include <utility>

#include "datrix/DimensionArray.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "datrix/Stitch.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/geomops/IdRenumber.h"

namespace {

// Dimension references that hold these values are codes, not object ids.
constexpr int DimensionCodeA = 10, DimensionCodeB = 11;

// The object stream over a block, at the version the design's blocks were written in.
class CBlockStream : public CGenFileMem {
public:
    CBlockStream()
    {
        // The recorded version is taken only when it is positive and not above kVersion; otherwise
        // the stream keeps its own. Decode and Encode share this class, so comparing their bytes
        // compares like with like.
        const double version = DesignRecords().ObjectStreamVersion;
        if (version > 0.0 && version <= kVersion)
            m_version = version;
    }
};

// An empty result means failure. Decode then finds a difference from its non-empty input, and
// CDocumentObjects::Encode leaves the old block in place.
template <class Array>
std::vector<unsigned char> Encode(Array& array, ObjectType type)
{
    CBlockStream f;
    try {
        f << type << array;
    } catch (const std::exception&) {  // the stream's errors, and a refused allocation
        return {};
    }
    return {f.GetBuffer(), f.GetBuffer() + f.GetLength()};
}

// The block decoded, or null when it is empty, does not decode whole, or would not be
// written back to the same bytes.
template <class Array>
std::unique_ptr<Array> Decode(const std::vector<unsigned char>& bytes, ObjectType type)
{
    if (bytes.empty())
        return nullptr;
    auto array = std::make_unique<Array>();
    try {
        CBlockStream f;
        // The bytes are written into the memory stream and then read from its start, so without
        // the seek there would be nothing ahead to read.
        f.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
        f.SeekBeg(0);
        ObjectType tag{};
        f >> tag;
        if (f.Failed() || tag != type)
            return nullptr;
        f >> *array;
        // Bytes left over mean that the array did not account for the whole block.
        if (f.Failed() || f.GetBytesLeft() != 0)
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    // A block can be read without an error and still lose something. Writing it again and
    // comparing shows this before any id is changed.
    if (Encode(*array, type) != bytes)
        return nullptr;
    return array;
}

// The old id is read before it is cleared, because the map needs it to pair it with the new one.
void Renew(CQRObject& object, CIdRenumberMap& map, int kind)
{
    const int old = object.GetID();
    object.SetID(-1);
    object.SetID(map.Add(kind, old));
}

// The array is an object with an id of its own and is entered under the array kind; its items
// follow under the kind given, and empty slots are skipped.
template <class Array>
void RenumberArray(Array& array, CIdRenumberMap& map, int kind)
{
    Renew(array, map, RenumberDocumentArray);
    for (int i = 0; i < array.GetSize(); ++i)
        if (CQRObject* item = array.CPointrArray::GetAt(i))
            Renew(*item, map, kind);
}

int AnyKind(const CIdRenumberMap& map, int id, bool keepUnmatched)
{
    // If the map pairs 57 with 203, a reference to 57 becomes 203. If it lacks 57, the result is
    // 57 or -1, depending on keepUnmatched.
    const int i = map.FindAny(id);
    return i >= 0 ? map.GetNewId(i) : keepUnmatched ? id : -1;
}

}  // namespace

CDocumentObjects::CDocumentObjects() = default;
CDocumentObjects::~CDocumentObjects() = default;

void CDocumentObjects::Decode()
{
    const CDesignRecords& r = DesignRecords();
    // The leading :: is needed because the member function Decode hides the template of the same
    // name.
    dimensions = ::Decode<CDimensionArray>(r.DimensionBlock, OBJ_DIMENSIONARRAY);
    images = ::Decode<CImageArray>(r.ImageBlock, OBJ_IMAGEARRAY);
    stitches = ::Decode<CStitchArr>(r.StitchBlock, OBJ_STITCHARR);
}

// Has to run before RemapReferences: links between dimensions are looked up among the pairs
// entered here.
void CDocumentObjects::Renumber(CIdRenumberMap& map)
{
    if (dimensions)
        RenumberArray(*dimensions, map, RenumberDocumentDimension);
    if (stitches)
        RenumberArray(*stitches, map, RenumberDocumentStitch);
    if (images)
        RenumberArray(*images, map, RenumberDocumentImage);
}

void CDocumentObjects::RemapReferences(const CIdRenumberMap& map, bool keepUnmatched)
{
    for (int i = 0; dimensions && i < dimensions->GetSize(); ++i) {
        CDimension* d = dimensions->GetDimension(i);
        if (!d)
            continue;
        for (int end = 0; end < 2; ++end) {
            const int id = end ? d->GetSecondGeomId() : d->GetFirstGeomId();
            // A code must not go through the map, where an object could happen to have the same
            // number as its old id.
            if (id == DimensionCodeA || id == DimensionCodeB)
                continue;
            (end ? d->SetSecondGeomId(AnyKind(map, id, keepUnmatched))
                 : d->SetFirstGeomId(AnyKind(map, id, keepUnmatched)));
        }
        // A link the map lacks becomes -1 even with keepUnmatched, unlike the geometry references
        // above.
        if (d->GetLinkedId() != -1)
            d->SetLinkedId(map.NewIdOf(RenumberDocumentDimension, d->GetLinkedId(), -1));
        if (auto* curve = dynamic_cast<CDimCurve*>(d))
            curve->SetContourId(AnyKind(map, curve->GetContourId(), keepUnmatched));
    }
    for (int i = 0; stitches && i < stitches->GetSize(); ++i) {
        CStitch* stitch = stitches->GetStitch(i);
        if (!stitch || stitch->GetIdCount() == 0)
            continue;
        // The stitch's segment ids become its items, whose ids can then be rewritten.
        stitch->ConvIdToQRObject();
        for (int k = 0; k < stitch->GetSize(); ++k)
            if (CQRObject* item = stitch->CPointrArray::GetAt(k))
                item->SetID(map.NewIdOf(RenumberSegment, item->GetID(), keepUnmatched ? item->GetID() : -1));
    }
}

void CDocumentObjects::Encode() const
{
    CDesignRecords& r = DesignRecords();
    // A block that failed to write keeps its old bytes rather than going missing.
    auto keep = [](std::vector<unsigned char>& block, std::vector<unsigned char> bytes) {
        if (!bytes.empty())
            block = std::move(bytes);
    };
    if (dimensions)
        keep(r.DimensionBlock, EncodeDocumentBlock(*dimensions));
    if (images)
        keep(r.ImageBlock, EncodeDocumentBlock(*images));
    if (stitches)
        keep(r.StitchBlock, EncodeDocumentBlock(*stitches));
}

std::vector<unsigned char> EncodeDocumentBlock(CDimensionArray& dimensions)
{
    return ::Encode(dimensions, OBJ_DIMENSIONARRAY);
}

std::vector<unsigned char> EncodeDocumentBlock(CImageArray& images)
{
    return ::Encode(images, OBJ_IMAGEARRAY);
}

std::vector<unsigned char> EncodeDocumentBlock(CStitchArr& stitches)
{
    return ::Encode(stitches, OBJ_STITCHARR);
}
