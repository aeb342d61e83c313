// Template library files: reading, writing, appending and deleting entries.
#include "patrona/designfile/TemplateLibrary.h"

#include <memory>

#include "import/designtags/DesignTags.h"
#include "misc/Versions.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/DesignSummary.h"
#include "patrona/designfile/InlineObjects.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "platform/fileio.h"
#include "platform/StateReset.h"

namespace {

// Longest texts written to an entry; longer ones are cut. NameChars also serves for codes and
// qualities, and bounds the library name when it is read.
constexpr int NameChars = 99;
constexpr int AnnotationChars = 255;
constexpr int MaterialChars = 254;

// The design's key and widths, kept while a library is read or written and put back
// afterwards; the template state takes the ones the library access ended with.
class CTemplateStreamScope {
public:
    // Only saves the values. Code that opens a scope sets the key and widths it needs afterwards,
    // so the scope has to be constructed first.
    CTemplateStreamScope()
    {
        const CDesignStreamState& s = DesignStreamState();
        key = s.DesignKey;
        doubles = s.DesignRealsAreDoubles;
        longInts = s.DesignIntsAreLong;
    }
    ~CTemplateStreamScope()
    {
        // The template state is filled before the design's values go back; in the other order it
        // would receive the design's key and widths instead of the library's.
        CDesignStreamState& s = DesignStreamState();
        CTemplateState& t = TemplateState();
        t.TemplateKey = s.DesignKey;
        t.TemplateRealsAreDoubles = s.DesignRealsAreDoubles;
        t.TemplateIntsAreLong = s.DesignIntsAreLong;
        s.DesignKey = key;
        s.DesignRealsAreDoubles = doubles;
        s.DesignIntsAreLong = longInts;
    }
    // A copy would put the saved values back a second time when it ended.
    CTemplateStreamScope(const CTemplateStreamScope&) = delete;
    CTemplateStreamScope& operator=(const CTemplateStreamScope&) = delete;

private:
    uint32_t key;
    int doubles;
    int longInts;
};

// The array does not grow: a null array or an index outside it drops the value silently, so the
// caller has to size the arrays beforehand.
template <class T>
void PutAt(std::vector<T>* array, int index, T value)
{
    if (array && index >= 0 && static_cast<size_t>(index) < array->size())
        (*array)[static_cast<size_t>(index)] = std::move(value);
}

// A jump to an absolute offset: only forward and inside the data, so that a damaged
// offset cannot send the walk round in a loop.
bool JumpForward(FILE* file, long target)
{
    // With the stream at 100 and 50 bytes left, targets 101 to 150 are accepted. A jump to the
    // current place is refused too.
    const long here = TellDesign(file);
    if (target <= here || target - here > DesignRemaining(file))
        return false;
    return SeekDesign(file, target, 0) == 0;
}

// One top-level record other than a piece: false when the read fails.
bool SkipTopLevel(FILE* file, int tag, std::string* libraryName, double& objectVersion, bool& stop)
{
    // The reals are read, not seeked over, because their width depends on the mode in force.
    auto dropReals = [file](int n) {
        for (int i = 0; i < n; ++i)
            ReadDesignReal(file);
    };
    // Most records carry no length, so a skipped one must be read with exactly its own value types
    // or the next tag byte is taken from the wrong place.
    switch (tag) {
    case 0:
    case 52:
    case 73: return true;
    case 1: {
        std::string name = ReadDesignString(file, NameChars);
        if (libraryName)
            *libraryName = std::move(name);
        return true;
    }
    case 2:
    case 5:
    case 7:
    case 82:
    case 93:
    case 94:
    case 95:
    case 100: ReadDesignInt(file); return true;
    case 3:
    case 6:
    case 9:
    case 43:
    case 71: SkipDesignString(file); return true;
    case 8:
    case 74:
    case 75:
    case 76:
    case 77: dropReals(2); return true;
    // The key stays in force for the rest of the walk and reaches the template state when the
    // caller's scope ends.
    case 10: DesignStreamState().DesignKey = ReadDesignKeyRecord(file); return true;
    case 11: return SkipTextSummaryBlock(file, tag) != 0;
    case 24:
    case 32:
    case 36:
    case 60:
    case 84: ReadDesignLong(file); return true;
    case 41: {
        const int n = ReadDesignInt(file);
        // An item is an int and three reals, at the narrow widths 2 + 3 * 4 = 14 bytes. A count of
        // 10 with 139 bytes left is therefore refused before the loop starts.
        if (n < 0 || static_cast<long>(n) * 14 > DesignRemaining(file))
            return false;
        for (int i = 0; i < n; ++i) {
            ReadDesignInt(file);
            dropReals(3);
        }
        return true;
    }
    case 47: {
        // Constructed only to move the stream past the record; the object is then dropped.
        CVersionsData dropped(&DesignReadWrite(), file);
        return true;
    }
    case 48:
    case 56:
        // A refused jump ends the walk, since there is no known place to go on from.
        if (!JumpForward(file, ReadDesignLong(file))) {
            stop = true;
            return false;
        }
        return true;
    case 53:
    case 120:
    case 126: return SkipDesignBlock(file) != 0;
    case 57: SkipEqualSegments(file); return true;
    case 90:
        ReadDesignInt(file);
        dropReals(3);
        return true;
    case 91:
        ReadDesignInt(file);
        dropReals(2);
        return true;
    case 92: dropReals(1); return true;
    case 116: objectVersion = ReadDesignReal(file); return true;
    case 99: dropReals(8); return true;
    case 106: SkipEqualPoints(file); return true;
    // The four mode records have to be obeyed even when nothing is kept, because they set the
    // width of the values that follow.
    case 112: SetDesignRealMode(1); return true;
    case 113: SetDesignIntMode(1); return true;
    case 114: SetDesignRealMode(0); return true;
    case 115: SetDesignIntMode(0); return true;
    case 121: {
        std::vector<unsigned char> dropped;
        // Uses the version from an earlier tag 116, or 0 when none came before.
        return ReadInlineObjects(file, InlineObjects::Dimensions, objectVersion, dropped);
    }
    case 124: {
        const int n = ReadDesignLong(file);
        // The length covers the block but not the short and the byte after it, which are read
        // separately. A length that does not fit the data ends the walk.
        if (n < 0 || n > DesignRemaining(file) || SeekDesign(file, n, 1) != 0) {
            stop = true;
            return false;
        }
        ReadDesignShort(file);
        ReadDesignByte(file);
        return true;
    }
    // An unknown tag makes the result a failure but does not stop the walk, which goes on with the
    // next byte as a tag.
    default: return false;
    }
}

// Writes an entry's record for one piece at a design size.
void WriteEntryRecords(FILE* file, Celement& piece, int entryNumber, int size, const std::string& name)
{
    // The entry's offset in an index is the place just after this byte, which is why
    // DeleteTemplateEntry steps back by one.
    WriteDesignByte(DesignTagPiece, file);
    WriteDesignByte(PieceTagIndex, file);
    WriteDesignInt(entryNumber, file);
    WriteDesignByte(PieceTagTemplate, file);
    WriteDesignByte(PieceTagPointCount, file);
    WriteDesignInt(piece.GetPointCount(), file);
    // Layer sections are written only when resolving them returns 0.
    if (piece.ResolveLayerSections() == 0) {
        for (const CLayerSection* section = piece.GetLayerSections(); section; section = section->next) {
            WriteDesignByte(PieceTagLayerSection, file);
            WriteDesignInt(section->start, file);
            WriteDesignInt(section->span, file);
            WriteDesignInt(section->layer, file);
        }
    }
    // The quantity is 1 whatever the piece's own is: the sample sleeve, with 2, also goes out as
    // 1.
    WriteDesignByte(PieceTagQuantity, file);
    WriteDesignInt(1, file);
    if (piece.GetLayer() != -1) {
        WriteDesignByte(PieceTagLayer, file);
        WriteDesignInt(piece.GetLayer(), file);
    }
    WriteDesignByte(PieceTagObjectId, file);
    WriteDesignLong(piece.GetId(), file);
    WriteDesignByte(PieceTagName, file);
    WriteDesignString(name.substr(0, NameChars), file);
    WriteDesignByte(PieceTagAnnotation, file);
    WriteDesignString(piece.GetAnnotation().substr(0, AnnotationChars), file);
    WriteDesignByte(PieceTagCode, file);
    WriteDesignString(piece.GetCode().substr(0, NameChars), file);
    if (!piece.GetQuality().empty()) {
        WriteDesignByte(PieceTagQuality, file);
        WriteDesignString(piece.GetQuality().substr(0, NameChars), file);
    }
    // An entry holds one size and calls it size 0, whichever design size its values come from.
    // ReadTemplateFile lists only records with size index 0.
    WriteDesignByte(PieceTagSizeIndex, file);
    WriteDesignInt(0, file);
    WriteDesignByte(PieceTagRotation, file);
    WriteDesignInt(piece.GetRotation(), file);
    WriteDesignByte(PieceTagMaterial, file);
    WriteDesignString(piece.GetMaterial().substr(0, MaterialChars), file);
    WriteDesignByte(PieceTagOrientation, file);
    WriteDesignInt(piece.GetOrientationFlags(), file);
    WriteDesignByte(PieceTagBufferMode, file);
    WriteDesignInt(piece.GetBufferMode(), file);
    WriteDesignByte(PieceTagBufferWidth, file);
    WriteDesignReal(piece.GetBufferWidth(), file);
    WriteDesignByte(PieceTagTilt, file);
    WriteDesignReal(piece.GetTilt(), file);
    WriteDesignByte(PieceTagFlipMode, file);
    WriteDesignInt(piece.GetFlipMode(), file);
    WriteDesignByte(PieceTagFoldFlags, file);
    WriteDesignInt(piece.GetFoldFlags(), file);
    const CDoubleLine grain = piece.GetGrainLine();
    WriteDesignByte(PieceTagGrainLine, file);
    WriteDesignReal(grain.x1, file);
    WriteDesignReal(grain.y1, file);
    WriteDesignReal(grain.x2, file);
    WriteDesignReal(grain.y2, file);
    WriteContourPoint(piece, size, -1, file, true);
    // The count stands ahead of the elements, so it has to match what the two calls below write:
    // internal elements first, then notches.
    const int elements = NotchCount(piece) + SpecialCount(piece);
    if (elements > 0) {
        WriteDesignByte(PieceTagElementCount, file);
        WriteDesignInt(elements, file);
        SaveSpecialChain(piece.GetFirstSpecial(), file, size, -1, 0);
        WritePieceNotches(piece, size, -1, 0, file);
    }
    WriteDesignByte(RecordTagEnd, file);
}

// The pieces before the trailing template piece that a scope keeps.
int WriteScope(FILE* file, int scope, int perSize)
{
    CDesignContext& d = Design();
    std::vector<Celement*> pieces;
    if (scope == TemplateScopeCurrent) {
        // An index outside the array, or a current piece that is a template, leaves the list
        // empty, and 0 entries are written.
        if (d.CurrentPieceIndex >= 0 && d.CurrentPieceIndex < d.PieceArray->GetSize())
            if (Celement* p = d.PieceArray->GetAt(d.CurrentPieceIndex); p && !p->IsTemplate())
                pieces.push_back(p);
    } else {
        for (int i = 0; i < d.PieceArray->GetCount(1); ++i) {
            Celement* p = d.PieceArray->GetAt(i);
            if (!p || (scope == TemplateScopeBoard && !p->IsOnBoard()) ||
                (scope == TemplateScopeSelected && !p->IsSelected()))
                continue;
            pieces.push_back(p);
        }
    }
    // Numbers run on across pieces and sizes without gaps: two pieces with three enabled sizes
    // give entries 0 to 5 per size, or 0 and 1 otherwise.
    int entry = 0;
    for (Celement* p : pieces) {
        if (!perSize) {
            // Size -1 asks for the base size with no size name added.
            WriteTemplateEntry(file, p, entry++, -1);
            continue;
        }
        for (int s = 0; s < d.SizeCount; ++s)
            if (d.SizeTable[s].IsEnabled())
                WriteTemplateEntry(file, p, entry++, s);
    }
    return entry;
}

// The first size's values of a notch at every size of the set.
void CopyFirstSize(CGradedValueArray& values, int sizes)
{
    // Slot 0 is the source because an entry stores its single size as size 0. With one size or
    // none, nothing is copied.
    const double first = values.GetAt(0);
    for (int s = 1; s < sizes; ++s)
        values.SetAt(s, first);
}

void UngradeContourNotches(Ccont& contour, int sizes)
{
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* point = contour.GetPointAt(i);
        if (!point)
            continue;
        for (Cnotch* notch : point->GetNotches()) {
            if (!notch)
                continue;
            // Only this one shape of the notch is levelled, and it is used without a null test.
            CNotchShape& shape = *notch->GetFirstSetShape();
            CopyFirstSize(shape.BaseX, sizes);
            CopyFirstSize(shape.BaseY, sizes);
            CopyFirstSize(shape.EndX, sizes);
            CopyFirstSize(shape.EndY, sizes);
            CopyFirstSize(shape.PointDistance, sizes);
        }
    }
}

}  // namespace

