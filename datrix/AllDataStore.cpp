// The document record: loading, connecting after a load, and storing.

#include "datrix/AllData.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
#include "datrix/ShareOut.h"
#include "datrix/SplineSolver.h"
#include "datrix/Stitch.h"

namespace {

const char* const kIllegalFileType = "Illegal file type";
const char* const kHeaderRefused = "Not a document of a known version";
const char* const kCurveFailure = "Curve computation failed";

}  // namespace

int CAllData::Load(const char* path, double& version)
{
    CGenFile f;
    if (!f.Open(path, 1)) {
        m_loadError = kHeaderRefused;
        return 0;
    }
    version = f.GetVersion();
    if (!LoadStream(f, path))
        return 0;
    m_path = path;
    return 1;
}

// Where the size list lies in a stream that Store wrote: after the pieces, with the
// header values just before it. CLoadAhead finds it from the stream's end and fills
// the document's list from it on the refresh's own thread, so that the pieces can be
// placed and refreshed while the rest of the stream is read. The reader then checks
// that the size list it meets is that record, byte for byte, and steps over it; any
// other stream (another size list, a second piece record, none at that place) is
// loaded again from its start without a refresh ahead, so every stream loads as it
// always did.
class CLoadAhead {
public:
    // The stream's bytes are in memory (memory, length), or the end of the file at
    // path is read on the refresh's thread.
    CLoadAhead(CAllData& doc, CElementArray& pieces, CSizeList& sizes, CGenFile& f,
               const unsigned char* memory, unsigned long length, const char* path)
        : m_pieces(pieces), m_start(f.GetPos()), m_memory(memory), m_length(length), m_path(path ? path : ""),
          m_refresh(pieces, &doc, &sizes, 1,
                    [this, &f, &sizes](const std::atomic<bool>& stop) { return FillSizes(f, sizes, stop); })
    {
        pieces.SetRefreshAhead(&m_refresh);
    }
    CLoadAhead(const CLoadAhead&) = delete;
    CLoadAhead& operator=(const CLoadAhead&) = delete;
    ~CLoadAhead()
    {
        m_refresh.Stop();
        m_pieces.SetRefreshAhead(nullptr);
    }

    // The bytes at the end of a file that are searched for the size list.
    static constexpr unsigned long kFileEnd = 1ul << 20;

    unsigned long Start() const { return m_start; }

    // Before a piece record is read: only the first one's pieces are refreshed ahead.
    void BeforePieces()
    {
        if (m_piecesSeen)
            Abandon();
        m_piecesSeen = true;
    }
    void AfterPieces() { m_pieces.SetRefreshAhead(nullptr); }

    // At a size list's record (its tag read): true when the refresh's thread filled
    // the list from this very record, which the reader then steps over.
    bool StepOverSizes(CGenFile& f)
    {
        if (!m_refresh.Prepared())
            return false;  // the list untouched: the reader fills it
        if (!m_sizesSeen && f.GetPos() == m_sizesTag + 4) {
            m_sizesSeen = true;
            const auto n = static_cast<unsigned>(m_recordBytes);
            if (const unsigned char* b = f.Peek(n)) {
                if (std::memcmp(b, m_record, n) == 0) {
                    f.Pass(n);
                    return true;
                }
            } else {
                // A record across the stream's blocks.
                std::vector<unsigned char> read(n);
                if (f.ReadBytes(read.data(), n) && std::memcmp(read.data(), m_record, n) == 0)
                    return true;
                if (!f.Failed())
                    f.SeekCur(-static_cast<long>(n));
            }
        }
        Abandon();
        return false;
    }

    // After the whole stream is read: whether the refresh ahead can be finished, or
    // the stream must be loaded again without it.
    bool Usable()
    {
        if (!m_refresh.Prepared())
            return false;
        if (!m_sizesSeen)
            Abandon();
        return !m_abandoned;
    }
    bool MustReload() { return m_refresh.Prepared() && m_abandoned; }
    void Finish() { m_refresh.Finish(); }

private:
    void Abandon()
    {
        m_refresh.Stop();
        m_pieces.SetRefreshAhead(nullptr);
        m_abandoned = true;
    }

