// Style streams: the top-level records of a design file, the pattern program's clipboard
// block or a marker file's style block, and what a successful read does with its pieces.
#include "laymor/markerfile/StyleReader.h"

#include "laymor/marker/InternalsSequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/placement/PieceBuffers.h"
#include "misc/Versions.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Entries follow their header until a byte of another tag, which is consumed.
template <class Header, class Entry>
bool SkipTaggedRun(std::FILE* file, int headerTag, Header header, int entryTag, Entry entry,
                   int otherEntryTag)
{
    // Reads sets of one header and its entries, one after another. The byte that ends a set's
    // entries is consumed, and the next byte must be a header tag for another set to begin. Data
    // that runs out ends the run too; ReadStyleStream then notices the missing end record.
    while (!AtMarkerEnd(file)) {
        if (ReadMarkerByte(file) != headerTag)
            return true;
        header();
        while (!AtMarkerEnd(file)) {
            const int t = ReadMarkerByte(file);
            // The third tag has no payload and is passed over without ending the set.
            if (t == entryTag)
                entry();
            else if (t != otherEntryTag)
                break;
        }
    }
    return true;
}

// Steps over the version list without keeping anything. An end tag closes the open version first
// and the list second: record, saved-by, end, end returns true at the second end. Data that runs
// out before that returns false.
bool SkipVersionHistory(std::FILE* file)
{
    bool inDetail = false;
    bool zeroEnds = false;
    while (!AtMarkerEnd(file)) {
        const int t = ReadMarkerByte(file);
        switch (t) {
        case VERSION_TAG_END:
            if (!inDetail || zeroEnds)
                return true;
            inDetail = false;
            break;
        case VERSION_TAG_RECORD: inDetail = true; break;
        case VERSION_TAG_AUTOSAVE:
        case VERSION_TAG_CONTAINED: break;
        case VERSION_TAG_SAVEDBY:
        case VERSION_TAG_COMMENTS: SkipMarkerString(file); break;
        case VERSION_TAG_DATE:
        case VERSION_TAG_POS:
        case VERSION_TAG_POSEND: ReadMarkerLong(file); break;
        default:
            switch (OnUnknownMarkerTag()) {
            case UnknownTag::Fail: return false;
            // After such an unknown tag the nesting is no longer relied on: the next end tag
            // closes the list even inside a version.
            case UnknownTag::EndBlock: zeroEnds = true; break;
            case UnknownTag::Skip: break;
            }
            break;
        }
    }
    return false;
}

// Jumps to a position stored in the stream, forward and within the remaining data only. With the
// stream at 100 and 50 bytes left, 100 to 150 are accepted while 99 and 151 fail. Refusing
// backward jumps keeps a damaged file from being read in circles.
bool SeekToAbsolute(std::FILE* file)
{
    const std::int32_t p = ReadMarkerLong(file);
    const long here = TellMarker(file);
    if (p < here || p - here > MarkerBytesLeft(file))
        return false;
    return SeekMarker(file, p, SEEK_SET) == 0;
}

// Symmetry about the vertical (bit 0) and horizontal (bit 1) centre lines of the box.
int SymmetryBits(const PieceRecord* record)
{
    // The allowance grows with the flattening tolerance, as flattened curves may differ by that
    // much between the two halves: a tolerance of 0.1 gives 0.501.
    return GetSymmetryAxes(record, 5.0 * Marker().FlatteningTolerance + kTolerance);
}

void CopyHolesFrom(PieceRecord* target, const PieceRecord* source)
{
    FreeHoles(target);
    // A source without holes leaves the target without holes as well.
    if (!HasEntries(source->holes))
        return;
    // Deep copies of the source's holes: the duplication replaces the block it finds
    // (the source's, left as it is).
    target->holes = source->holes;
    // For this moment both records point at one block. The duplication has to follow directly,
    // before either record's holes are freed.
    target->holeCount = source->holeCount;
    DuplicatePieceHoles(target, 0);
}

}  // namespace

namespace {

std::string& StyleProblemText()
{
    static std::string text;
    return text;
}

}  // namespace
VELMORA_STATE_STRUCT(Document, StyleProblemText);

// The values shared by the steps of one style read, among them the hole table that links hole
// records to their pieces. ReadStyleStream resets them at its start, so they do not carry over and
// two reads cannot be nested.
StyleReadValues& StyleRead()
{
    static StyleReadValues values;
    return values;
}