CTemplateState& TemplateState()
{
    static CTemplateState state;
    return state;
}

std::string& TemplateLibraryPath()
{
    static std::string path;
    return path;
}

// Also forgets the library path, so that no key, width or path is carried over a state reset.
void ResetTemplateLibraryState()
{
    TemplateState() = CTemplateState();
    TemplateLibraryPath().clear();
}
VELMORA_STATE_RESET(Drawing, ResetTemplateLibraryState);

// Walks the library once. Returns 0 when a record failed, though `count` still gets the entries
// found. A `maxEntries` of 0 sets no limit. The registry gets the pieces that were read, even
// those not listed as entries.
int ReadTemplateFile(FILE* file, int* count, std::vector<int>* offsets, std::vector<std::string>* names,
                     std::vector<std::string>* codes, std::vector<std::string>* annotations,
                     std::string* libraryName, int maxEntries, int countOnly, CTemplateRegistry* registry)
{
    int entries = 0;
    int result = 1;
    // Opened before the key and modes are reset below, so that it saves the design's values and
    // not the reset ones.
    const CTemplateStreamScope scope;
    DesignStreamState().DesignKey = 0;
    ResetDesignModes();
    double objectVersion = 0.0;
    while (!IsDesignEnd(file)) {
        const int tag = ReadDesignByte(file);
        if (tag == 0)
            break;
        if (tag == 4 || tag == 72) {
            // The place is noted before it is known whether the record counts. If it does not,
            // `entries` stays the same and the next piece record overwrites the slot.
            if (!countOnly)
                PutAt(offsets, entries, static_cast<int>(TellDesign(file)));
            Celement* read = nullptr;
            int index = -1;
            int sizeIndex = -1;
            // A piece that cannot be read fails the result, but the walk tries the next tag.
            if (!ReadPieceRecords(file, 0, read, index, sizeIndex)) {
                result = 0;
                continue;
            }
            std::unique_ptr<Celement> piece(read);
            if (!piece)
                continue;
            piece->SetOnBoard(0);
            // Tag 72 records and records of another size index are read in full, to get past them,
            // but are not listed.
            if (tag == 4 && sizeIndex == 0 && (maxEntries == 0 || entries < maxEntries)) {
                if (!countOnly) {
                    PutAt(names, entries, piece->GetName());
                    PutAt(codes, entries, piece->GetCode());
                    PutAt(annotations, entries, piece->GetAnnotation());
                }
                ++entries;
            }
            // The registry keeps the piece itself: it is no longer needed here, and a
            // copy would cost the load as much again.
            if (registry)
                registry->AddTemplate(piece.release(), true);
            continue;
        }
        bool stop = false;
        if (!SkipTopLevel(file, tag, libraryName, objectVersion, stop))
            result = 0;
        if (stop)
            break;
    }
    if (count)
        *count = entries;
    return result;
}

