// The design file: top-level records, the reader's loop, the writer's order, opening with
// the lock and saving.
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/HeldDesignFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "import/designtags/DesignTags.h"
#include "misc/Versions.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/InlineObjects.h"
#include "patrona/designfile/KeptNotchPlaces.h"
#include "patrona/designfile/DesignSummary.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/WriteBehindFile.h"
#include "patrona/geomops/IdRenumber.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/types.h"
#include "platform/StateReset.h"

namespace {

constexpr int SizeNameChars = 15;
constexpr int FileNameChars = 258;
constexpr double NewObjectStreamVersion = 1.3;

struct CHeldFile {
    FILE* file = nullptr;
    std::string path;
    int readOnly = 0;
};
CHeldFile& Held()
{
    static CHeldFile held;
    return held;
}
// What the last read and the write under way leave to be asked, fresh again on the
// program's reset.
struct CDesignFileFields {
    int useFirstSections = 0;
    std::string pathBeingWritten;  // named in the text summary
    long lastErrorPosition = -1;
    bool lastErrorAtReal = false;  // the read failed at a damaged real
    double lastDamagedReal = 0.0;
    DesignOpenProblem lastOpenProblem = DesignOpenProblem::None;
};
CDesignFileFields& DesignFileFields()
{
    static CDesignFileFields fields;
    return fields;
}
VELMORA_STATE_STRUCT(Drawing, DesignFileFields);

std::string Cut(std::string text, size_t n)
{
    if (text.size() > n)
        text.resize(n);
    return text;
}

int MessageBox(const std::string& text, int flags)
{
    return CallHook(ModelHooks().AppMessageBox, 0, text, flags);
}

// The text of a string with the path put in for its %s.
std::string WithPath(int id, const char* fallback, const std::string& path)
{
    std::string text = LoadResText(id, fallback);
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// ---- locking ----------------------------------------------------------------------------

// A write lock on the whole file; false when another process holds a lock on it. The lock
// belongs to the stream's open file, not to the process: a process lock went as soon as
// any other descriptor of the file was closed in the program (a file box showing the
// design's picture, a look at its sizes), and another program could then open the design
// for writing. A system without such locks takes the process lock.
bool LockWhole(FILE* file, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (fcntl(fileno(file), F_OFD_SETLK, &lock) == 0)
        return true;
    return errno == EINVAL && fcntl(fileno(file), F_SETLK, &lock) == 0;
}

// Whether another process holds a lock on the file at the path (the caller has made sure
// it is not the file this one holds).
bool LockedByOther(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int asked = fcntl(fd, F_OFD_GETLK, &lock);
    if (asked != 0 && errno == EINVAL) {
        lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        asked = fcntl(fd, F_GETLK, &lock);
    }
    const bool locked = asked == 0 && lock.l_type != F_UNLCK && lock.l_pid != getpid();
    ::close(fd);
    return locked;
}

// Whether the path names the file the stream has open (however the path is spelled).
bool SameFile(FILE* file, const std::string& path)
{
    struct stat held {
    }, named{};
    return file && ::fstat(fileno(file), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

DesignOpenProblem ProblemOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return DesignOpenProblem::Missing;
    case EACCES:
    case EPERM: return DesignOpenProblem::NoPermission;
    case EISDIR: return DesignOpenProblem::Folder;
    default: return DesignOpenProblem::Unreadable;
    }
}

DesignOpenProblem ProblemOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return DesignOpenProblem::Folder;
    return S_ISREG(mode) ? DesignOpenProblem::None : DesignOpenProblem::NotRegular;
}

// A stream on a regular file (read only, or read and write), or null with the problem.
// The open does not block on what is no file (a pipe opened for reading waits for a
// writer); the descriptor blocks again once it is known to be a file.
FILE* OpenRegularFile(const std::string& path, bool forWriting, DesignOpenProblem& problem,
                      int* error = nullptr)
{
    const int fd = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        problem = ProblemOfError(errno);
        return nullptr;
    }
    struct stat st {};
    problem = fstat(fd, &st) == 0 ? ProblemOfMode(st.st_mode) : DesignOpenProblem::Unreadable;
    FILE* file = nullptr;
    if (problem == DesignOpenProblem::None && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file = fdopen(fd, forWriting ? "r+b" : "rb");
    if (!file) {
        if (problem == DesignOpenProblem::None)
            problem = DesignOpenProblem::Unreadable;
        ::close(fd);
    }
    return file;
}

enum class OpenResult { Ok, Denied, InUse, Failed };

// Opens for reading and updating with writing denied to others.
OpenResult OpenLocked(const std::string& path, FILE*& file, DesignOpenProblem* why = nullptr)
{
    DesignOpenProblem problem = DesignOpenProblem::None;
    int error = 0;
    // A file marked read-only is only read, even by a process that could write it.
    if (!platform::FileWritable(path)) {
        file = nullptr;
        if (why)
            *why = problem;
        return OpenResult::Denied;
    }
    file = OpenRegularFile(path, true, problem, &error);
    if (why)
        *why = problem;
    if (!file)
        return error == EACCES || error == EROFS || error == EPERM ? OpenResult::Denied : OpenResult::Failed;
    if (!LockWhole(file, F_WRLCK)) {
        std::fclose(file);
        file = nullptr;
        return OpenResult::InUse;
    }
    return OpenResult::Ok;
}

// ---- small readers ----------------------------------------------------------------------

bool ReadBlockBytes(FILE* file, std::vector<unsigned char>& bytes)
{
    const int count = ReadDesignLong(file);
    if (count < 0 || count > DesignRemaining(file))
        return false;
    bytes.resize(static_cast<size_t>(count));
    for (auto& b : bytes)
        b = static_cast<unsigned char>(ReadDesignByte(file));
    return true;
}

void WriteBlockBytes(int tag, const std::vector<unsigned char>& bytes, FILE* file)
{
    WriteDesignByte(tag, file);
    WriteDesignBlock(bytes.data(), file, static_cast<int>(bytes.size()));
}

// Reads bytes up to a target offset (a stored end offset); false when it lies before
// the current position or past the data.
bool SeekToOffset(FILE* file, long target)
{
    const long here = TellDesign(file);
    if (target < here || target - here > DesignRemaining(file))
        return false;
    return SeekDesign(file, target, 0) == 0;
}

// ---- the reader -------------------------------------------------------------------------

// Whether a file holds nothing after the end record read last but the closing end byte
// (the writer ends the second piece section with an end byte of its own, which the
// reader takes for the end).
bool EndsHere(FILE* file)
{
    const long remaining = DesignRemaining(file);
    if (remaining == LONG_MAX)
        return true;  // not seekable: nothing to compare with
    if (remaining == 0)
        return true;
    return remaining == 1 && ReadDesignByte(file) == DesignTagEnd;
}

class CDesignReader {
public:
    explicit CDesignReader(FILE* f) : file(f) {}
    int Run();

private:
    bool Record(int tag);
    bool SizeName();
    bool SecondSizeName();
    bool Piece(int tag);
    bool LinkLastPieces();
    bool Guides();
    bool ReadReals(double* values, int n, bool keep);
    void FixUp();