// The seam choice from the settings file; both contours are kept when the entry is missing.
int DefaultSeamChoice() { return platform::GetProfileInt("velmora.ini", "Finder", "Seam", SeamBoth); }

// Completes a piece after the whole stream has been read. It cannot run earlier, because the holes
// and the net outline of a piece may come as records of their own after it.
void FinishReadPiece(PieceRecord* piece, int mode)
{
    if (piece == nullptr)
        return;
    PieceRecord* net = piece->netOutline;
    if (net != nullptr) {
        // The piece and its net outline should have the same holes, so the one with fewer gets
        // copies: 3 on the piece and 1 on the net outline replaces the latter's. The net outline
        // is also the source when the piece announces more but has no entries.
        if (net->holeCount != piece->holeCount) {
            if (piece->holeCount > net->holeCount && HasEntries(piece->holes))
                CopyHolesFrom(net, piece);
            else
                CopyHolesFrom(piece, net);
        }
        // The net outline's own nodes are freed unless it already shares the piece's. After the
        // assignment below both heads lead to the same nodes, which must be freed once.
        if (net->cutChain.next != piece->cutChain.next)
            FreeCutChain(&net->cutChain);
        net->cutChain = piece->cutChain;
    } else {
        // 100 is the code for a piece without a net outline, and it passes the test for buffering
        // below.
        piece->bufferCode = 100;
    }
    if (!piece->isBlock && !IsComposite(piece) && piece->bufferCode <= 100 &&
        std::fabs(piece->bufferSize) > kTolerance) {
        // Outside mode 1 the code is turned negative to mark a buffer still to be made: 100
        // becomes -200, while -150 stays -150.
        const int code = piece->bufferCode;
        if (mode == 1) {
            const double size = piece->bufferSize;
            // The size is cleared before the call and handed over as an argument, so BufferPiece
            // starts from a piece without a buffer.
            piece->bufferSize = 0.0;
            BufferPiece(piece, size, 200, -1, -1, 0);
        } else {
            // Left for the commands that place pieces.
            piece->bufferCode = std::abs(code) > 100 ? -std::abs(code) : -200;
        }
    }
    // On a fresh read -9999 stands for no quantity and becomes 0; mode 0 keeps it.
    if (mode != 0 && piece->quantity == -9999)
        piece->quantity = 0;
    // Blocks carry neither buffer nor holes. Done after the hole exchange above, so holes copied
    // from the net outline go too.
    if (piece->isBlock) {
        piece->bufferSize = 0.0;
        piece->bufferCode = 100;
        FreeHoles(piece);
    }
    TrimNumberText(piece->name, 1);
    TrimNumberText(piece->code, 1);
    TrimNumberText(piece->material, 0);
    const double version = MarkerFile().MarkerFileVersion;
    if (mode != 0 || version < 4.999) {
        const auto real = [](const char* key, double fallback) {
            const std::string text =
                platform::GetProfileString("velmora.ini", kMarkerSettingsSection, key, "");
            // A missing or empty setting gives the fallback. Text that is not a number gives 0, as
            // atof does.
            return text.empty() ? fallback : std::atof(text.c_str());
        };
        ClampTextHeights(piece, real("MinSpecText", 0.3), real("MaxSpecText", 3.0));
    }
    if (version < 4.545)
        SequenceInternalsForCutting(piece);
    if (mode != 0 && version < 4.695) {
        // The net outline is measured where there is one, and both records get the same result: 1
        // for the vertical line, 2 for the horizontal, 3 for both.
        const int bits = SymmetryBits(net != nullptr ? net : piece);
        piece->foldAllowance = bits;
        if (net != nullptr)
            net->foldAllowance = bits;
    }
    // Counted last, since the buffer step above can change the piece.
    piece->offOutlineNotchCount = CountProtrudingNotches(piece);
}

// Takes back the pieces and styles added since the given counts, from the last to the first.
// Through FreeReadRecord the hole table loses its pointers to them. Style entries are only cut off
// by the count, not cleared.
void DropStyleRead(int piecesBefore, int stylesBefore)
{
    MarkerState& m = Marker();
    for (int i = m.Pieces.count - 1; i >= piecesBefore; --i)
        FreeReadRecord(m.Pieces.handles[static_cast<std::size_t>(i)]);
    m.Pieces.count = std::min(m.Pieces.count, piecesBefore);
    m.Styles.count = std::min(m.Styles.count, stylesBefore);
}

