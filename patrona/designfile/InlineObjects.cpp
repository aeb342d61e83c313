// Inline object streams of older design files.
#include "patrona/designfile/InlineObjects.h"

#include <exception>

#include "datrix/DimensionArray.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
#include "datrix/PointType.h"
#include "datrix/SimParams.h"
#include "datrix/VectorT.h"
#include "patrona/designfile/records/DesignStream.h"

namespace {

// The object stream over the design file, at the version the design named.
class CInlineStream : public CGenFile {
public:
    // A version outside the range above 0 up to kVersion leaves the one the base class set, which
    // is how 0 comes to mean the current version.
    CInlineStream(FILE* file, double version) : CGenFile(file, 0)
    {
        if (version > 0.0 && version <= kVersion)
            m_version = version;
    }
};

// The error raised here ends in the catch of ReadInlineObjects, which turns it into false.
void Expect(CGenFile& f, ObjectType wanted)
{
    ObjectType type{};
    f >> type;
    if (f.Failed() || type != wanted)
        ThrowStreamError("Inline object type");
}

// The objects are read into locals and dropped; what counts is how far the file position moves.
// Each case must therefore read exactly the fields stored, in their order, or the measured length
// is wrong.
void ReadKind(CGenFile& f, InlineObjects kind)
{
    switch (kind) {
    case InlineObjects::Dimensions: {
        Expect(f, OBJ_DIMENSIONARRAY);
        CDimensionArray dimensions;
        f >> dimensions;
        break;
    }
    case InlineObjects::Lines: {
        Expect(f, OBJ_LINEARRAY);
        CLineArray lines;
        f >> lines;
        break;
    }
    case InlineObjects::Transform: {
        Expect(f, OBJ_MATRIX);
        CTransformT transform;
        transform.Load(f);
        CPointType direction;
        direction.Load(f);
        int code = 0;
        f >> code;
        break;
    }
    case InlineObjects::SimParams: {
        Expect(f, OBJ_SIMPARAMS);
        CSimParams params;
        params.Load(f);
        break;
    }
    // This kind has no leading object type to check, so only a failed read can reject it.
    case InlineObjects::Values: {
        int kindValue = 0;
        double values[3];
        f >> kindValue >> values[0] >> values[1] >> values[2];
        break;
    }
    }
}

}  // namespace

bool ReadInlineObjects(FILE* file, InlineObjects kind, double version, std::vector<unsigned char>& bytes)
{
    if (!file || DesignStreamState().CurrentDesignMemoryStream || DesignStreamState().ClipboardStream)
        return false;
    const long start = std::ftell(file);
    if (start < 0)
        return false;
    try {
        CInlineStream f(file, version);
        ReadKind(f, kind);
        if (f.Failed())
            return false;
    } catch (const std::exception&) {  // the stream's errors, and a refused allocation
        return false;
    }
    const long end = std::ftell(file);
    // The first test also catches a failed ftell, whose -1 is below any valid start. The seek goes
    // back so that the same bytes can be read raw.
    if (end < start || std::fseek(file, start, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(end - start));
    // With start 1000 and end 1240, 240 bytes are read again and the file stands at 1240, just
    // past the collection. An empty range succeeds without a read.
    return bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