    // On the refresh's thread: the stream's bytes from `base` to its end, or the end
    // of them that a file gives.
    bool StreamEnd(const unsigned char*& b, unsigned long& base, unsigned long& length)
    {
        if (m_memory) {
            b = m_memory;
            base = 0;
            length = m_length;
            return true;
        }
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(m_path.c_str(), "rb"), &std::fclose);
        if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
            return false;
        const long size = std::ftell(file.get());
        if (size < 0 || static_cast<unsigned long>(size) <= m_start)
            return false;
        const unsigned long end = static_cast<unsigned long>(size);
        base = end - m_start > kFileEnd ? end - kFileEnd : m_start;
        m_fileEnd.resize(end - base);
        if (std::fseek(file.get(), static_cast<long>(base), SEEK_SET) != 0 ||
            std::fread(m_fileEnd.data(), 1, m_fileEnd.size(), file.get()) != m_fileEnd.size())
            return false;
        b = m_fileEnd.data();
        length = m_fileEnd.size();
        return true;
    }

    // On the refresh's thread: the record after the last header value before a size
    // list tag, read into `sizes` when it reads whole.
    bool FillSizes(CGenFile& f, CSizeList& sizes, const std::atomic<bool>& stop)
    {
        const unsigned char* b = nullptr;
        unsigned long base = 0, length = 0;
        if (!StreamEnd(b, base, length))
            return false;
        // Places from b: the tag at q, the header value's tag at q - 8 no earlier
        // than the stream's start, the record from q + 4.
        const unsigned long lowest = (m_start > base ? m_start - base : 0) + 8;
        if (length < lowest + 4)
            return false;
        constexpr auto kTagByte = static_cast<unsigned char>(OBJ_SIZELIST & 0xff);
        unsigned long highest = length - 4;
        unsigned long q = 0;
        for (;;) {
            if (stop)
                return false;
            const void* hit = ::memrchr(b + lowest, kTagByte, highest - lowest + 1);
            if (!hit)
                return false;
            q = static_cast<unsigned long>(static_cast<const unsigned char*>(hit) - b);
            if (genfile::GetLE<uint32_t>(b + q) == OBJ_SIZELIST &&
                genfile::GetLE<uint32_t>(b + q - 8) == OBJ_HDR_306)
                break;
            if (q == lowest)
                return false;
            highest = q - 1;
        }
        // Read once aside, so that a record that does not read leaves the list as it
        // was; then into the list.
        const unsigned long from = q + 4;
        CGenFileMem view;
        try {
            CSizeList aside;
            view.ReadOver(b + from, length - from, f);
            view >> aside;
            if (view.Failed())
                return false;
        } catch (const CDatrixError&) {
            return false;
        }
        m_sizesTag = base + q;
        m_record = b + from;
        m_recordBytes = view.GetPos();
        view.ReadOver(b + from, length - from, f);
        view >> sizes;
        sizes.SetBaseFromIndex();
        return true;
    }

    CElementArray& m_pieces;
    const unsigned long m_start;
    const unsigned char* const m_memory;
    const unsigned long m_length;
    const std::string m_path;
    // Set on the refresh's thread before Prepared() tells that the list is filled.
    std::vector<unsigned char> m_fileEnd;
    unsigned long m_sizesTag = 0;
    const unsigned char* m_record = nullptr;
    unsigned long m_recordBytes = 0;
    bool m_piecesSeen = false;
    bool m_sizesSeen = false;
    bool m_abandoned = false;
    CRefreshAhead m_refresh;  // last: its thread stops before the rest goes
};

int CAllData::Load(CGenFile& f) { return LoadStream(f, nullptr); }

int CAllData::LoadWithoutArrays(CGenFile& f)
{
    m_loadError.clear();
    Clear();
    // The reader reads the arrays' empty records into arrays of their own, which then go.
    CreateObjects();
    try {
        LoadCycle(f, nullptr);
    } catch (const CDatrixError& e) {
        m_loadError = e.what();
        Clear();
        return 0;
    }
    DropArrays();
    m_map.RemoveAll();
    return 1;
}