// With a positive `maxEntries` the arrays must already have their sizes. Below 1, a first walk
// counts the entries, the arrays are sized to fit and a second walk fills them. A failed count
// returns before the arrays are touched.
int ReadTemplateIndex(FILE* file, int* count, std::vector<int>* offsets, std::vector<std::string>* names,
                      std::vector<std::string>* codes, std::vector<std::string>* annotations,
                      std::string* libraryName, int maxEntries)
{
    if (maxEntries < 1) {
        const long start = TellDesign(file);
        int counted = 0;
        if (!ReadTemplateFile(file, &counted, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, nullptr))
            return 0;
        // Clears the end and error marks the counting walk may have left on the stream before it
        // goes back to the start.
        std::clearerr(file);
        SeekDesign(file, start, 0);
        if (offsets)
            offsets->assign(static_cast<size_t>(counted) + 1, 0);
        for (std::vector<std::string>* array : {names, codes, annotations})
            if (array)
                array->assign(static_cast<size_t>(counted), std::string());
        maxEntries = counted;
    }
    return ReadTemplateFile(file, count, offsets, names, codes, annotations, libraryName, maxEntries, 0,
                            nullptr);
}

// The offset comes from an index of the same library. That walk must be the last library access,
// since its key and widths are taken from the template state.
std::unique_ptr<Celement> ReadTemplateEntry(FILE* file, long offset)
{
    std::clearerr(file);
    if (SeekDesign(file, offset, 0) != 0)
        return nullptr;
    // A copy is needed because the scope below overwrites the template state when it ends.
    const CTemplateState before = TemplateState();
    std::unique_ptr<Celement> piece;
    {
        // The inner block ends this scope before the check for failure; were it still open at the
        // return, its destructor would overwrite the state put back there.
        const CTemplateStreamScope scope;
        CDesignStreamState& s = DesignStreamState();
        // Seeking straight to an entry passes over the records that set the key and widths, so
        // they are set here by hand.
        s.DesignKey = before.TemplateKey;
        s.DesignRealsAreDoubles = before.TemplateRealsAreDoubles;
        s.DesignIntsAreLong = before.TemplateIntsAreLong;
        Celement* read = nullptr;
        int index = -1, size = -1;
        if (ReadPieceRecords(file, 0, read, index, size))
            piece.reset(read);
    }
    // A failed read leaves the template state as it was.
    if (!piece)
        TemplateState() = before;
    return piece;
}