    FILE* file;
    CDesignContext& d = Design();
    CDesignRecords& r = DesignRecords();
    bool merging = false;
    bool error = false;
    bool skippedFirstSection = false;
    int firstPiece = 0;  // index of the first piece this read added
    int sizeNamesRead = 0;
    int secondNamesRead = 0;
    int sizeCountBefore = 1;
    int baseBefore = 0;
    int fileBase = 0;
    int fileSecondBase = 0;
    int fileSecondCount = 0;
    int idCounterBefore = 0;
    bool baseSeen = false;
    long sectionEnd = -1;       // the furthest end that a section read through declared
    long firstSectionEnd = -1;  // the end of the first section while it is read
    CSizeRecords sizeRecords;
    CLinkedData linkedData;  // the last pieces of kinds 0 and 1 that other writers' records named
};

bool CDesignReader::ReadReals(double* values, int n, bool keep)
{
    double scratch[8];
    for (int i = 0; i < n; ++i)
        (keep ? values : scratch)[i] = ReadDesignReal(file);
    return true;
}

bool CDesignReader::SizeName()
{
    const int n = sizeNamesRead++;
    std::string name = ReadDesignString(file, SizeNameChars);
    if (n >= MaxSizeCount)
        return false;  // the size table has no room for it
    if (merging && n < sizeCountBefore)
        return true;
    if (name.empty())
        name = Cut(LoadResText(FirstSizeNameStringId, "1"), SizeNameChars);
    d.SizeTable[n].SetName(name.c_str());
    d.SizeTable[n].enabled = 1;
    if (n >= d.SizeCount) {
        // Pieces read so far get the new size (when merging, the document's pieces too).
        const int added = n + 1 - d.SizeCount;
        for (int i = merging ? 0 : firstPiece; i < d.PieceArray->GetSize(); ++i)
            if (Celement* piece = d.PieceArray->GetAt(i)) {
                piece->AppendSizes(added);
                if (Celement* linked = piece->GetLinkedPiece())
                    linked->AppendSizes(added);
            }
        d.SizeCount = n + 1;
    }
    return true;
}

bool CDesignReader::SecondSizeName()
{
    const int m = secondNamesRead++;
    const std::string name = ReadDesignString(file, SizeNameChars);
    const int value = ReadDesignLong(file);
    if (m >= MaxSizeCount)
        return false;
    if (merging)
        return true;
    d.SecondSizeTable[m].SetName(name.c_str());
    d.SecondSizeTable[m].enabled = 1;
    d.SecondSizeTable[m].value = value;
    return true;
}

bool CDesignReader::Piece(int tag)
{
    CPieceArray& pieces = *d.PieceArray;
    Celement* piece = nullptr;
    int index = -1;
    int sizeIndex = -1;
    const int secondSection = skippedFirstSection ? 1 : 0;
    const bool inFirstSection = firstSectionEnd >= 0 && TellDesign(file) < firstSectionEnd;
    // A merged file may have fewer sizes than the document: its pieces are read with its
    // own count and given the document's further sizes afterwards.
    const int documentSizes = d.SizeCount;
    const int fileSizes = merging && sizeNamesRead > 0
                              ? std::min(documentSizes, std::max(sizeNamesRead, fileBase + 1))
                              : documentSizes;
    d.SizeCount = fileSizes;
    // A linked piece follows its owner, read just before.
    const int last = pieces.GetCount(1) - 1;
    Celement* companion = tag == DesignTagLinkedPiece && last >= firstPiece ? pieces.GetAt(last) : nullptr;
    const int read =
        ReadPieceRecords(file, firstPiece, piece, index, sizeIndex, secondSection, &linkedData, companion);
    d.SizeCount = documentSizes;
    if (!read)
        return false;
    // The first section holds one record per piece and size, each naming both: one that
    // names neither is damaged, and added as a piece of its own it would make one up.
    if (inFirstSection && piece && (index < 0 || sizeIndex < 0)) {
        delete piece;
        return false;
    }
    if (!piece)
        return true;  // outline data added to an earlier piece
    std::unique_ptr<Celement> owned(piece);
    // The piece stands for its kind from now on (a further size of it changes nothing).
    const int kind = linkedData.reportedKind;
    auto remember = [&](Celement* placed) {
        if (kind == 0 || kind == 1)
            linkedData.lastOfKind[kind] = placed;
    };
    if (fileSizes < documentSizes) {
        owned->AppendSizes(documentSizes - fileSizes);
        if (Celement* linked = owned->GetLinkedPiece())
            linked->AppendSizes(documentSizes - fileSizes);
    }
    if (index >= 0 && sizeIndex >= 0 && !secondSection) {
        // One record per size: the first becomes the piece, the others its sizes. A
        // linked record of the same index keeps records of its own.
        const int key = tag == DesignTagLinkedPiece ? -2 - index : index;
        // A second record of a size, or a piece index out of the writer's order (0, 1,
        // 2, ... in each set, after the pieces the document held), is a damaged record:
        // merged or added it would change a piece or make one up without a word.
        if (const auto it = sizeRecords.pieces.find(key); it != sizeRecords.pieces.end()) {
            if (it->second.sizes.count(sizeIndex) != 0)
                return false;
        } else if (key >= 0 &&
                   key != firstPiece + static_cast<int>(std::distance(sizeRecords.pieces.lower_bound(0),
                                                                      sizeRecords.pieces.end()))) {
            return false;
        }
        if (MergeSizeRecord(sizeRecords, *owned, key, sizeIndex)) {
            if (ImportReadMode() == 2)
                KeepWholeSizeRecord(sizeRecords, std::move(owned), key, sizeIndex);
            return true;
        }
        Celement* placed = owned.release();
        pieces.AddPiece(placed);
        NoteSizeRecordPiece(sizeRecords, *placed, key, sizeIndex);
        remember(placed);
        return true;
    }
    remember(owned.get());
    pieces.AddPiece(owned.release());
    return true;
}

bool CDesignReader::LinkLastPieces()
{
    CPieceArray& pieces = *d.PieceArray;
    const int last = pieces.GetCount(1) - 1;
    if (last - 1 < firstPiece)
        return true;  // needs two pieces of this read
    // A chain holds one linked piece: a piece that already heads a chain cannot join
    // another (its own linked piece would be cut loose), nor can a chain take a second.
    if (pieces.GetAt(last)->GetLinkedPiece() || pieces.GetAt(last - 1)->GetLinkedPiece())
        return false;
    Celement* linked = pieces.RemoveAt(last);
    Celement* owner = pieces.GetAt(last - 1);
    // A pair saved while its cut line was the piece was written net line first, that
    // record marked with the negative seam side: the cut line is the piece again and the
    // net line hangs on it, each with the side its widths give (taken as written, the net
    // line came back with the cut line's side, and exports and plots cut it as the cut line).
    const bool exchanged = owner->GetSeamSide() < 0 && linked->GetSeamSide() == 0;
    if (exchanged) {
        pieces.ElementAt(last - 1) = linked;
        std::swap(owner, linked);
    }
    while (Cspecial_list* special = linked->GetFirstSpecial())
        linked->DeleteSpecial(special, 0);
    owner->LinkPiece(linked);
    linked->SetSeamPiece(1);
    if (exchanged) {
        owner->SetSeamPiece(0);
        owner->NormalizeSeamSide();
    }
    return true;
}

bool CDesignReader::Guides()
{
    const int count = ReadDesignInt(file);
    // Each guide takes at least an Int and three 4-byte reals.
    if (count < 0 || static_cast<long>(count) * 14 > DesignRemaining(file))
        return false;
    std::vector<CBoardGuide> guides(static_cast<size_t>(count));
    for (CBoardGuide& g : guides) {
        g.kind = ReadDesignInt(file);
        g.angle = ReadDesignReal(file);
        g.point.x = ReadDesignReal(file);
        g.point.y = ReadDesignReal(file);
    }
    if (merging)
        return true;
    // A file's guides join those the board has, numbered on from them.
    for (CBoardGuide& g : guides) {
        g.index = static_cast<int>(r.Guides.size());
        r.Guides.push_back(g);
    }
    CallHook(DesignStateHooks().GuidesRead);
    return true;
}

bool CDesignReader::Record(int tag)
{
    switch (tag) {
    case DesignTagDesignName: {
        std::string name = ReadDesignString(file, DesignNameChars);
        if (!merging || r.DesignName.empty())
            r.DesignName = std::move(name);
        return true;
    }
    case DesignTagDesignValue: {
        const int v = ReadDesignInt(file);
        if (!merging)
            r.DesignValue = v;
        return true;
    }
    case DesignTagSizeName: return SizeName();
    case DesignTagPiece:
    case DesignTagLinkedPiece: return Piece(tag);
    case DesignTagLinkEnd: return LinkLastPieces();
    case DesignTagBaseSize: {
        const int v = ReadDesignInt(file);
        baseSeen = true;
        if (merging) {
            fileBase = v >= 0 && v < MaxSizeCount ? v : 0;
            d.SizeCount = std::max(d.SizeCount, fileBase + 1);
        } else {
            d.BaseSizeIndex = v >= 0 && v < sizeNamesRead ? v : 0;
            fileBase = d.BaseSizeIndex;
        }
        return true;
    }
    case DesignTagRuleLibrary: {
        std::string name = ReadDesignString(file, RuleLibraryChars);
        if (!merging)
            r.DesignRuleLibrary = std::move(name);
        return true;
    }
    case DesignTagIgnoredInt: ReadDesignInt(file); return true;
    case DesignTagDrawGrid: {
        double v[2];
        ReadReals(v, 2, true);
        if (!merging) {
            r.DrawGridX = v[0];
            r.DrawGridY = v[1];
            r.DrawGridOn = v[0] > 0.0 && v[1] > 0.0;
        }
        return true;
    }
    case DesignTagMaterialPicture: {
        const std::string name = ReadDesignString(file, FileNameChars);
        if (!merging) {
            CCurrentMaterial* m = GetCurrentMaterial();
            std::snprintf(m->pictureFile, sizeof m->pictureFile, "%s", name.c_str());
        }
        return true;
    }
    case DesignTagKey: DesignStreamState().DesignKey = ReadDesignKeyRecord(file); return true;
    case DesignTagSummary: return SkipTextSummaryBlock(file, tag) != 0;
    case DesignTagSecondSetMode: {
        const int v = ReadDesignInt(file);
        if (!merging)
            d.CurrentSizeSet = v == 1 ? 1 : 0;
        return true;
    }
    case DesignTagFirstSetName:
    case DesignTagSecondSetName: {
        std::string name = ReadDesignString(file, SizeSetNameChars);
        if (!merging)
            d.SizeSetNames[tag == DesignTagFirstSetName ? 0 : 1] = std::move(name);
        return true;
    }
    case DesignTagSecondBase: {
        const int v = ReadDesignInt(file);
        if (merging) {
            fileSecondBase = v >= 0 && v < fileSecondCount ? v : 0;
        } else {
            d.SecondSetBaseIndex = v >= 0 && v < secondNamesRead ? v : 0;
            fileSecondBase = d.SecondSetBaseIndex;
        }
        return true;
    }
    case DesignTagSecondRuleLibrary: {
        std::string name = ReadDesignString(file, RuleLibraryChars);
        if (!merging)
            r.SecondRuleLibrary = std::move(name);
        return true;
    }
    case DesignTagSecondEnabled: {
        const int v = ReadDesignInt(file);
        if (!merging)
            d.SecondSizeSetEnabled = v ? 1 : 0;
        return true;
    }
    case DesignTagSecondCount: {
        const int v = ReadDesignInt(file);
        if (v < 1 || v > MaxSizeCount)
            return false;
        fileSecondCount = v;
        if (!merging)
            d.SecondSetSizeCount = v;
        return true;
    }
    case DesignTagFirstSection: {
        const int length = ReadDesignLong(file);
        if (length < 0 || length > DesignRemaining(file))
            return false;
        if (!UseFirstSections()) {
            skippedFirstSection = true;
            return SeekDesign(file, length, 1) == 0;
        }
        sectionEnd = std::max(sectionEnd, TellDesign(file) + length);
        firstSectionEnd = TellDesign(file) + length;
        return true;
    }
    case DesignTagSecondSection: {
        const int end = ReadDesignLong(file);
        if (UseFirstSections())
            return SeekToOffset(file, end);
        // Read through: its records are checked one by one, and the stream may not end
        // before it does.
        if (end < TellDesign(file))
            return false;
        sectionEnd = std::max(sectionEnd, static_cast<long>(end));
        return true;
    }
    case DesignTagGuides: return Guides();
    case DesignTagMaterialsFile: {
        std::string name = ReadDesignString(file, FileNameChars);
        if (!merging)
            r.MaterialsFile = std::move(name);
        return true;
    }
    case DesignTagVersionList: {
        if (merging) {
            CVersionsData dropped(&DesignReadWrite(), file);
            return true;
        }
        CVersionsData& versions = DesignReadWrite().GetVersions();
        versions.Init();
        return versions.GetFrom(file) != 0;
    }
    case DesignTagVersionData: {
        if (merging || DesignStreamState().CurrentDesignMemoryStream)
            return SeekToOffset(file, ReadDesignLong(file));
        return DesignReadWrite().GetVersions().copyVersionToTmp(file) != 0;
    }
    case DesignTagPieceSeparator: return true;
    case DesignTagDimensions:
    case DesignTagImages:
    case DesignTagStitches: {
        std::vector<unsigned char> bytes;
        if (!ReadBlockBytes(file, bytes))
            return false;
        r.DesignHasSharedModelData = 1;
        if (!merging && !bytes.empty())
            (tag == DesignTagDimensions ? r.DimensionBlock
             : tag == DesignTagImages   ? r.ImageBlock
                                        : r.StitchBlock) = std::move(bytes);
        return true;
    }
    case DesignTagInlineDimensions: {
        // The older form of the dimension block: kept as the block the newer form writes.
        std::vector<unsigned char> bytes;
        if (!ReadInlineObjects(file, InlineObjects::Dimensions, r.ObjectStreamVersion, bytes))
            return false;
        r.DesignHasSharedModelData = 1;
        if (!merging)
            r.DimensionBlock = std::move(bytes);
        return true;
    }
    case DesignTagEqualSegments:
        if (merging)
            MergeEqualSegments(file);
        else
            ReadEqualSegments(file, 1);
        return true;
    case DesignTagEqualPoints:
        if (merging)
            ReadMoreEqualPoints(file);
        else
            ReadEqualPoints(file);
        return true;
    case DesignTagObjectIds: ReadDesignLong(file); return true;  // the read renumbers afterwards
    case DesignTagSecondSizeName: return SecondSizeName();
    case DesignTagIgnoredString: SkipDesignString(file); return true;
    case DesignTagSnapSpacing:
    case DesignTagSnapAngles: {
        double v[2];
        ReadReals(v, 2, true);
        if (merging)
            return true;
        CGridSettings& g = r.SnapGrid;
        if (tag == DesignTagSnapSpacing) {
            g.xSpacing = v[0];
            g.ySpacing = v[1];
            g.flags = (v[0] > 0.0 ? GridXOn : 0) | (v[1] > 0.0 ? GridYOn : 0);
        } else {
            g.xAngle = v[0];
            g.yAngle = v[1];
        }
        return true;
    }
    case DesignTagMaterialPlacementA:
    case DesignTagMaterialPlacementB: {
        double v[2];
        ReadReals(v, 2, true);
        if (!merging) {
            double* placement =
                GetCurrentMaterial()->placement + (tag == DesignTagMaterialPlacementA ? 0 : 2);
            placement[0] = v[0];
            placement[1] = v[1];
        }
        return true;
    }
    case DesignTagView: {
        double v[8];
        ReadReals(v, 8, true);
        if (!merging) {
            std::copy(v, v + 4, r.WorldWindow);
            std::copy(v + 4, v + 8, r.DocumentExtents);
            CallHook(DesignStateHooks().SetBoardWindow, r.WorldWindow);
        }
        return true;
    }
    case DesignTagCurrentPiece: {
        const int v = ReadDesignInt(file);
        if (!merging)
            r.CurrentPieceRead = v;
        return true;
    }
    case DesignTagDoubles: SetDesignRealMode(1); return true;
    case DesignTagLongInts: SetDesignIntMode(1); return true;
    case DesignTagFloats: SetDesignRealMode(0); return true;
    case DesignTagShortInts: SetDesignIntMode(0); return true;
    case DesignTagObjectStreamVersion: r.ObjectStreamVersion = ReadDesignReal(file); return true;
    case DesignTagPreview: ReadPreviewBlock(file); return true;
    default: return false;  // a tag without an entry
    }
}

int CDesignReader::Run()
{
    CPieceArray& pieces = *d.PieceArray;
    sizeCountBefore = d.SizeCount;
    ResetDesignModes();
    merging = pieces.GetCount(1) > 0;
    // The sets already there keep their pieces when the incoming ones are renumbered.
    if (merging)
        IndexEqualPointSets();
    baseBefore = d.BaseSizeIndex;
    if (!merging)
        d.BaseSizeIndex = 0;
    firstPiece = pieces.GetCount(1);
    idCounterBefore = GetObjectIdCounter();
    const int unitBefore = LengthUnits().linear;
    LengthUnits().linear = 2;
    if (!merging)
        r.DesignRuleLibrary.clear();
    r.CurrentPieceRead = -1;
    DesignFileFields().lastErrorPosition = -1;
    DesignFileFields().lastErrorAtReal = false;
    ForgetDamagedDesignReal();

    const bool onMemory = DesignStreamState().CurrentDesignMemoryStream != nullptr;
    const bool onFile = file && !onMemory && !DesignStreamState().ClipboardStream;
    long errorAt = -1;
    for (int records = 0;; ++records) {
        const unsigned mark = DesignReadMark();
        const long offset = TellDesign(file);
        const int tag = ReadDesignByte(file);
        if (DesignRecordTrace() && !DesignReadFailedSince(mark))
            DesignRecordTrace()(tag, offset);
        if (tag == DesignTagEnd && !DesignReadFailedSince(mark)) {
            // An end byte where no end can be (first, or inside a section) is a damaged
            // byte: what follows it would be lost without a word.
            if (records == 0 || TellDesign(file) < sectionEnd) {
                error = true;
                errorAt = offset;
            } else if (onFile && !EndsHere(file)) {
                error = true;
            }
            break;
        }
        if (tag >= 127 || !Record(tag) || DesignReadFailedSince(mark) || (!onMemory && IsDesignEnd(file))) {
            error = true;
            break;
        }
    }
    if (error) {
        // A number that no design holds refused its record: the damage is that number.
        const CDesignStreamState& stream = DesignStreamState();
        if (errorAt < 0 && stream.DamagedRealOffset >= 0) {
            errorAt = stream.DamagedRealOffset;
            DesignFileFields().lastErrorAtReal = true;
            DesignFileFields().lastDamagedReal = stream.DamagedReal;
        }
        DesignFileFields().lastErrorPosition = errorAt >= 0 ? errorAt : TellDesign(file);
    }

    const int added = pieces.GetCount(1) - firstPiece;
    SetObjectIdCounter(merging ? idCounterBefore : GetStartObjectId());
    // A template piece already in the document stays last and keeps its ids.
    if (added > 0)
        RenumberObjectIds(firstPiece, merging ? pieces.GetCount(1) : pieces.GetSize());
    if (merging)
        d.BaseSizeIndex = baseBefore;
    if (!error || added > 0)
        FixUp();
    LengthUnits().linear = unitBefore;
    if (file && !onMemory)
        r.BaseSizeNameAtOpen = d.SizeTable[d.BaseSizeIndex].GetName();
    return error ? DesignReadFailed : DesignReadOk;
}

void CDesignReader::FixUp()
{
    CPieceArray& pieces = *d.PieceArray;
    if (!merging)
        d.SizeCount = std::max(1, sizeNamesRead);
    else
        d.SizeCount = std::max(d.SizeCount, sizeCountBefore);
    if (d.BaseSizeIndex >= d.SizeCount)
        d.BaseSizeIndex = 0;
    if (!d.SecondSizeSetEnabled) {
        d.SecondSetSizeCount = std::max(1, d.SecondSetSizeCount);
        d.SecondSetBaseIndex = 0;
    } else if (d.SecondSetBaseIndex >= d.SecondSetSizeCount) {
        d.SecondSetBaseIndex = 0;
    }
    const int last = pieces.GetCount(1) - 1;
    TakeBaseSizeRecords(sizeRecords);
    NormalizeDesignGrading(sizeRecords);
    FixUpReadPieces(firstPiece, last);
    if (!merging) {
        const int current = r.CurrentPieceRead;
        d.CurrentPieceIndex = current >= 0 && current <= last ? current : -1;
        NameReadSizes();
    }
    // The sizes named by the file take their colours by those names; the table's slots
    // still hold the colours of the design before.
    if (sizeNamesRead > 0 || secondNamesRead > 0)
        CallHook(DesignStateHooks().ReadSizeColours);
}

}  // namespace

