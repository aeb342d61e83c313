// The wrapper record that every internal element gets in a design stream; the body
// inside it is the element's own.

#include <algorithm>
#include <memory>

#include "patrona/designfile/DesignStream.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"

namespace {
// Each tag is one byte, and the tag alone decides how many bytes of value follow. The readers
// below therefore have to recognise every tag they meet: an unknown one gives no length to skip
// by, so the whole record is given up.
constexpr int TagElement = 13;
constexpr int TagAttributeCode = 38;
constexpr int TagLayer = 15;
constexpr int TagObjectId = 84;
constexpr int TagEnd = 0;
}  // namespace

void SaveSpecialChain(Cspecial_list* chain, FILE* file, int size, int a, int b)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        WriteDesignByte(TagElement, file);
        // The upper clamp lets chains mix specials with different size counts: size 5 on a special
        // with 3 sizes saves size 2, and a count of 0 gives size 0. A negative size passes through
        // unchanged.
        const int last = std::max(0, s->GetSizeCount() - 1);
        s->Save(file, std::min(size, last), a, b);
        // The code has to follow the body, because ReadSpecialRecord puts a default code in place
        // when it meets tag 1 and would overwrite one read earlier.
        WriteDesignByte(TagAttributeCode, file);
        WriteDesignLong(s->GetCode(), file);
        // A layer of -1 means none is set and is stored by leaving the tag out.
        if (s->GetLayer() != -1) {
            WriteDesignByte(TagLayer, file);
            WriteDesignInt(s->GetLayer(), file);
        }
        WriteDesignByte(TagObjectId, file);
        WriteDesignLong(s->GetId(), file);
        WriteDesignByte(TagEnd, file);
    }
}

namespace {
bool IsContourVersion(int kind) { return kind == 9 || kind == 74 || kind == 75 || kind == 123; }

// The rest of an internal contour's record after its points block.
Cspecial_list* ReadContourTail(FILE* file, CspContour* contour)
{
    // Takes ownership at once, so every failing return below deletes the contour; only the end tag
    // releases it to the caller.
    std::unique_ptr<CspContour> owned(contour);
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        // One check per round is enough: a value cut short by the end of the data is caught here
        // after the next tag read, before the record can be accepted.
        if (DesignReadFailedSince(mark))
            return nullptr;
        switch (tag) {
        case TagEnd: return owned.release();
        case 39: owned->SetMovieName(ReadDesignStringWhole(file)); break;
        case 127: owned->SetName(ReadDesignStringWhole(file)); break;
        case 56:
        case TagObjectId: {
            const int id = ReadDesignLong(file);
            // Zero means no stored id, so the contour keeps the one it already has. Both tags set
            // the object id here, whereas ReadSpecialRecord puts tag 56 into firstId.
            if (id)
                owned->SetId(id);
            break;
        }
        case 99: {
            // Start and span go into locals first because C++ leaves the evaluation order of call
            // arguments open, and the three reads must follow the stream order.
            const int start = ReadDesignInt(file);
            const int span = ReadDesignInt(file);
            owned->Contour().AddLayerSection(start, span, ReadDesignInt(file));
            break;
        }
        case TagAttributeCode: owned->SetAttributeCode(ReadDesignLong(file)); break;
        case 6: owned->SetAttributeCode(ReadDesignInt(file)); break;
        case TagLayer: owned->SetLayer(ReadDesignInt(file)); break;
        case 37:
            // Notch records of the contour are not read yet; only an empty list passes.
            for (int inner = ReadDesignByte(file); inner != 0; inner = ReadDesignByte(file)) {
                if (inner != 17 || DesignReadFailedSince(mark))
                    return nullptr;
                const int index = ReadDesignInt(file);
                const double angle = ReadDesignReal(file);
                // An index outside the contour is dropped only after its angle has been read,
                // which keeps the stream at the next inner tag.
                if (index >= 0 && index < owned->GetPointCount())
                    owned->GetPointAt(index)->SetGradeAngle(angle);
            }
            break;
        default: return nullptr;
        }
    }
}
}  // namespace