// A size index outside the design's sizes means the base size and the plain name. With sizes S, M
// and L, index 2 writes the piece Front as "Front_L".
void WriteTemplateEntry(FILE* file, Celement* piece, int entryNumber, int sizeIndex)
{
    if (!piece)
        return;
    const CDesignContext& d = Design();
    std::string name = piece->GetName();
    int size = d.BaseSizeIndex;
    if (sizeIndex >= 0 && sizeIndex < d.SizeCount) {
        size = sizeIndex;
        name += "_";
        name += d.SizeTable[sizeIndex].GetName();
    }
    WriteEntryRecords(file, *piece, entryNumber, size, name);
}

// Returns the number of entries written, as do the three functions below.
int WriteTemplateAllPieces(FILE* file, int perSize) { return WriteScope(file, TemplateScopeAll, perSize); }
int WriteTemplateCurrentPiece(FILE* file, int perSize)
{
    return WriteScope(file, TemplateScopeCurrent, perSize);
}
int WriteTemplateBoardPieces(FILE* file, int perSize)
{
    return WriteScope(file, TemplateScopeBoard, perSize);
}
int WriteTemplateMarkedPieces(FILE* file, int perSize)
{
    return WriteScope(file, TemplateScopeSelected, perSize);
}

// Appending rewrites the whole file: the old bytes are held in memory and written out again with
// the new entries behind them. `name` is used for a new library only.
int WriteTemplateLibrary(const std::string& path, int append, int scope, int perSize, const std::string& name)
{
    std::string old;
    if (append) {
        // The entries go in front of the final tag 0, with the library's own key and
        // widths (its walk leaves them in the template state).
        std::optional<std::string> bytes = platform::ReadWholeFile(path);
        // The last byte must be the end tag 0. It is taken off here and written again after the
        // new entries. A missing or empty file cannot be appended to.
        if (!bytes || bytes->empty() || bytes->back() != 0)
            return 0;
        old = std::move(*bytes);
        old.pop_back();
        FILE* in = std::fopen(path.c_str(), "rb");
        if (!in)
            return 0;
        // Walked for its side effect, the key and widths left in the template state, and to refuse
        // a library that does not read through.
        const int read =
            ReadTemplateFile(in, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, nullptr);
        std::fclose(in);
        if (!read)
            return 0;
    }
    platform::AtomicFile save(path);
    FILE* file = save.IsOpen() ? save.Stream() : nullptr;
    if (!file)
        return 0;
    const CCentimetreScope cm;
    // Puts the design's key and widths back on return, and leaves the library's in the template
    // state for later reads of its entries.
    const CTemplateStreamScope keep;
    CDesignStreamState& s = DesignStreamState();
    // The write flag is raised for this save alone and put back later, so that an earlier write
    // error does not fail it and its own outcome does not reach the design's saving.
    const int wasOk = s.DesignWriteOk;
    s.DesignWriteOk = 1;
    if (append) {
        const CTemplateState& t = TemplateState();
        // The old bytes are copied as they are, so the new entries must use the same key and
        // widths for one walk to read both.
        s.DesignKey = t.TemplateKey;
        s.DesignRealsAreDoubles = t.TemplateRealsAreDoubles;
        s.DesignIntsAreLong = t.TemplateIntsAreLong;
        // A short write is marked rather than returned at once, so that the write flag is still
        // put back below.
        if (std::fwrite(old.data(), 1, old.size(), file) != old.size())
            MarkDesignWriteError();
    } else {
        s.DesignKey = 0;
        ResetDesignModes();
        // The mode markers come first, so that a reader knows the widths before it meets the first
        // value.
        WriteDesignModeMarkers(file);
        WriteDesignByte(DesignTagDesignName, file);
        WriteDesignString(name.substr(0, NameChars), file);
        WriteDesignByte(DesignTagDesignValue, file);
        WriteDesignInt(DesignRecords().DesignValue, file);
        WriteDesignByte(DesignTagSizeName, file);
        WriteDesignString("", file);
        // Base size 0 agrees with the size index 0 written in the entries.
        WriteDesignByte(DesignTagBaseSize, file);
        WriteDesignInt(0, file);
    }
    // The number of entries is not looked at: a scope without pieces still gives a library, with
    // no new entries.
    WriteScope(file, scope, perSize);
    WriteDesignByte(DesignTagEnd, file);
    // Read before the caller's flag goes back, and after the end tag, so that an error in that
    // last byte counts too.
    const bool ok = s.DesignWriteOk != 0;
    s.DesignWriteOk = wasOk;
    if (!ok) {
        save.Discard();
        return 0;
    }
    return save.Commit() ? 1 : 0;
}