// ---- held file and switches -------------------------------------------------------------

int& UseFirstSections() { return DesignFileFields().useFirstSections; }

void CloseHeldDesignFile()
{
    if (Held().file)
        std::fclose(Held().file);
    Held() = CHeldFile();
}

const std::string& HeldDesignPath() { return Held().path; }
FILE* HeldDesignFile() { return Held().file; }
int DesignOpenedReadOnly() { return Held().readOnly; }
long LastDesignReadErrorPosition() { return DesignFileFields().lastErrorPosition; }
bool LastDesignReadDamagedReal(double* value)
{
    if (DesignFileFields().lastErrorAtReal && value)
        *value = DesignFileFields().lastDamagedReal;
    return DesignFileFields().lastErrorAtReal;
}
DesignOpenProblem LastDesignOpenProblem() { return DesignFileFields().lastOpenProblem; }

DesignOpenProblem ProbeDesignPath(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return ProblemOfError(errno);
    if (const DesignOpenProblem kind = ProblemOfMode(st.st_mode); kind != DesignOpenProblem::None)
        return kind;
    if (::access(path.c_str(), R_OK) != 0)
        return ProblemOfError(errno);
    return st.st_size == 0 ? DesignOpenProblem::Empty : DesignOpenProblem::None;
}

std::function<void(int tag, long offset)>& DesignRecordTrace()
{
    static std::function<void(int, long)> trace;
    return trace;
}

