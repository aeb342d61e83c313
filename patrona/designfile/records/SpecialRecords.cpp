// The wrapper record that every internal element gets in a design stream; the body
// inside it is the element's own.

#include <algorithm>
#include <memory>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/ElementRecords.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"

namespace {
constexpr int NotchMaxNameChars = 127;
}  // namespace

void SaveSpecialChain(Cspecial_list* chain, FILE* file, int size, int a, int b)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        WriteDesignByte(PieceTagElement, file);
        const int last = std::max(0, s->GetSizeCount() - 1);
        s->Save(file, std::min(size, last), a, b);
        WriteDesignByte(ElementTagAttributeCode, file);
        WriteDesignLong(s->GetCode(), file);
        if (s->GetLayer() != -1) {
            WriteDesignByte(ElementTagLayer, file);
            WriteDesignInt(s->GetLayer(), file);
        }
        WriteDesignByte(ElementTagObjectId, file);
        WriteDesignLong(s->GetId(), file);
        WriteDesignByte(RecordTagEnd, file);
    }
}

namespace {
bool IsContourVersion(int kind)
{
    return kind == ContourPathTagPlain || kind == ContourPathTagJ || kind == ContourPathTagK ||
           kind == ContourPathTagFull;
}

// One element record as read: the description of a special, a notch and, for an internal
// contour, the contour itself. The kind decides which of them the record becomes.
struct CElementRecord {
    CSpecialData data;
    int objectId = 0;  // tag 84: the special's own id, 0 none
    std::unique_ptr<Cnotch> notch = std::make_unique<Cnotch>();
    int pointIndex = -1;
    int ordinal = 0;
    std::unique_ptr<CspContour> contour;
};

// A list of notch records closed by tag 0, read and dropped.
int SkipNotchList(FILE* file, int size)
{
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark) || (tag != RecordTagEnd && tag != PieceTagElement))
            return 0;
        if (tag == RecordTagEnd)
            return 1;
        int pointIndex = -1;
        int ordinal = 0;
        std::unique_ptr<Cnotch> notch(ReadNotch(file, size, pointIndex, ordinal));
        if (!notch)
            return 0;
    }
}

