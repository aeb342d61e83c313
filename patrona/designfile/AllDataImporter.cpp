// Shared-model documents into pieces: where the document comes from, the checks before
// anything changes, the placement on the drop point, the design's three shared-model
// blocks and the stitches' links to the pieces' segments.
#include "patrona/designfile/AllDataImporter.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/Stitch.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/DocumentRenumber.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"

namespace {

// The undo step of a conversion; no string of the resource library names it.
constexpr const char* ImportStepName = "Paste shared-model pieces";
// The piece stream formats of this program; a paste from the clipboard leaves the
// shared-model document to them when they come first.
constexpr const char* PieceStreamFormats[] = {"CLP_DSN_FOR_DSN", "CLP_DSN"};

// The design's shared-model state, put back by undo (the inverse is recorded first).
class CSharedModelUndoOp final : public CUndoOp {
public:
    CSharedModelUndoOp()
    {
        const CDesignRecords& r = DesignRecords();
        flag = r.DesignHasSharedModelData;
        version = r.ObjectStreamVersion;
        dimensions = r.DimensionBlock;
        images = r.ImageBlock;
        stitches = r.StitchBlock;
    }
    void Undo() override
    {
        GetUndoManager()->AddOp(std::make_unique<CSharedModelUndoOp>());
        CDesignRecords& r = DesignRecords();
        r.DesignHasSharedModelData = flag;
        r.ObjectStreamVersion = version;
        r.DimensionBlock = dimensions;
        r.ImageBlock = images;
        r.StitchBlock = stitches;
    }

private:
    int flag = 0;
    double version = 0.0;
    std::vector<unsigned char> dimensions, images, stitches;
};

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Why a geometry array of an element cannot be taken; empty when it can.
std::string ArrayRefusal(CGeometryArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i) {
        auto* p = dynamic_cast<CPointType*>(array.GetGeometry(i));
        if (p && !Finite(p->GetX(), p->GetY()))
            return "a point that is not a number";
    }
    return {};
}

// The document's dimensions (geometry pointers cleared), images and stitches (linked to
// the pieces' segments) as the design's blocks.
void TakeDocumentArrays(CAllData& document)
{
    CDesignRecords& r = DesignRecords();
    if (CDimensionArray* source = document.GetDimensionArray()) {
        CDimensionArray copy(*source);
        copy.SetPtrsNull();
        r.DimensionBlock = EncodeDocumentBlock(copy);
    }
    CImageArray images(*document.GetImageArray());
    r.ImageBlock = EncodeDocumentBlock(images);
    r.StitchBlock.clear();
    if (CStitchArr* source = document.GetStitchArr()) {
        CStitchArr copy(*source);
        RelinkStitches(copy);
        r.StitchBlock = EncodeDocumentBlock(copy);
        // The pieces' segments must not keep a link to the copy that goes now.
        for (int i = 0; i < copy.GetSize(); ++i)
            if (CStitch* stitch = copy.GetStitch(i))
                stitch->DeleteAll();
    }
}

}  // namespace

CAllDataImporter::CAllDataImporter(std::string sourceFile, int sizeIndex)
    : m_sourceFile(std::move(sourceFile)), m_sizeIndex(sizeIndex)
{}

CAllDataImporter::~CAllDataImporter() = default;

int CAllDataImporter::ImportFile()
{
    if (m_sourceFile.empty()) {
        m_error = "There is no shared-model document to import: drop one on the board or paste it.";
        return 0;
    }
    return ImportAllDataFile();
}

int CAllDataImporter::LoadDocument(const platform::ClipboardBytes& bytes, CAllData& document, double& version)
{
    try {
        CGenFileMem stream(1024);
        if (!bytes.empty())
            stream.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
        stream.SeekBeg(0);
        if (!stream.Open(nullptr, 1)) {
            m_error = "The data is not a shared-model document.";
            return 0;
        }
        version = stream.GetVersion();
        if (!document.Load(stream)) {
            m_error = "The shared-model document could not be read: " + document.GetLoadError();
            return 0;
        }
    } catch (const std::exception&) {  // a refused allocation
        m_error = "The shared-model document is too large to read.";
        return 0;
    }
    return 1;
}

int CAllDataImporter::PasteAllData(const platform::DropData* data, const platform::Point* dropPoint)
{
    m_error.clear();
    std::optional<platform::ClipboardBytes> bytes;
    if (data) {
        if (data->Has(AllDataClipFormat))
            bytes = data->Get(AllDataClipFormat);
    } else {
        if (!platform::IsClipboardAvailable())
            return 0;
        for (const char* format : PieceStreamFormats)
            if (platform::ClipboardHasFormat(format))
                return 0;
        bytes = platform::GetClipboardData(AllDataClipFormat);
    }
    if (!bytes || bytes->empty()) {
        m_error = "No shared-model document is offered.";
        return 0;
    }
    CAllData document;
    double version = 0.0;
    if (!LoadDocument(*bytes, document, version))
        return 0;
    m_version = version;
    Cpoint_type world;
    if (dropPoint && !BoardDeviceToWorld(dropPoint->x, dropPoint->y, world.x, world.y))
        dropPoint = nullptr;  // without a board there is no place to drop onto
    return ConvertAllData(document, dropPoint ? &world : nullptr);
}