void ResetDesignFileState()
{
    DesignRecordTrace() = nullptr;
    CloseHeldDesignFile();
    WaitForReplacedDesignFiles();
    PieceRecordVersion() = 0.0;
    ImportReadMode() = 0;
}
VELMORA_STATE_RESET(Drawing, ResetDesignFileState);

// ---- reading ----------------------------------------------------------------------------

int ReadDesignStream(FILE* file)
{
    const CDesignStreamState& s = DesignStreamState();
    if (!file && !s.CurrentDesignMemoryStream && !s.ClipboardStream)
        return DesignNoTarget;
    // The views hear the read once, when it ends, not once for every piece read: a design
    // of n pieces would fill a list growing to n rows n times over.
    const platform::HeldChanges held;
    CDesignReader reader(file);
    const int result = reader.Run();
    UseFirstSections() = 0;  // a caller sets it for one read only
    return result;
}

namespace {

// The reading state made fresh for the file at the path; false when what is there cannot
// be a design (LastDesignOpenProblem says why).
bool StartOpening(const std::string& path)
{
    DesignStreamState().DesignKey = 0;
    PieceRecordVersion() = 0.0;
    CloseHeldDesignFile();
    DesignFileFields().lastErrorPosition = -1;
    DesignFileFields().lastErrorAtReal = false;
    DesignFileFields().lastOpenProblem = ProbeDesignPath(path);
    return DesignFileFields().lastOpenProblem == DesignOpenProblem::None;
}

int ReadOpenedDesign(const std::string& path, FILE* file, int readOnly)
{
    Held().file = file;
    Held().path = path;
    Held().readOnly = readOnly;
    // A stretch copied from the design that goes does not belong to the one read.
    ClearContourSegment();
    const int result = ReadDesignStream(file);
    if (result == DesignReadFailed)
        DesignFileFields().lastOpenProblem = DesignOpenProblem::Damaged;
    return result;
}

}  // namespace