int CAllData::LoadStream(CGenFile& f, const char* path)
{
    m_loadError.clear();
    Clear();
    CreateObjects();
    try {
        std::unique_ptr<CLoadAhead> ahead;
        auto* memory = dynamic_cast<CGenFileMem*>(&f);
        const unsigned long left = f.GetBytesLeft();
        if ((memory || path) && !f.CompactFrmt() && m_pElements && left != ULONG_MAX &&
            left >= std::max(1ul, m_refreshAheadBytes) && shareout::ThreadsFor(2, 1, 2) > 1)
            ahead = std::make_unique<CLoadAhead>(*this, *m_pElements, m_sizes, f,
                                                 memory ? memory->GetBuffer() : nullptr,
                                                 memory ? memory->GetLength() : 0, path);
        LoadCycle(f, ahead.get());
        if (ahead && !ahead->Usable()) {
            const bool reload = ahead->MustReload();
            const unsigned long start = ahead->Start();
            ahead.reset();
            if (reload) {
                // The list or pieces were taken from another record than the reader's.
                Clear();
                CreateObjects();
                f.SeekBeg(start);
                LoadCycle(f, nullptr);
            }
        }
        CreateConnections(ahead.get());
        if (m_pDimensions) {
            m_pDimensions->ReadAllVariables();
            m_pDimensions->GetValueFromGeoms();
        }
        if (m_pElements)
            m_pElements->RemoveUnAttachedSegs();
        m_images.ScaleImagesP2();
    } catch (const CDatrixError& e) {
        m_loadError = e.what();
        Clear();
        return 0;
    } catch (AlgoException) {
        // Curves of a damaged file that the solver cannot handle.
        m_loadError = kCurveFailure;
        Clear();
        return 0;
    }
    return 1;
}

void CAllData::LoadCycle(CGenFile& f) { LoadCycle(f, nullptr); }

void CAllData::LoadCycle(CGenFile& f, CLoadAhead* ahead)
{
    for (;;) {
        int tag = 0;
        f >> tag;
        // A stream that ran dry reads as tag 0 and ends here.
        switch (tag) {
        case OBJ_END: return;
        case OBJ_ALLDATA: break;
        case OBJ_ELEMENTARRAY:
            if (!m_pElements)
                ThrowStreamError(kIllegalFileType);
            if (ahead)
                ahead->BeforePieces();
            f >> *m_pElements;
            if (ahead)
                ahead->AfterPieces();
            break;
        case OBJ_DIMENSIONARRAY:
            if (!m_pDimensions)
                ThrowStreamError(kIllegalFileType);
            f >> *m_pDimensions;
            break;
        case OBJ_LINEARRAY: {
            // The document's own lines join the main axes its array was made with.
            CLineArray stored;
            f >> stored;
            if (m_pLines)
                for (int i = 0; i < stored.GetSize(); ++i) {
                    CLine* line = stored.GetLine(i);
                    if (!line || line->GetID() == CLineArray::kMainHorizontalId ||
                        line->GetID() == CLineArray::kMainVerticalId)
                        continue;
                    CLine* copy = m_pLines->CreateNewLine(line);
                    copy->SetDataPtr(this);
                    m_pLines->Add(copy);
                    AddQRObjectToMap(copy);
                }
            break;
        }
        case OBJ_HDR_LASTID: f >> m_lastId; break;
        case OBJ_HDR_PATH: f >> m_path; break;
        case OBJ_HDR_TEXT2: f >> m_text2; break;
        case OBJ_HDR_303:
        case OBJ_HDR_304:
        case OBJ_HDR_305:
        case OBJ_HDR_306: {
            int v = -1;
            f >> v;
            SetHeaderValue(tag, v);
            break;
        }
        case OBJ_STITCHARR:
            if (!m_pStitches)
                ThrowStreamError(kIllegalFileType);
            f >> *m_pStitches;
            break;
        case OBJ_SIZELIST:
            if (ahead && ahead->StepOverSizes(f))
                break;  // the list is filled from this record already
            f >> m_sizes;
            m_sizes.SetBaseFromIndex();
            break;
        case OBJ_IMAGEARRAY: f >> m_images; break;
        case OBJ_SIMPARAMS: m_sim.Load(f); break;
        default: ThrowStreamError(kIllegalFileType);
        }
        if (f.Failed())
            ThrowStreamError(kIllegalFileType);
    }
}