// Reads one style up to its end record. The pieces stay in the tables only if the whole stream was
// good: on failure the lists return to their earlier lengths and 0 is returned. The pieces are
// finished in a second pass after the end record.
int ReadStyleStream(std::FILE* file, int mode, int styleBase, int matchBase, int seamChoice)
{
    MarkerState& m = Marker();
    const int piecesBefore = m.Pieces.count;
    const int removedBefore = m.RemovedPieces.count;
    const int stylesBefore = m.Styles.count;
    // Stripes in the stream are taken only on a fresh read, and only when the marker has no pieces
    // or no stripe step of its own. A marker with pieces and an xStep of 5 keeps its stripes.
    const bool takeStripes =
        mode != 0 && !(m.Pieces.count > 0 && (m.Stripes.xStep > kTolerance || m.Stripes.yStep > kTolerance));
    StyleReadValues& s = StyleRead();
    s = StyleReadValues{};
    s.mayTakeMaterialFile = m.Pieces.count == 0 || MarkerFile().MaterialFile.empty();
    // The style is built in the entry just past the counted ones, the same index
    // ReadStylePieceRecord gives to pieces without a style. With a full table the last entry is
    // used. Its old contents are cleared because an earlier read may have left some.
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(std::min(m.Styles.count, kMaxStyles - 1))];
    style.name[0] = '\0';
    style.materialName[0] = '\0';
    style.orderNumber = 0;
    style.sizeCount = 0;
    int sizes = 0;
    double steps[2] = {}, angles[2] = {};
    bool ok = true;
    bool ended = false;
    for (bool end = false; ok && !end && !AtMarkerEnd(file);) {
        const int tag = ReadMarkerByte(file);
        switch (tag) {
        case DesignTagEnd: end = true; break;
        case DesignTagDesignName: ReadMarkerString(file, style.name, 32); break;
        case DesignTagDesignValue:
        case DesignTagBaseSize:
        case DesignTagCurrentPiece:
        case StyleTagIgnoredInt: ReadMarkerInt(file); break;
        case DesignTagSizeName:
            // Names beyond the limit, and those read in mode 0, are still consumed so that the
            // next tag is found.
            if (mode != 0 && sizes < kMaxSizesPerStyle) {
                SizeEntry& size = style.sizes[static_cast<std::size_t>(sizes++)];
                size = SizeEntry{};
                ReadMarkerString(file, size.name, 16);
            } else {
                SkipMarkerString(file);
            }
            break;
        case DesignTagPiece:
            ok = ReadStylePieceRecord(file, mode, styleBase, matchBase, 0, seamChoice, 0) != 0;
            break;
        case DesignTagRuleLibrary:
        case DesignTagMaterialPicture: SkipMarkerString(file); break;
        // The number is put into the material name as text; a material name record that follows
        // overwrites it.
        case DesignTagIgnoredInt: SetField(style.materialName, std::to_string(ReadMarkerInt(file))); break;
        case DesignTagDrawGrid:
        case DesignTagMaterialPlacementA:
        case DesignTagMaterialPlacementB:
            ReadMarkerReal(file, -1);
            ReadMarkerReal(file, -1);
            break;
        case TagStyleKey: ok = ReadMarkerKeyRecord(file); break;
        case TagSync: ok = SyncMarkerStream(file, TagSync); break;
        case DesignTagFirstSection:
        case DesignTagObjectIds: ReadMarkerLong(file); break;
        case DesignTagGuides: {
            const std::int32_t n = ReadMarkerInt(file);
            // Refuses a count that cannot fit, reckoned at 4 bytes per guide: with 100 bytes left,
            // 25 passes and 26 fails. The product is taken in 64 bits so a large count cannot
            // overflow.
            if (n < 0 || static_cast<long long>(n) * 4 > MarkerBytesLeft(file)) {
                ok = false;
                break;
            }
            for (std::int32_t i = 0; i < n && !AtMarkerEnd(file); ++i) {
                ReadMarkerInt(file);
                for (int k = 0; k < 3; ++k)
                    ReadMarkerReal(file, -1);
            }
            break;
        }
        case DesignTagMaterialsFile: {
            char path[260] = {};
            ReadMarkerString(file, path, 260);
            // The first path is taken if the marker had no pieces or no material file yet.
            // Clearing the flag makes later paths in the stream be read and ignored.
            if (s.mayTakeMaterialFile) {
                MarkerFile().MaterialFile = path;
                s.mayTakeMaterialFile = false;
            }
            break;
        }
        case DesignTagVersionList: ok = SkipVersionHistory(file); break;
        case DesignTagVersionData:
        case DesignTagSecondSection: ok = SeekToAbsolute(file); break;
        case DesignTagDimensions:
        case DesignTagStitches:
        case DesignTagImages: SkipMarkerBytes(file); break;
        case DesignTagEqualSegments:
            SkipTaggedRun(
                file, EqualSegmentsTagSet,
                [&] {
                    ReadMarkerByte(file);
                    SkipMarkerString(file);
                },
                EqualSegmentsTagMember,
                [&] {
                    for (int k = 0; k < 4; ++k)
                        ReadMarkerLong(file);
                    for (int k = 0; k < 3; ++k)
                        ReadMarkerInt(file);
                },
                EqualSegmentsTagAnchor);
            break;
        case EqualSegmentsTagAnchor:
        case DesignTagLinkEnd: break;
        case StyleTagMaterialName: ReadMarkerString(file, style.materialName, 32); break;
        case DesignTagLinkedPiece:
            ok = ReadStylePieceRecord(file, mode, styleBase, matchBase, 1, seamChoice, 0) != 0;
            break;
        case DesignTagSnapSpacing:
            // Steps and angles wait in local arrays, so a stream that fails later leaves the
            // marker's stripes alone.
            steps[0] = ReadMarkerReal(file, -1);
            steps[1] = ReadMarkerReal(file, -1);
            break;
        case DesignTagSnapAngles:
            angles[0] = ReadMarkerReal(file, -1);
            angles[1] = ReadMarkerReal(file, -1);
            break;
        case StyleTagOrderNumber: style.orderNumber = ReadMarkerInt(file); break;
        case StyleTagIgnoredReal:
        case DesignTagObjectStreamVersion: ReadMarkerReal(file, -1); break;
        case DesignTagView:
            for (int k = 0; k < 8; ++k) {
                const double v = ReadMarkerReal(file, -1);
                // Eight numbers are consumed and the first four are kept as the frame.
                if (k < 4)
                    s.frame[k] = v;
            }
            s.framePresent = 1;
            break;
        case DesignTagEqualPoints:
            SkipTaggedRun(
                file, EqualPointsTagSet,
                [&] {
                    SkipMarkerString(file);
                    ReadMarkerLong(file);
                    ReadMarkerInt(file);
                },
                EqualPointsTagMember,
                [&] {
                    ReadMarkerByte(file);
                    ReadMarkerLong(file);
                    ReadMarkerLong(file);
                },
                -1);
            break;
        case StyleTagRemovedPiece:
            ok = ReadStylePieceRecord(file, mode, styleBase, matchBase, 0, seamChoice, 1) != 0;
            break;
        case StyleTagRemovedLinkedPiece:
            ok = ReadStylePieceRecord(file, mode, styleBase, matchBase, 1, seamChoice, 1) != 0;
            break;
        // These four tags change how the numbers after them are decoded, so they have to be obeyed
        // where they stand.
        case TagDoubleReals: MarkerStream().doubleReals = true; break;
        case TagFloatReals: MarkerStream().doubleReals = false; break;
        case TagWideInts: MarkerStream().wideInts = true; break;
        case TagShortInts: MarkerStream().wideInts = false; break;
        case DesignTagInlineDimensions: ok = SkipObjectStreamRecord(file); break;
        case TagBlob: ok = SkipMarkerBlob(file, TagBlobEnd); break;
        default:
            ok = UnknownMarkerTagGoesOn(end);
            if (!ok)
                NoteMarkerDamage(file, "a record of no known kind", 1);
            break;
        }
        // `end` lives only within the loop. The copy tells a stream that reached its end record
        // from one that simply ran out.
        ended = end;
    }
    if (ok && !ended)
        NoteMarkerDamage(file, "the style ends before its end record");
    if (!ok || MarkerReadDamaged()) {
        // Removed pieces are taken back here, since DropStyleRead covers only the piece and style
        // tables.
        for (int i = m.RemovedPieces.count - 1; i >= removedBefore; --i)
            FreeReadRecord(m.RemovedPieces.handles[static_cast<std::size_t>(i)]);
        m.RemovedPieces.count = removedBefore;
        DropStyleRead(piecesBefore, stylesBefore);
        s.holeTable = {};
        return 0;
    }
    if (takeStripes && (steps[0] > kTolerance || steps[1] > kTolerance)) {
        m.Stripes = StripeValues{steps[0], 0.0, angles[0], steps[1], 0.0, angles[1]};
        ValidateMarkerSettings(0);
    }
    // The size count is set only now, after a good read; until then the entry shows 0 sizes.
    if (mode != 0)
        style.sizeCount = sizes;
    std::vector<std::string> materials;
    for (int i = piecesBefore; i < m.Pieces.count; ++i) {
        PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        // Finishing trims the material name, so the comparison below works on trimmed names and
        // lists each material once.
        FinishReadPiece(piece, mode);
        if (piece != nullptr &&
            std::find(materials.begin(), materials.end(), piece->material) == materials.end())
            materials.emplace_back(piece->material);
    }
    // An unset hook has to be tested first, because calling an empty std::function throws.
    if (StyleHooks().RecordMaterialNames)
        StyleHooks().RecordMaterialNames(materials);
    // The entries point into blocks owned by the pieces, which may be freed once the read is over.
    s.holeTable = {};
    return 1;
}