// Reads the record after its tag 13 through its tag 0 at a size of the size table; 0
// when the data ends inside the record or a sub-record is broken.
int ReadElementFields(FILE* file, int size, CElementRecord& r)
{
    if (size < 0 || size >= MaxSizeCount)
        return 0;
    CSpecialData& data = r.data;
    data.Reset();
    data.kind = 0;
    data.code = 1;
    data.int5 = 1;
    data.firstId = data.secondId = 0;
    r.notch->FirstSetShape.SetAt(size, GetNotchDefaultGrading());
    CNotchShape& shape = r.notch->FirstSetShape;
    const unsigned mark = DesignReadMark();
    auto setCode = [&](int code) {
        r.notch->ModeCode = code;
        if (data.kind == SpecialDataButton) {
            // A button's plot pass is 1 or 3; anything else reads as 1.
            const int pass = (code / 10000) % 10;
            if (pass != 1 && pass != 3)
                code += (1 - pass) * 10000;
            data.value5 = code;
        }
        data.code = code;
    };
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return 0;
        switch (tag) {
        case RecordTagEnd: return 1;
        case ElementTagKind: {
            data.kind = r.notch->Kind = ReadDesignInt(file);
            if (DesignReadFailedSince(mark))
                return 0;
            if (IsNotchKind(data.kind)) {
                data.code = r.notch->ModeCode = NotchRecordCode(data.kind);
            } else if (IsContourVersion(data.kind)) {
                data.code = 10010;
                int dropped = 0;
                r.contour.reset(ReadInternalContourBody(file, data.kind, &dropped));
                if (!r.contour && !dropped)
                    return 0;
            } else {
                data.code = data.kind == SpecialDataButton ? 10020 : 10010;
                if (data.kind == SpecialDataButton)
                    data.value5 = data.code;
            }
            break;
        }
        case ElementTagFirstPoint:
            data.x = ReadDesignReal(file);
            data.y = ReadDesignReal(file);
            shape.BaseX.SetAt(size, data.x);
            shape.BaseY.SetAt(size, data.y);
            break;
        case ElementTagSecondPoint:
            data.value3 = ReadDesignReal(file);
            data.value4 = ReadDesignReal(file);
            shape.EndX.SetAt(size, data.value3);
            shape.EndY.SetAt(size, data.value4);
            break;
        case ElementTagValue: data.value5 = ReadDesignReal(file); break;
        case ElementTagSecondValue: data.value6 = ReadDesignReal(file); break;
        case ElementTagText: data.text = ReadDesignStringWhole(file); break;
        case ElementTagFirstObjectName: data.firstObjectName = ReadDesignStringWhole(file); break;
        case ElementTagSecondObjectName: data.secondObjectName = ReadDesignStringWhole(file); break;
        case ElementTagObjectName: data.objectNames.push_back(ReadDesignStringWhole(file)); break;
        case ElementTagInt1: data.int1 = ReadDesignInt(file); break;
        case ElementTagInt2: data.int2 = ReadDesignInt(file); break;
        case ElementTagInt3: data.int3 = ReadDesignInt(file); break;
        case ElementTagOldId:
        case ElementTagId:
            data.firstId = ReadDesignLong(file);
            r.notch->Id.SetId(data.firstId);
            break;
        case ElementTagSecondId: data.secondId = ReadDesignLong(file); break;
        case ElementTagFirstRuleLink:
            if (!data.FirstRuleLink().Load(file))
                return 0;
            break;
        case ElementTagSecondRuleLink:
            if (!data.SecondRuleLink().Load(file))
                return 0;
            break;
        case ElementTagAttributeCode: setCode(ReadDesignLong(file)); break;
        case ElementTagOldCode: setCode(ReadDesignInt(file)); break;
        case ElementTagLayer: data.layer = r.notch->LayerIndex = ReadDesignInt(file); break;
        case ElementTagAngle:
            data.gradeAngle = ReadDesignReal(file);
            r.notch->Angle = NormalizeRecordNotchAngle(data.gradeAngle);
            break;
        case ElementTagObjectId: r.objectId = ReadDesignLong(file); break;
        case ElementTagNothing: break;
        case ElementTagNotchList:
            if (!(r.contour ? ReadInternalContourNotches(file, *r.contour, size) : SkipNotchList(file, size)))
                return 0;
            break;
        case ElementTagLayerSection: {
            const int start = ReadDesignInt(file);
            const int span = ReadDesignInt(file);
            const int layer = ReadDesignInt(file);
            if (r.contour && !DesignReadFailedSince(mark))
                r.contour->Contour().AddLayerSection(start, span, layer);
            break;
        }
        case ElementTagMovieName: data.movieName = ReadDesignStringWhole(file); break;
        case ElementTagName:
            data.name = ReadDesignStringWhole(file);
            r.notch->Name = data.name.substr(0, NotchMaxNameChars);
            break;
        case NotchTagMode:
        case NotchTagWidth:
        case NotchTagDistance:
        case NotchTagLength:
        case NotchTagPointIndex:
        case NotchTagOrdinal:
        case NotchTagFlag: ReadNotchField(file, tag, size, *r.notch, r.pointIndex, r.ordinal); break;
        case ElementTagIgnoredInt:
        case ElementTagIgnoredInt2: ReadDesignInt(file); break;
        case ElementTagBlock: SkipDesignBlock(file); break;
        default: break;  // a tag without an entry carries nothing
        }
    }
}

// The special of a record that is neither a notch nor an internal contour, with its
// layer and stored id; null when the factory refuses the kind.
Cspecial_list* BuildSpecial(const CElementRecord& r)
{
    Cspecial_list* special = CreateSpecialFromData(r.data);
    if (special) {
        if (r.objectId != 0)
            special->SetId(r.objectId);
        special->SetLayer(r.data.layer);
    }
    return special;
}