void CAllData::CreateConnections() { CreateConnections(nullptr); }

void CAllData::CreateConnections(CLoadAhead* ahead)
{
    if (!m_pElements)
        return;
    // SetAllIDs, and the pieces' size list, absolute places and refresh, with each
    // piece's objects visited once: the refresh neither hands out ids nor reads the
    // last id, so the ids come as SetAllIDs alone gives them.
    if (ahead)
        ahead->Finish();
    else
        m_pElements->MapSizeAndRefresh(this, &m_sizes, 1);
    SetIDsAfterPieces();
    // A damaged last id must not hand out ids that objects of the file carry.
    if (m_map.GetCount() > 0 && m_map.MaxKey() > m_lastId)
        m_lastId = m_map.MaxKey();
    m_pElements->Connect();
    m_pElements->SetContoursP();
    if (m_pDimensions)
        m_pDimensions->ConnectDimsToGeoms();
    for (int i = 0; i < m_pElements->GetSize(); ++i)
        if (CElement* piece = m_pElements->GetAt(i))
            piece->ConnectSegments();
    if (m_pStitches) {
        m_pStitches->ConvIdToPtr();
        m_pStitches->ConnectPtrByIds();
    }
}

void CAllData::SyncIds()
{
    SetAllIDs();
    if (m_pElements)
        m_pElements->SetGeomIDs();
    if (m_pDimensions)
        m_pDimensions->SetGeomIDs();
    if (m_pStitches)
        m_pStitches->SetIdsByPtrs();
}

void CAllData::Store(CGenFile& f)
{
    if (f.CompactFrmt()) {
        StoreCompact(f);
        return;
    }
    SyncIds();
    CElementArray noPieces;
    CDimensionArray noDimensions;
    // The document's own lines; the main axes every document makes anew stay out, so a
    // document without lines of its own writes the empty record it always did.
    CLineArray lines;
    for (int i = 0; m_pLines && i < m_pLines->GetSize(); ++i)
        if (CLine* line = m_pLines->GetLine(i);
            line && line != m_pLines->GetHorizontal() && line != m_pLines->GetVertical())
            lines.Add(lines.CreateNewLine(line));
    f << OBJ_ALLDATA;
    f << OBJ_ELEMENTARRAY << (m_pElements ? *m_pElements : noPieces);
    f << OBJ_LINEARRAY << lines;
    f << OBJ_DIMENSIONARRAY << (m_pDimensions ? *m_pDimensions : noDimensions);
    f << OBJ_HDR_LASTID << m_lastId;
    f << OBJ_HDR_PATH << m_path;
    f << OBJ_HDR_TEXT2 << m_text2;
    f << OBJ_HDR_303 << m_header303;
    f << OBJ_HDR_304 << m_header304;
    f << OBJ_HDR_305 << m_header305;
    f << OBJ_HDR_306 << m_header306;
    f << OBJ_SIZELIST << m_sizes;
    f << OBJ_IMAGEARRAY << m_images;
    CStitchArr noStitches;
    f << OBJ_STITCHARR << (m_pStitches ? *m_pStitches : noStitches);
    m_sim.Store(f);
    f << OBJ_END;
}

int CAllData::StoreCompact(CGenFile& f)
{
    SyncIds();
    CElementArray noPieces;
    CStitchArr noStitches;
    f << OBJ_ALLDATA;
    f << OBJ_ELEMENTARRAY << (m_pElements ? *m_pElements : noPieces);
    f << OBJ_STITCHARR << (m_pStitches ? *m_pStitches : noStitches);
    f << OBJ_IMAGEARRAY << m_images;
    f << OBJ_HDR_LASTID << m_lastId;
    m_sim.Store(f);
    f << OBJ_END;
    return 1;
}