int ReadSpecialRecord(FILE* file, CSpecialData& data, int& objectId)
{
    data.Reset();
    data.kind = 0;
    data.code = 1;
    data.int5 = 1;
    data.firstId = data.secondId = 0;
    objectId = 0;
    const unsigned mark = DesignReadMark();
    // Depends on data.kind, so tag 1 must come before the code. For a button, 20020 has pass 2 and
    // becomes 20020 - 10000 = 10020; 20 has pass 0 and becomes 10020; 30020 stays as it is.
    auto setCode = [&](int code) {
        if (data.kind == SpecialDataButton) {
            // A button's plot pass is 1 or 3; anything else reads as 1.
            const int pass = (code / 10000) % 10;
            if (pass != 1 && pass != 3)
                code += (1 - pass) * 10000;
            // Buttons carry the code in value5 as well. Tag 8 writes the same field, so whichever
            // comes later in the record wins.
            data.value5 = code;
        }
        data.code = code;
    };
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return 0;
        switch (tag) {
        case TagEnd: return 1;
        case 1:
            data.kind = ReadDesignInt(file);
            if (IsContourVersion(data.kind))
                return 2;  // an internal contour: its points block follows
            // Default for a record without a code tag; both values have pass digit 1.
            data.code = data.kind == SpecialDataButton ? 10020 : 10010;
            if (data.kind == SpecialDataButton)
                data.value5 = data.code;
            break;
        case 2:
            data.x = ReadDesignReal(file);
            data.y = ReadDesignReal(file);
            break;
        case 3:
            data.value3 = ReadDesignReal(file);
            data.value4 = ReadDesignReal(file);
            break;
        case 8: data.value5 = ReadDesignReal(file); break;
        case 20: data.value6 = ReadDesignReal(file); break;
        case 4: data.text = ReadDesignStringWhole(file); break;
        case 17: data.firstObjectName = ReadDesignStringWhole(file); break;
        case 18: data.secondObjectName = ReadDesignStringWhole(file); break;
        case 21: data.objectNames.push_back(ReadDesignStringWhole(file)); break;
        case 19: data.int1 = ReadDesignInt(file); break;
        case 22: data.int2 = ReadDesignInt(file); break;
        case 23: data.int3 = ReadDesignInt(file); break;
        case 32:
        case 56: data.firstId = ReadDesignLong(file); break;
        case 24: data.secondId = ReadDesignLong(file); break;
        case 75:
            // A rule link reads its own nested data, and its failure ends the whole record.
            if (!data.FirstRuleLink().Load(file))
                return 0;
            break;
        case 76:
            if (!data.SecondRuleLink().Load(file))
                return 0;
            break;
        case TagAttributeCode: setCode(ReadDesignLong(file)); break;
        case 6: setCode(ReadDesignInt(file)); break;
        case TagLayer: data.layer = ReadDesignInt(file); break;
        case 16: data.gradeAngle = ReadDesignReal(file); break;
        case TagObjectId: objectId = ReadDesignLong(file); break;
        case 14: break;
        case 39: data.movieName = ReadDesignStringWhole(file); break;
        case 127: data.name = ReadDesignStringWhole(file); break;
        // The value is read and dropped to reach the next tag.
        case 13:
        case 55: ReadDesignInt(file); break;
        case 27: SkipDesignBlock(file); break;
        default: return 0;  // notch and internal contour records are the piece reader's
        }
    }
}

Cspecial_list* ReadSpecial(FILE* file)
{
    CSpecialData data;
    int objectId = 0;
    const int read = ReadSpecialRecord(file, data, objectId);
    if (read == 2) {
        // Of the data gathered so far only the version in data.kind is passed on; code, layer,
        // names and id come from the tags after the points block.
        CspContour* contour = ReadInternalContourBody(file, data.kind);
        return contour ? ReadContourTail(file, contour) : nullptr;
    }
    if (!read)
        return nullptr;
    Cspecial_list* special = CreateSpecialFromData(data);
    if (special) {
        // The id travels outside CSpecialData and is applied after creation; with 0 the special
        // keeps the id it was created with.
        if (objectId != 0)
            special->SetId(objectId);
        special->SetLayer(data.layer);
    }
    return special;
}