int OpenDesignFile(const std::string& path)
{
    // What cannot be a design is refused before a message offers to read it read-only.
    if (!StartOpening(path))
        return DesignReadFailed;
    FILE* file = nullptr;
    int readOnly = 0;
    DesignOpenProblem problem = DesignOpenProblem::None;
    switch (OpenLocked(path, file, &problem)) {
    case OpenResult::Ok: break;
    case OpenResult::Denied:
        MessageBox(WithPath(MsgAccessDenied, "The design %s can only be read.", path),
                   platform::MB_ICONWARNING | platform::MB_TASKMODAL);
        file = OpenRegularFile(path, false, DesignFileFields().lastOpenProblem);
        if (!file)
            return DesignReadFailed;
        // Saved only elsewhere: a save over it is no choice the user made.
        readOnly = 1;
        break;
    case OpenResult::InUse:
        if (MessageBox(WithPath(MsgFileInUse, "The design %s is in use elsewhere. Open it read-only?", path),
                       platform::MB_OKCANCEL | platform::MB_ICONWARNING) == platform::IDCANCEL)
            return DesignOpenCancelled;
        file = OpenRegularFile(path, false, DesignFileFields().lastOpenProblem);
        if (!file)
            return DesignReadFailed;
        readOnly = 1;
        break;
    case OpenResult::Failed:
        // Replaced or changed since the look at it.
        DesignFileFields().lastOpenProblem =
            problem == DesignOpenProblem::None ? DesignOpenProblem::Unreadable : problem;
        return DesignReadFailed;
    }
    return ReadOpenedDesign(path, file, readOnly);
}

int OpenDesignFileReadOnly(const std::string& path)
{
    if (!StartOpening(path))
        return DesignReadFailed;
    FILE* file = OpenRegularFile(path, false, DesignFileFields().lastOpenProblem);
    if (!file)
        return DesignReadFailed;
    return ReadOpenedDesign(path, file, 1);
}

// ---- writing ----------------------------------------------------------------------------

namespace {

// Everything after the text summary.
void WriteDesignRecords(FILE* file, int scope, int sideCopy, int withVersions, int withPreview);

// The text summary block: its text laid out already, or worked out here. Where the text
// starts.
long WriteSummaryBlock(FILE* file, const CTextSummary* summary)
{
    WriteDesignByte(DesignTagSummary, file);
    WriteDesignString("\r\n@ Begin", file);
    const long at = TellDesign(file);
    if (!summary)
        WriteTextSummary(file, DesignFileFields().pathBeingWritten);
    else if (file)
        WriteDesignText(summary->Text().c_str(), file);
    WriteDesignString("@ End\r\n", file);
    WriteDesignByte(DesignTagSummary, file);
    WriteDesignByte(DesignTagSummary, file);
    return at;
}

// Whether the records can be written while the summary's threads measure the outlines:
// writing a point's grades grows its step arrays when they are short (as reading a size
// past them does), which a thread reading them at that moment would trip over.
bool OutlinesStayPut()
{
    const CDesignContext& d = Design();
    if (d.SecondSizeSetEnabled || d.SizeCount <= 0)
        return true;  // nothing is measured
    const int sizes = std::min(d.SizeCount, CGradedValueArray::MaxIndex);
    for (int i = 0; i < d.PieceArray->GetCount(1); ++i) {
        const Celement* piece = d.PieceArray->GetAt(i);
        for (int k = 0; piece && k < piece->GetPointCount(); ++k)
            if (const CContourPoint* p = piece->GetPointAt(k);
                p && (p->DX().GetCount() < sizes || p->DY().GetCount() < sizes))
                return false;
    }
    return true;
}

// Step arrays of the positions a save writes that are shorter than the sizes it writes,
// with their counts: their grades blocks grow them, and records written a second time
// must read them as they were.
struct CShortSteps {
    CPointPositionData* set;
    int dx;
    int dy;
};

std::vector<CShortSteps> ShortStepArrays()
{
    const CDesignContext& d = Design();
    const int first = std::clamp(d.SizeCount, 0, CGradedValueArray::MaxIndex);
    const int second =
        d.SecondSizeSetEnabled ? std::clamp(d.SecondSetSizeCount, 0, CGradedValueArray::MaxIndex) : 0;
    std::vector<CShortSteps> shorts;
    auto note = [&shorts](CPointPositionData& set, int n) {
        if (set.DX().GetCount() < n || set.DY().GetCount() < n)
            shorts.push_back({&set, set.DX().GetCount(), set.DY().GetCount()});
    };
    std::vector<CPointPosition*> positions;
    for (int i = 0; i < d.PieceArray->GetCount(1); ++i) {
        Celement* piece = d.PieceArray->GetAt(i);
        for (Celement* written : {piece, piece ? piece->GetLinkedPiece() : nullptr}) {
            if (!written)
                continue;
            positions.clear();
            written->CollectPositions(positions, 0, 0);
            for (CPointPosition* p : positions) {
                if (!p)
                    continue;
                note(*p, first);
                note(p->GetSecondSetData(), second);
            }
        }
    }
    return shorts;
}

// The stream of a file save with its text summary, the outlines measured while the
// records are written: the summary goes first with its measures' columns at zero and
// they are put in at the end. A measure wider than its column lengthens the text (never
// shortens it): the records are written again after it, over and past the first ones.
void WriteDesignStreamMeasuring(FILE* file, int scope, int sideCopy)
{
    const std::vector<CShortSteps> shorts = ShortStepArrays();
    CTextSummary summary(DesignFileFields().pathBeingWritten);
    const long start = TellDesign(file);
    const long textAt = WriteSummaryBlock(file, &summary);
    const size_t laid = summary.Text().size();
    WriteDesignRecords(file, scope, sideCopy, 1, 1);
    summary.Finish();
    if (summary.Text().size() != laid) {
        for (const CShortSteps& steps : shorts) {
            steps.set->DX().SetCount(steps.dx);
            steps.set->DY().SetCount(steps.dy);
        }
        SeekDesign(file, start, 0);
        WriteSummaryBlock(file, &summary);
        WriteDesignRecords(file, scope, sideCopy, 1, 1);
        return;
    }
    const long end = TellDesign(file);
    SeekDesign(file, textAt, 0);
    WriteDesignText(summary.Text().c_str(), file);
    SeekDesign(file, end, 0);
}

}  // namespace