int ReadStyleFromStream(std::FILE* file, int seamChoice, int applyBuffers)
{
    BeginMarkerRead();
    // -1 lies below the version limits tested in this reading code, so the steps for old data
    // apply unless the stream itself sets a version.
    MarkerFile().MarkerFileVersion = -1.0;
    int matchBase = 0;
    const int wasLocked = LockAllPieces();
    // The highest match group in use is passed on as the base for the new pieces: groups 2 and 7
    // give 7, an empty marker 0.
    for (int i = 0; i < Marker().Pieces.count; ++i)
        if (const PieceRecord* p = LockedPiece(i))
            matchBase = std::max(matchBase, static_cast<int>(p->matchGroup));
    // Pieces that were already locked on entry stay locked.
    if (!wasLocked)
        UnlockAllPieces();
    // Done before the read, because the stream can bring removed pieces of its own.
    PurgeRemovedPieces(0);
    // Both modes count as a fresh read. In FinishReadPiece they differ only in whether buffers are
    // made at once (1) or left pending (-1).
    return ReadStyleStream(file, applyBuffers ? 1 : -1, 0, matchBase, seamChoice);
}

// Reads a style from a file, or from the clipboard when that source is active; `path` is then
// ignored and `file` stays null. Returns 1 on success. After 0, LastStyleReadProblem gives the
// reason, which is empty if the clipboard had no data.
int ReadStyleFile(const char* path, int seamChoice, int applyBuffers)
{
    StyleProblemText().clear();
    const ClipboardSource& clip = MarkerStream().clipboard;
    std::FILE* file = nullptr;
    if (clip.active) {
        if (!clip.hasData)
            return 0;
    } else {
        std::string problem;
        if (path == nullptr || (file = OpenMarkerInputFile(path, problem)) == nullptr) {
            StyleProblemText() = path == nullptr ? "no file" : problem;
            return 0;
        }
    }
    // Kept because the check for trailing data can still reject a style that was read without
    // failure and then has to take its pieces back.
    const int piecesBefore = Marker().Pieces.count;
    const int stylesBefore = Marker().Styles.count;
    int ok = ReadStyleFromStream(file, seamChoice, applyBuffers);
    // The design writer closes its last section with an end byte of its own: anything more
    // after the end record is damage (a file cut at a section's end reads as a smaller style).
    if (ok && file != nullptr) {
        const long left = MarkerBytesLeft(file);
        // One remaining zero byte is accepted. One byte of another value, or two and more, make
        // the read fail.
        if (left > 1 || (left == 1 && ReadMarkerByte(file) != 0)) {
            NoteMarkerDamage(file, "data after the end record", left == 1 ? 1 : 0);
            DropStyleRead(piecesBefore, stylesBefore);
            ok = 0;
        }
    }
    if (!ok)
        StyleProblemText() = MarkerReadDamaged() ? MarkerDamageText() : "the file cannot be read as a design";
    if (file != nullptr)
        std::fclose(file);
    // The undo steps go only after a successful read; a failed one leaves them in place.
    if (ok)
        ClearUndoStack();
    return ok;
}

// The text is cleared when ReadStyleFile starts, so it describes the latest call and is empty
// after a success. The reference is to the shared string itself, so copy it to keep it past the
// next read.
const std::string& LastStyleReadProblem() { return StyleProblemText(); }

VELMORA_STATE_STRUCT(Document, StyleRead);

}  // namespace laymor
