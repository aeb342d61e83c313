// The document record: loading, connecting after a load, and storing.

#include "datrix/AllData.h"

#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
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
    if (!Load(f))
        return 0;
    m_path = path;
    return 1;
}

int CAllData::Load(CGenFile& f)
{
    m_loadError.clear();
    Clear();
    CreateObjects();
    try {
        LoadCycle(f);
        CreateConnections();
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

void CAllData::LoadCycle(CGenFile& f)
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
            f >> *m_pElements;
            break;
        case OBJ_DIMENSIONARRAY:
            if (!m_pDimensions)
                ThrowStreamError(kIllegalFileType);
            f >> *m_pDimensions;
            break;
        case OBJ_LINEARRAY: {
            CLineArray discarded;
            f >> discarded;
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

void CAllData::CreateConnections()
{
    if (!m_pElements)
        return;
    // SetAllIDs, and the pieces' size list, absolute places and refresh, with each
    // piece's objects visited once: the refresh neither hands out ids nor reads the
    // last id, so the ids come as SetAllIDs alone gives them.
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
    CLineArray noLines;  // construction lines are never stored
    f << OBJ_ALLDATA;
    f << OBJ_ELEMENTARRAY << (m_pElements ? *m_pElements : noPieces);
    f << OBJ_LINEARRAY << noLines;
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