// `offsets` must be the index of this file as it now stands. The other entries are kept byte for
// byte, so their stored numbers do not close up.
int DeleteTemplateEntry(const std::string& path, const std::vector<int>& offsets, int count, int index)
{
    if (index < 0 || index >= count || static_cast<size_t>(index) >= offsets.size())
        return 0;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes || bytes->empty())
        return 0;
    const long e = static_cast<long>(bytes->size());
    // Cuts from the entry's tag byte to the next entry's. Offsets 120 and 300 drop bytes 119 to
    // 298. The last entry of a 500-byte file is cut up to byte 499, so the end tag stays.
    const long s = offsets[static_cast<size_t>(index)] - 1L;
    const long n = index + 1 < count && static_cast<size_t>(index + 1) < offsets.size()
                       ? offsets[static_cast<size_t>(index + 1)] - 1L
                       : e - 1;
    // Offsets that run backwards or reach beyond the file are refused and the file is left
    // untouched.
    if (s < 0 || n < s || n > e)
        return 0;
    std::string kept = bytes->substr(0, static_cast<size_t>(s));
    kept.append(*bytes, static_cast<size_t>(n), std::string::npos);
    return platform::WriteFileAtomically(path, kept) ? 1 : 0;
}

// The old unit is saved by the initializer before the body sets the new one, so nested scopes
// unwind in order.
CCentimetreScope::CCentimetreScope() : unit(LengthUnits().linear) { LengthUnits().linear = 2; }
CCentimetreScope::~CCentimetreScope() { LengthUnits().linear = unit; }