void WriteDesignStream(FILE* file, int scope, int noSummary, int sideCopy, int withVersions, int withPreview)
{
    if (!noSummary)
        WriteSummaryBlock(file, nullptr);
    WriteDesignRecords(file, scope, sideCopy, withVersions, withPreview);
}

namespace {

void WriteDesignRecords(FILE* file, int scope, int sideCopy, int withVersions, int withPreview)
{
    const CDesignContext& d = Design();
    CDesignRecords& r = DesignRecords();
    const bool whole = scope == SaveScopeDesign;
    const bool toFile =
        file && !DesignStreamState().CurrentDesignMemoryStream && !DesignStreamState().ClipboardStream;
    ResetDesignModes();
    DesignStreamState().DesignKey = 0;
    if (whole) {
        if (withPreview && !sideCopy)
            WritePreviewBlock(file);
        WriteDesignModeMarkers(file);
        WriteDesignByte(DesignTagDesignName, file);
        WriteDesignString(Cut(r.DesignName, DesignNameChars), file);
        WriteDesignByte(DesignTagDesignValue, file);
        WriteDesignInt(r.DesignValue, file);
    }
    if (withVersions && toFile && !sideCopy && DesignReadWrite().GetVersions().GetItemCount() > 0)
        DesignReadWrite().GetVersions().writeVersionInfo(file);
    WriteDesignByte(DesignTagObjectIds, file);
    WriteDesignLong(GetObjectIdCounter(), file);
    if (whole) {
        WriteEqualSegments(file);
        WriteEqualPoints(file);
    }
    const int sizes = std::max(1, d.SizeCount);
    if (d.SecondSizeSetEnabled) {
        CDesignSectionMark section(DesignTagSecondSection, file);
        WriteDesignByte(DesignTagSecondEnabled, file);
        WriteDesignInt(1, file);
        WriteDesignByte(DesignTagSecondSetMode, file);
        WriteDesignInt(d.CurrentSizeSet, file);
        WriteDesignByte(DesignTagFirstSetName, file);
        WriteDesignString(Cut(d.SizeSetNames[0], SizeSetNameChars), file);
        WriteDesignByte(DesignTagSecondSetName, file);
        WriteDesignString(Cut(d.SizeSetNames[1], SizeSetNameChars), file);
        WriteDesignByte(DesignTagSecondCount, file);
        WriteDesignInt(d.SecondSetSizeCount, file);
        WriteDesignByte(DesignTagSecondRuleLibrary, file);
        WriteDesignString(Cut(r.SecondRuleLibrary, RuleLibraryChars), file);
        for (int i = 0; i < sizes; ++i) {
            WriteDesignByte(DesignTagSizeName, file);
            WriteDesignString(d.SizeTable[i].GetName(), file);
        }
        WriteDesignByte(DesignTagBaseSize, file);
        WriteDesignInt(d.BaseSizeIndex, file);
        for (int j = 0; j < d.SecondSetSizeCount; ++j) {
            WriteDesignByte(DesignTagSecondSizeName, file);
            WriteDesignString(d.SecondSizeTable[j].GetName(), file);
            WriteDesignLong(d.SecondSizeTable[j].value, file);
        }
        WriteDesignByte(DesignTagSecondBase, file);
        WriteDesignInt(d.SecondSetBaseIndex, file);
        section.End(true);

        // For older readers: one size table of every pair of sizes.
        CDesignSectionMark flat(DesignTagFirstSection, file);
        for (int j = 0; j < d.SecondSetSizeCount; ++j)
            for (int i = 0; i < sizes; ++i) {
                WriteDesignByte(DesignTagSizeName, file);
                const std::string name =
                    std::string(d.SizeTable[i].GetName()) + "-" + d.SecondSizeTable[j].GetName();
                WriteDesignString(Cut(name, SizeNameChars), file);
            }
        WriteDesignByte(DesignTagBaseSize, file);
        WriteDesignInt(d.BaseSizeIndex * d.SecondSetSizeCount, file);
        flat.End(false);
    } else {
        for (int i = 0; i < sizes; ++i) {
            WriteDesignByte(DesignTagSizeName, file);
            WriteDesignString(d.SizeTable[i].GetName(), file);
        }
        WriteDesignByte(DesignTagBaseSize, file);
        WriteDesignInt(d.BaseSizeIndex, file);
    }
    if (!whole) {
        WritePieces(file, scope);
        WritePieceSection8(file, scope);
        WriteDesignByte(DesignTagEnd, file);
        return;
    }
    if (!r.DesignRuleLibrary.empty()) {
        WriteDesignByte(DesignTagRuleLibrary, file);
        WriteDesignString(Cut(r.DesignRuleLibrary, RuleLibraryChars), file);
    }
    if (d.CurrentPieceIndex >= 0 && toFile) {
        WriteDesignByte(DesignTagCurrentPiece, file);
        WriteDesignInt(d.CurrentPieceIndex, file);
    }
    if (r.DesignHasSharedModelData) {
        WriteDesignByte(DesignTagObjectStreamVersion, file);
        WriteDesignReal(r.ObjectStreamVersion > 0.0 ? r.ObjectStreamVersion : NewObjectStreamVersion, file);
        if (!r.DimensionBlock.empty())
            WriteBlockBytes(DesignTagDimensions, r.DimensionBlock, file);
        if (!r.ImageBlock.empty())
            WriteBlockBytes(DesignTagImages, r.ImageBlock, file);
        if (!r.StitchBlock.empty())
            WriteBlockBytes(DesignTagStitches, r.StitchBlock, file);
    }
    bool anyOnBoard = false;
    for (int i = 0; i < d.PieceArray->GetSize(); ++i)
        if (const Celement* p = d.PieceArray->GetAt(i); p && p->IsOnBoard())
            anyOnBoard = true;
    if (anyOnBoard && toFile) {
        WriteDesignByte(DesignTagView, file);
        for (double v : r.WorldWindow)
            WriteDesignReal(v, file);
        for (double v : r.DocumentExtents)
            WriteDesignReal(v, file);
        if (!r.Guides.empty()) {
            WriteDesignByte(DesignTagGuides, file);
            WriteDesignInt(static_cast<int>(r.Guides.size()), file);
            for (const CBoardGuide& g : r.Guides) {
                WriteDesignInt(g.kind, file);
                WriteDesignReal(g.angle, file);
                WriteDesignReal(g.point.x, file);
                WriteDesignReal(g.point.y, file);
            }
        }
    }
    if (r.DrawGridOn && r.DrawGridX > 0.001 && r.DrawGridY > 0.001) {
        WriteDesignByte(DesignTagDrawGrid, file);
        WriteDesignReal(r.DrawGridX, file);
        WriteDesignReal(r.DrawGridY, file);
    }
    const CGridSettings& g = r.SnapGrid;
    const bool xOn = (g.flags & GridXOn) && g.xSpacing > 0.001;
    const bool yOn = (g.flags & GridYOn) && g.ySpacing > 0.001;
    if (xOn || yOn) {
        WriteDesignByte(DesignTagSnapSpacing, file);
        WriteDesignReal(xOn ? g.xSpacing : 0.0, file);
        WriteDesignReal(yOn ? g.ySpacing : 0.0, file);
        WriteDesignByte(DesignTagSnapAngles, file);
        WriteDesignReal(xOn ? g.xAngle : 0.0, file);
        WriteDesignReal(yOn ? g.yAngle : 0.0, file);
    }
    const CCurrentMaterial* m = GetCurrentMaterial();
    if (m->pictureFile[0]) {
        WriteDesignByte(DesignTagMaterialPicture, file);
        WriteDesignString(m->pictureFile, file);
        WriteDesignByte(DesignTagMaterialPlacementA, file);
        WriteDesignReal(m->placement[0], file);
        WriteDesignReal(m->placement[1], file);
        WriteDesignByte(DesignTagMaterialPlacementB, file);
        WriteDesignReal(m->placement[2], file);
        WriteDesignReal(m->placement[3], file);
    }
    if (!r.MaterialsFile.empty()) {
        WriteDesignByte(DesignTagMaterialsFile, file);
        WriteDesignString(Cut(r.MaterialsFile, FileNameChars), file);
    }
    WritePieces(file, SaveScopeDesign);
    WritePieceSection8(file, SaveScopeDesign);
    WriteDesignByte(DesignTagEnd, file);
}

}  // namespace

