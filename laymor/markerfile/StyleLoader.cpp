#include "laymor/markerfile/StyleLoader.h"

#include "laymor/placement/CurveFlattening.h"

#include <algorithm>
#include <cmath>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/PointType.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/markerfile/StyleReader.h"
#include "platform/StateReset.h"
#include "platform/module.h"
#include "platform/paths.h"

namespace laymor {

namespace {

std::string Text(const CGenString& text)
{
    const char* s = text;
    return s != nullptr ? std::string(s) : std::string();
}

// The plug-in library stays loaded while its entry may be called.
platform::Module& SeamModule()
{
    static platform::Module module;
    return module;
}

void ResetSeamPlugin()
{
    SeamPluginState() = SeamPlugin{};
    SeamModule().Free();
}

// Takes back the records and the style entry a failed load added.
void DropLoadedPieces(int piecesBefore)
{
    MarkerState& m = Marker();
    for (int i = m.Pieces.count - 1; i >= piecesBefore; --i)
        FreePieceRecord(m.Pieces.handles[static_cast<std::size_t>(i)], 1);
    m.Pieces.count = piecesBefore;
    if (m.Styles.count < kMaxStyles)
        m.Styles.styles[static_cast<std::size_t>(m.Styles.count)].sizeCount = 0;
}

}  // namespace

SeamPlugin& SeamPluginState()
{
    static SeamPlugin plugin;
    return plugin;
}

ReseamFunction GetReseamFunction()
{
    SeamPlugin& plugin = SeamPluginState();
    ++plugin.loadAttempts;
    const std::string path =
        plugin.library.empty() ? platform::ProgramDirectory() + "/libSeam.so" : plugin.library;
    platform::Module module(path);
    if (!module.IsLoaded())
        return nullptr;
    auto reseam = module.Function<ReseamFunction>("Reseam");
    if (reseam == nullptr)
        return nullptr;
    SeamModule() = std::move(module);
    plugin.reseam = reseam;
    return reseam;
}

StyleLoader::StyleLoader(std::vector<std::string> sizeFiles, int seamChoice)
    : m_sizeFiles(std::move(sizeFiles)), m_seamChoice(seamChoice)
{}

StyleLoader::~StyleLoader() = default;

int StyleLoader::ReadOutline(CContour& contour, PieceRecord*& record)
{
    record->internalCount = 0;
    const int n = contour.GetSize();
    std::vector<CNotch*> notches;
    std::vector<bool> arcPoint(static_cast<std::size_t>(std::max(n, 0)), false);
    for (int i = 0; i < n && i < static_cast<int>(record->points.size()); ++i) {
        CPointInfo* p = contour.GetP(i);
        if (p == nullptr)
            continue;
        record->points[static_cast<std::size_t>(i)] = {p->GetX(), p->GetY()};
        arcPoint[static_cast<std::size_t>(i)] = p->GetCurvePoint() != 0;
        if (p->GetType() == OBJ_NOTCH)
            notches.push_back(static_cast<CNotch*>(p));
    }
    UpdatePieceGeometry(record);
    if (!notches.empty()) {
        auto* internals = new (std::nothrow) InternalBlock;
        if (internals == nullptr)
            return 0;
        for (CNotch* notch : notches) {
            InternalObject object;
            object.kind = notch->GetKind();
            object.x = notch->GetX();
            object.y = notch->GetY();
            const CPointType end = notch->GetEndPoint();
            object.x2 = end.GetX();
            object.y2 = end.GetY();
            object.size = notch->GetWidth();
            object.toolLayer = notch->GetNotchAttr2();
            object.modeCode = notch->GetNotchAttr3();
            NormalizeInternalModeCode(object);
            internals->push_back(object);
        }
        delete record->internals;
        record->internals = internals;
        record->internalCount = static_cast<int>(internals->size());
    }
    // Runs of arc points: a point followed by l >= 1 arc points spans to index + l + 1. An
    // arc point at vertex 0 goes on from the last vertex, round the outline's start: its run
    // starts at -1 (a run ending at n joins it; arc points alone make the closed curve).
    ArcBlock arcs;
    int first = 0;
    if (n > 2 && arcPoint[0]) {
        int l = 0;
        while (1 + l < n && arcPoint[static_cast<std::size_t>(1 + l)])
            ++l;
        arcs.push_back(ArcSection{-1, l + 1, 0.0});
        first = l + 1;
    }
    for (int i = first; i < n;) {
        int l = 0;
        while (i + 1 + l < n && arcPoint[static_cast<std::size_t>(i + 1 + l)])
            ++l;
        if (l >= 1) {
            arcs.push_back(ArcSection{i, i + l + 1, 0.0});
            i += l + 1;
        } else {
            ++i;
        }
    }
    if (arcs.empty())
        return 1;
    // Sections fitted to the outline, then arcs and curves made into points.
    const int count = PrepareCurveSections(static_cast<int>(arcs.size()), record, arcs);
    arcs.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (!RebuildArcOutline(record, arcs))
        return 0;
    delete record->arcs;
    record->arcs = new (std::nothrow) ArcBlock(arcs);
    record->arcCount = record->arcs != nullptr ? static_cast<int>(arcs.size()) : 0;
    ShrinkPieceRecord(record);
    return 1;
}

PieceRecord* StyleLoader::MakePieceRecord(CElement& element, int elementIndex, int sizeIndex,
                                          CContour& contour, bool withInternals)
{
    const int n = contour.GetSize();
    if (n >= kMaxOutlinePoints) {
        m_problem = "A piece has more points than a record holds: " + Text(element.GetText(1));
        return nullptr;
    }
    PieceRecord* record = NewPieceRecord(n > 0 ? n : kMaxOutlinePoints);
    if (record == nullptr)
        return nullptr;
    InitPieceRecord(record, n);
    record->pieceNumber = elementIndex;
    record->styleIndex = Marker().Styles.count;
    record->sizeIndex = sizeIndex;
    // The element's texts: name, code, annotation, material, quality.
    SetField(record->name, Text(element.GetText(1)));
    SetField(record->code, Text(element.GetText(2)));
    SetField(record->material, Text(element.GetText(4)));
    SetField(record->quality, Text(element.GetText(5)));
    // Its values: rotation allowance, pieces per garment, orientation flags.
    record->rotationAllowance = element.GetValue(1) != 0 ? element.GetValue(1) : 1;
    record->quantityPerGarment = std::max(1, element.GetValue(2));
    record->flags = element.GetValue(3);
    if (!ReadOutline(contour, record)) {
        FreePieceRecord(record, 1);
        return nullptr;
    }
    if (withInternals) {
        for (int k = 1; k < element.GetSize(); ++k) {
            CGeometryArray* array = element.GetObj(k);
            if (array == nullptr || array->GetSize() == 0)
                continue;
            auto* internal = dynamic_cast<CContour*>(array);
            if (internal == nullptr)
                continue;
            if (array->GetType() == OBJ_CONTOUR_INTERNAL) {
                const int m = internal->GetSize();
                if (m >= kMaxOutlinePoints) {
                    m_problem = "An internal contour has more points than a record holds: " +
                                Text(element.GetText(1));
                    FreePieceRecord(record, 1);
                    return nullptr;
                }
                PieceRecord* part = NewPieceRecord(m);
                if (part == nullptr)
                    continue;
                InitPieceRecord(part, m);
                if (!ReadOutline(*internal, part)) {
                    FreePieceRecord(part, 1);
                    continue;
                }
                part->isOpen = internal->IsClosed() ? 0 : 1;
                InternalObject object;
                object.kind = InternalContour;
                object.x = object.x2 = part->points[0].x;
                object.y = object.y2 = part->points[0].y;
                object.contour = part;
                object.modeCode = internal->GetAttribute();
                if (record->internals == nullptr)
                    record->internals = new InternalBlock;
                record->internals->push_back(object);
            } else if (array->GetType() == OBJ_CONTOUR_POINTGROUP) {
                for (int g = 0; g < internal->GetSize(); ++g) {
                    auto* button = dynamic_cast<CButtn*>(internal->GetGeometry(g));
                    if (button == nullptr)
                        continue;
                    InternalObject object;
                    object.kind = InternalButton;
                    object.x = button->GetX();
                    object.y = button->GetY();
                    object.x2 = 2.0 * button->GetRadius();
                    object.toolLayer = button->GetAttr1();
                    object.modeCode = button->GetAttr2();
                    if (record->internals == nullptr)
                        record->internals = new InternalBlock;
                    record->internals->push_back(object);
                }
            }
        }
        record->internalCount =
            HasEntries(record->internals) ? static_cast<int>(record->internals->size()) : 0;
    }
    FitPieceLabel(record);
    return record;
}

int StyleLoader::LoadStyle()
{
    if (m_sizeFiles.empty())
        return 0;
    m_problem.clear();
    if (SeamPluginState().reseam == nullptr)
        GetReseamFunction();
    const ReseamFunction reseam = SeamPluginState().reseam;
    MarkerState& m = Marker();
    if (m.Styles.count >= kMaxStyles)
        return 0;
    const int piecesBefore = m.Pieces.count;
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m.Styles.count)];
    style.name[0] = '\0';
    style.materialName[0] = '\0';
    style.fileTime = 0;
    style.orderNumber = 0;
    style.sizeCount = 0;
    for (std::size_t i = 0; i < m_sizeFiles.size(); ++i) {
        m_document = std::make_unique<CAllData>();
        double version = 0.0;
        if (!m_document->Load(m_sizeFiles[i].c_str(), version)) {
            // A size without pieces would be cut short without a word.
            m_problem = "The size file could not be read: " + m_sizeFiles[i];
            m_document.reset();
            DropLoadedPieces(piecesBefore);
            return 0;
        }
        if (reseam != nullptr)
            reseam(m_document.get());
        if (i == 0)
            SetField(style.path, Text(m_document->GetPath()));
        if (style.sizeCount < kMaxSizesPerStyle) {
            SizeEntry& size = style.sizes[style.sizeCount++];
            size = SizeEntry{};
            SetField(size.name, Text(m_document->GetText2()));
            size.bundles = 1;
        }
        CElementArray* elements = m_document->GetElementArray();
        const int count = elements != nullptr ? elements->GetSize() : 0;
        for (int j = 0; j < count; ++j) {
            CElement* element = elements->GetElement(j);
            CContour* outer = element != nullptr ? element->GetExtContour() : nullptr;
            if (outer == nullptr)
                continue;
            PieceRecord* piece = MakePieceRecord(*element, j, static_cast<int>(i), *outer, true);
            if (piece == nullptr) {
                if (m_problem.empty())
                    continue;  // a record that cannot be made is skipped
                DropLoadedPieces(piecesBefore);
                return 0;
            }
            if (!AppendPiece(piece)) {
                FreePieceRecord(piece, 1);
                m_problem = "The piece table is full";
                DropLoadedPieces(piecesBefore);
                return 0;
            }
            NoteMarkerChanged(kMarkerPieceBarChanged);
            auto* seam = dynamic_cast<CContour*>(element->GetFirstObject(OBJ_CONTOUR_SEAM));
            if (seam == nullptr || seam->GetSize() == 0)
                continue;
            PieceRecord* sewn = MakePieceRecord(*element, j, static_cast<int>(i), *seam, false);
            if (sewn == nullptr) {
                if (m_problem.empty())
                    continue;
                DropLoadedPieces(piecesBefore);
                return 0;
            }
            sewn->internals = piece->internals;
            DuplicatePieceInternals(sewn, 0);
            StoreSeamContour(sewn, m_seamChoice, false);
        }
        m_document.reset();
    }
    return 1;
}

VELMORA_STATE_RESET(Document, ResetSeamPlugin);

}  // namespace laymor