int CAllDataImporter::ImportAllDataFile()
{
    m_error.clear();
    CAllData document;
    double version = 0.0;
    if (m_sourceFile.empty() || !document.Load(m_sourceFile.c_str(), version)) {
        m_error = "The shared-model document " + m_sourceFile + " could not be read";
        if (!document.GetLoadError().empty())
            m_error += ": " + document.GetLoadError();
        m_error += ".";
        return 0;
    }
    m_version = version;
    return ConvertAllData(document, nullptr);
}

std::string CAllDataImporter::Refusal(CAllData& document) const
{
    CElementArray* elements = document.GetElementArray();
    if (!Design().PieceArray)
        return "There is no design to take the pieces.";
    if (!elements || elements->GetSize() == 0)
        return "The shared-model document holds no pieces.";
    for (int i = 0; i < elements->GetSize(); ++i) {
        const std::string which = "Piece " + std::to_string(i + 1) + " of the shared-model document";
        CElement* element = elements->GetAt(i);
        CContour* outer =
            element ? dynamic_cast<CContour*>(element->GetFirstObject(OBJ_CONTOUR_OUTER)) : nullptr;
        if (!outer || outer->GetSize() < 3)
            return which + " has no outline of three points.";
        for (int k = 0; k < element->GetSize(); ++k)
            if (CGeometryArray* array = element->GetObj(k))
                if (std::string why = ArrayRefusal(*array); !why.empty())
                    return which + " has " + why + ".";
    }
    return {};
}

int CAllDataImporter::ConvertAllData(CAllData& document, const Cpoint_type* dropPoint)
{
    m_error = Refusal(document);
    if (!m_error.empty())
        return 0;
    CDesignContext& d = Design();
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(std::string(ImportStepName), 1);
        undo->AddOp(std::make_unique<CSharedModelUndoOp>());
    }
    // Converted objects keep the document's ids, numbered after the program's own.
    document.ResetIDs(d.NextObjectId);
    d.NextObjectId = document.GetLastId() + 1;

    CElementArray& elements = *document.GetElementArray();
    CDblRect box;
    elements.GetMinMax(box);
    double dx = 0.0, dy = 0.0;
    if (dropPoint) {
        dx = dropPoint->x - box.CenterX();
        dy = dropPoint->y - box.CenterY();
    }
    const CModelHooks& hooks = ModelHooks();
    for (int i = 0; i < elements.GetSize(); ++i) {
        Celement* piece = ConvertElement(*elements.GetAt(i));
        if (!piece)
            continue;
        piece->Recalc(-1, 1, 0);
        if (!dropPoint)
            continue;
        // Onto the board where it was dropped (the pieces bar's placement would look for
        // a free place and move it away from the drop point).
        piece->Move(dx, dy, 1);
        piece->SetOnBoard(1);
        NoteDesignChanged(kDesignBoardExtentChanged);
        CallHook(hooks.ActivatePiece, d.PieceArray->IndexOfExact(piece));
        piece->Recalc(-1, 1, 0);
    }
    CDesignRecords& r = DesignRecords();
    r.ObjectStreamVersion = m_version > 0.0 ? m_version : CGenFile::kVersion;
    TakeDocumentArrays(document);
    r.DesignHasSharedModelData = 1;
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    d.DocumentModified = 1;
    if (undo)
        undo->EndStep();
    return 1;
}

CAllDataImportHooks& AllDataImportHooks()
{
    static CAllDataImportHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CAllDataImportHooks, AllDataImportHooks, ClearPointMarkers);

void ResetAllDataImportHooks() { AllDataImportHooks() = CAllDataImportHooks(); }

CSegment* FindSegmentById(int id)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i) {
        const Celement* piece = pieces->GetAt(i);
        if (!piece)
            continue;
        const CSegArr& segments = piece->GetSegments();
        for (int k = 0; k < segments.GetSize(); ++k)
            if (CSegment* s = segments.GetAt(k); s && s->GetID() == id)
                return s;
    }
    return nullptr;
}

void RelinkStitches(CStitchArr& stitches)
{
    for (int i = 0; i < stitches.GetSize(); ++i) {
        CStitch* stitch = stitches.GetStitch(i);
        if (!stitch)
            continue;
        stitch->DeleteAll();
        for (int k = 0; k < stitch->GetIdCount(); ++k)
            if (CSegment* s = FindSegmentById(stitch->GetIdAt(k)))
                stitch->Add(s);
    }
}