namespace {

// The thread closing the handle of the last replaced design file, if any; the program's
// end waits for it.
struct CReplacedFileCloser {
    std::thread thread;
    ~CReplacedFileCloser()
    {
        if (thread.joinable())
            thread.join();
    }
};
CReplacedFileCloser& ReplacedCloser()
{
    static CReplacedFileCloser closer;
    return closer;
}

// Closes the held handle of the file a save has just replaced. The old contents go when
// their last handle closes, and for a large design the system takes a while to free
// them (a tenth of a second for 200 MB): the handle that keeps them is closed beside the
// program, which is done with them.
void CloseReplacedHeldFile()
{
    FILE* held = Held().file;
    struct stat st {};
    const int fd = held && ::fstat(fileno(held), &st) == 0 && st.st_nlink == 0
                       ? ::fcntl(fileno(held), F_DUPFD_CLOEXEC, 0)
                       : -1;
    CloseHeldDesignFile();
    if (fd < 0)
        return;
    WaitForReplacedDesignFiles();
    try {
        ReplacedCloser().thread = std::thread([fd] { ::close(fd); });
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

// Why a save was refused for a value no design file keeps: the piece that holds it.
std::string UnreadableRealText()
{
    const CDesignStreamState& s = DesignStreamState();
    char value[40];
    std::snprintf(value, sizeof value, "%g", s.UnreadableReal);
    const std::string where = s.UnreadableRealPiece
                                  ? "The piece " + s.UnreadableRealPiece->GetName() + " holds"
                                  : "The design holds";
    return where + " a value (" + value +
           ") beyond any number a design file keeps: the design was not saved, a file that could not be "
           "opened again would have been written.";
}

}  // namespace

void WaitForReplacedDesignFiles()
{
    if (ReplacedCloser().thread.joinable())
        ReplacedCloser().thread.join();
}

int SaveDesignFile(const std::string& path, int scope, int noSummary, int sideCopy)
{
    const CDesignContext& d = Design();
    CDesignRecords& r = DesignRecords();
    CDesignStreamState& s = DesignStreamState();
    if (scope == SaveScopeDesign && !noSummary) {
        const std::string base = d.SizeTable[d.BaseSizeIndex].GetName();
        if (!r.BaseSizeNameAtOpen.empty() && strcasecmp(base.c_str(), r.BaseSizeNameAtOpen.c_str()) != 0) {
            const std::string text = LoadResText(MsgBaseSizeRenamed, "");
            if (!text.empty())
                MessageBox(text, platform::MB_ICONWARNING);
            r.BaseSizeNameAtOpen = base;
        }
    }
    s.DesignKey = 0;
    s.DesignWriteOk = 1;
    ForgetUnreadableDesignReal();
    const int unitBefore = LengthUnits().linear;
    LengthUnits().linear = 2;
    struct UnitScope {
        int unit;
        ~UnitScope() { LengthUnits().linear = unit; }
    } unitScope{unitBefore};
    // A notch's per-size places are written as the contours give them, never as some code
    // left them: a file's on paths built anew, each contour's placed on the design in memory
    // and for the write as the file keeps the contour (CKeptNotchPlaces).
    if (s.ClipboardStream) {
        ReplaceDesignNotches(false);
        WriteDesignStream(nullptr, scope, noSummary, sideCopy, 1, 1);
        return s.DesignWriteOk ? 1 : 0;
    }
    const CKeptNotchPlaces keptNotchPlaces;
    // Another process holding the file keeps it.
    const bool heldHere =
        Held().file && !Held().readOnly && (Held().path == path || SameFile(Held().file, path));
    if (!heldHere && LockedByOther(path)) {
        MessageBox(
            WithPath(MsgReadOnlyDesign, "The design %s is in use elsewhere and cannot be saved.", path),
            platform::MB_ICONWARNING);
        return 0;
    }
    // A file marked read-only is never replaced (the rename of a save would do it without
    // asking the file): the user saves elsewhere or lifts the mark.
    if (platform::FileExists(path) && !platform::FileWritable(path)) {
        MessageBox(WithPath(MsgAccessDenied, "The design %s can only be read.", path),
                   platform::MB_ICONWARNING);
        return 0;
    }
    // The new contents go to a file beside the target and replace it only when complete.
    errno = 0;
    platform::AtomicFile save(path);
    const int made = errno;
    const int fd = save.DuplicateDescriptor();
    // The disk writing runs along with the save: the flush at the end waits for little.
    CWriteBehindThread* writer = nullptr;
    FILE* file = fd >= 0 ? OpenWriteBehindFile(fd, &writer) : nullptr;
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        // Why, after the path: the folder gone (a folder removed since the design was
        // opened), a folder of the file's name, or what the system said.
        std::string why = platform::WriteProblem(path);
        if (why.empty() && !save.IsOpen() && made != 0)
            why = platform::WriteErrorText(made);
        std::string text = WithPath(MsgCannotCreate, "The design %s cannot be written.", path);
        if (!why.empty())
            text += "\n" + why;
        MessageBox(text, platform::MB_ICONERROR);
        return 0;
    }
    // A write that throws still closes the stream, which stops its writer thread.
    struct StreamCloser {
        FILE*& file;
        ~StreamCloser()
        {
            if (file)
                std::fclose(file);
        }
    } closer{file};
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    DesignFileFields().pathBeingWritten = path;
    if (!noSummary && OutlinesStayPut())
        WriteDesignStreamMeasuring(file, scope, sideCopy);
    else
        WriteDesignStream(file, scope, noSummary, sideCopy, 1, 1);
    DesignFileFields().pathBeingWritten.clear();
    // The first failed write's errno, for the message.
    int writeError = 0;
    if (FinishWriteBehindFile(file, writer) != 0) {
        writeError = errno;
        MarkDesignWriteError();
    }
    const int closed = std::fclose(file);
    file = nullptr;
    if (closed != 0) {
        writeError = writeError != 0 ? writeError : errno;
        MarkDesignWriteError();
    }
    if (s.UnreadableRealWritten) {
        // The file would not open again: the old one stays as it was.
        MessageBox(UnreadableRealText(), platform::MB_ICONERROR);
        return 0;
    }
    errno = 0;
    if (!s.DesignWriteOk || !save.Commit()) {
        // Why, on a line of its own: a full disk, the file-size limit, ...
        if (writeError == 0 && s.DesignWriteOk)
            writeError = errno;
        std::string text = LoadResText(MsgWriteFailed, "The design could not be saved completely.");
        if (writeError != 0)
            text += "\n" + platform::WriteErrorText(writeError);
        MessageBox(text, platform::MB_ICONERROR);
        return 0;
    }
    // The saved file is the held one from now on, locked again.
    if (heldHere)
        CloseReplacedHeldFile();
    if (!sideCopy)
        HoldDesignFile(path);
    return 1;
}

bool HoldDesignFile(const std::string& path)
{
    CloseHeldDesignFile();
    FILE* held = nullptr;
    if (OpenLocked(path, held) != OpenResult::Ok)
        return false;
    Held().file = held;
    Held().path = path;
    return true;
}

// ---- size names only --------------------------------------------------------------------

int ReadDesignSizeNames(const std::string& path, std::vector<std::string>* firstNames,
                        std::vector<std::string>* secondNames, CDesignSizeInfo& info)
{
    info = CDesignSizeInfo();
    FILE* file = nullptr;
    bool ownFile = false;
    long heldPosition = -1;
    if (!path.empty() && path == Held().path && Held().file) {
        // The held file itself: closing another handle of it would drop its lock.
        file = Held().file;
        heldPosition = std::ftell(file);
        std::rewind(file);
    } else if (!path.empty()) {
        DesignOpenProblem problem = DesignOpenProblem::None;
        file = OpenRegularFile(path, false, problem);
        if (!file)
            return 0;
        ownFile = true;
    } else if (!DesignStreamState().ClipboardStream) {
        return 0;
    }
    ResetDesignModes();
    bool baseSeen = false;
    double version = 0.0;  // of the object streams that follow
    const unsigned mark = DesignReadMark();
    for (bool go = true; go && !DesignReadFailedSince(mark);) {
        const int tag = ReadDesignByte(file);
        switch (tag) {
        case DesignTagSizeName: {
            const std::string name = ReadDesignString(file, SizeNameChars);
            if (!baseSeen) {
                if (firstNames)
                    firstNames->push_back(name);
                ++info.sizeCount;
            }
            break;
        }
        case DesignTagBaseSize:
            info.baseIndex = ReadDesignInt(file);
            baseSeen = true;
            if (info.baseIndex < 0 || info.baseIndex >= MaxSizeCount)
                info.baseIndex = 0;
            info.sizeCount = std::max(info.sizeCount, info.baseIndex + 1);
            break;
        case DesignTagSecondSizeName: {
            const std::string name = ReadDesignString(file, SizeNameChars);
            ReadDesignLong(file);
            if (secondNames)
                secondNames->push_back(name);
            break;
        }
        case DesignTagSecondBase: info.secondBase = ReadDesignInt(file); break;
        case DesignTagSecondEnabled: info.secondEnabled = ReadDesignInt(file); break;
        case DesignTagSecondCount: info.secondCount = ReadDesignInt(file); break;
        case DesignTagDoubles: SetDesignRealMode(1); break;
        case DesignTagLongInts: SetDesignIntMode(1); break;
        case DesignTagFloats: SetDesignRealMode(0); break;
        case DesignTagShortInts: SetDesignIntMode(0); break;
        case DesignTagFirstSection: {
            const int length = ReadDesignLong(file);
            go = length >= 0 && length <= DesignRemaining(file) && SeekDesign(file, length, 1) == 0;
            break;
        }
        case DesignTagSecondSection: ReadDesignLong(file); break;
        case DesignTagPreview: {
            const int n = ReadDesignLong(file);
            go = n >= 0 && n <= DesignRemaining(file) && SeekDesign(file, n, 1) == 0;
            if (go && n > 0) {
                ReadDesignShort(file);
                ReadDesignByte(file);
            }
            break;
        }
        case DesignTagVersionData: go = SeekToOffset(file, ReadDesignLong(file)); break;
        case DesignTagVersionList: {
            CVersionsData dropped(&DesignReadWrite(), file);
            break;
        }
        case DesignTagDimensions:
        case DesignTagImages:
        case DesignTagStitches: SkipDesignBlock(file); break;
        case DesignTagInlineDimensions: {
            std::vector<unsigned char> dropped;
            go = ReadInlineObjects(file, InlineObjects::Dimensions, version, dropped);
            break;
        }
        case DesignTagEqualSegments: SkipEqualSegments(file); break;
        case DesignTagEqualPoints: SkipEqualPoints(file); break;
        case DesignTagGuides: {
            const int n = ReadDesignInt(file);
            go = n >= 0 && static_cast<long>(n) * 14 <= DesignRemaining(file);
            for (int i = 0; go && i < n; ++i) {
                ReadDesignInt(file);
                for (int k = 0; k < 3; ++k)
                    ReadDesignReal(file);
            }
            break;
        }
        case DesignTagKey:
            for (int i = 0; i < 6; ++i)
                ReadDesignLong(file);
            break;
        case DesignTagSummary: go = SkipTextSummaryBlock(file, tag) != 0; break;
        case DesignTagDesignName:
        case DesignTagRuleLibrary:
        case DesignTagMaterialPicture:
        case DesignTagFirstSetName:
        case DesignTagSecondSetName:
        case DesignTagSecondRuleLibrary:
        case DesignTagMaterialsFile:
        case DesignTagIgnoredString: SkipDesignString(file); break;
        case DesignTagDesignValue:
        case DesignTagIgnoredInt:
        case DesignTagSecondSetMode:
        case DesignTagCurrentPiece: ReadDesignInt(file); break;
        case DesignTagObjectIds: ReadDesignLong(file); break;
        case DesignTagObjectStreamVersion: version = ReadDesignReal(file); break;
        case DesignTagDrawGrid:
        case DesignTagSnapSpacing:
        case DesignTagSnapAngles:
        case DesignTagMaterialPlacementA:
        case DesignTagMaterialPlacementB:
            ReadDesignReal(file);
            ReadDesignReal(file);
            break;
        case DesignTagView:
            for (int i = 0; i < 8; ++i)
                ReadDesignReal(file);
            break;
        case DesignTagPieceSeparator: break;
        default: go = false; break;  // the end, a piece, or a tag without a rule here
        }
    }
    if (ownFile)
        std::fclose(file);
    if (heldPosition >= 0) {
        std::clearerr(file);
        std::fseek(file, heldPosition, SEEK_SET);
    }
    return 1;
}