void UngradeTemplateNotches(Celement* piece)
{
    if (!piece)
        return;
    const int sizes = Design().SizeCount;
    // The attached objects are brought to the design's size count first, so that the copying below
    // finds a slot for each size.
    for (int i = 0; i < piece->GetPointCount(); ++i)
        if (CContourPoint* point = piece->GetPointAt(i))
            for (CAttachedObject* a = point->GetFirstAttached(); a; a = a->GetNextAttached())
                a->SyncSizeCount();
    for (Ccont* contour : piece->NotchContours())
        if (contour)
            UngradeContourNotches(*contour, sizes);
}

// Turns a one-size entry into a piece that is alike in all sizes of the current design. The order
// matters: positions and notch values are levelled before the notches are placed again.
void PrepareTemplatePiece(Celement& piece)
{
    std::vector<CPointPosition*> positions;
    piece.CollectPositions(positions, 0, 0);
    // With their grading cleared, the points keep their base position in the other sizes as well.
    for (CPointPosition* p : positions)
        if (p)
            p->ClearGrading();
    const int sizes = Design().SizeCount;
    for (Ccont* contour : piece.NotchContours())
        if (contour)
            UngradeContourNotches(*contour, sizes);
    // Comes after both levelling steps, so that the notches are placed on the ungraded contour.
    ReplacePieceNotches(piece, 0, 0);
    FixInternalContoursAfterRead(piece);
    // Comes last, when the contours and notches have had their changes.
    RebuildDartsAfterRead(piece);
}