// An internal contour takes the wrapper's values; its own id is the body's tag 56.
CspContour* FinishContour(CElementRecord& r)
{
    CspContour* contour = r.contour.release();
    contour->SetAttributeCode(r.data.code);
    contour->SetLayer(r.data.layer);
    contour->SetMovieName(r.data.movieName);
    contour->SetName(r.data.name);
    if (r.data.firstId != 0)
        contour->SetId(r.data.firstId);
    // A closed contour that runs counter-clockwise is turned once the whole piece is read
    // (FixInternalContoursAfterRead): the positions block and the records of further sizes
    // still name its points and notches in the written order, and its notches' distances
    // turn with it only once every size is known.
    // The sections name their points by index in the record; keep them by id from now on.
    contour->UpdateLayerSectionAnchors();
    return contour;
}
}  // namespace

int ReadInternalContourNotches(FILE* file, CspContour& contour, int size)
{
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark) || (tag != RecordTagEnd && tag != PieceTagElement))
            return 0;
        if (tag == RecordTagEnd)
            return 1;
        int pointIndex = -1;
        int ordinal = 0;
        std::unique_ptr<Cnotch> notch(ReadNotch(file, size, pointIndex, ordinal));
        if (!notch || !PlaceReadNotch(contour.Contour(), std::move(notch), size, pointIndex))
            return 0;
    }
}

int ReadInternalElements(Celement& piece, FILE* file, int size)
{
    CElementRecord r;
    if (!ReadElementFields(file, size, r))
        return 0;
    const int kind = r.data.kind;
    if (IsNotchKind(kind))
        return PlaceReadNotch(piece, std::move(r.notch), size, r.pointIndex) ? kind : 0;
    if (IsContourVersion(kind)) {
        // A contour of fewer than two points is dropped; the record still counts.
        if (r.contour)
            AppendSpecialToPiece(piece, FinishContour(r));
        return kind;
    }
    Cspecial_list* special = BuildSpecial(r);
    if (!special)
        return 0;
    if (auto* base = dynamic_cast<CspBaseLine*>(special)) {
        // One base line per piece: a second one is dropped; the first sets the grain line.
        if (piece.FindBaseLine()) {
            delete special;
            return kind;
        }
        const CPointPosition& a = base->End(1);
        const CPointPosition& b = base->End(2);
        piece.SetGrainLine(CDoubleLine{a.GetX(), a.GetY(), b.GetX(), b.GetY()});
    }
    AppendSpecialToPiece(piece, special);
    return kind;
}

int SkipElementRecord(FILE* file)
{
    CElementRecord r;
    return ReadElementFields(file, Design().BaseSizeIndex, r);
}

int SkipOldElementList(FILE* file)
{
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return 0;
        switch (tag) {
        case RecordTagEnd: return 1;
        case PieceTagElement:
            if (!SkipElementRecord(file))
                return 0;
            break;
        case OldElementListTagPair:
            ReadDesignInt(file);
            ReadDesignReal(file);
            break;
        default: return 0;
        }
    }
}

int ReadSpecialRecord(FILE* file, CSpecialData& data, int& objectId)
{
    CElementRecord r;
    const int ok = ReadElementFields(file, Design().BaseSizeIndex, r);
    data = r.data;
    objectId = r.objectId;
    return ok;
}

Cspecial_list* ReadSpecial(FILE* file)
{
    CElementRecord r;
    if (!ReadElementFields(file, Design().BaseSizeIndex, r) || IsNotchKind(r.data.kind))
        return nullptr;
    if (IsContourVersion(r.data.kind))
        return r.contour ? FinishContour(r) : nullptr;
    return BuildSpecial(r);
}

void AppendSpecialToPiece(Celement& piece, Cspecial_list* special)
{
    Cspecial_list* last = piece.GetFirstSpecial();
    while (last && last->GetNextSpecial())
        last = last->GetNextSpecial();
    if (last)
        special->InsertAfter(last);
    else
        piece.SetFirstSpecial(special);
    special->SetPiece(&piece);
}
