#include "renderix/document/AppData.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Dimension.h"
#include "datrix/Expression.h"
#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"
#include "datrix/ImageFile.h"
#include "datrix/Units.h"
#include "platform/fileio.h"
#include "platform/glcontext/glcontext.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "plotter/output/DoPrintParms.h"
#include "renderix/devices/PlotterDraw.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/CabinetPacking.h"
#include "renderix/document/HitTest.h"
#include "renderix/document/RenderixApp.h"

namespace {

constexpr int kStringGradePointHasDimension = 61450;
constexpr const char* kGradePointHasDimension =
    "Cannot change this point to non grade because there is a dimension attached to it. Remove the dimension "
    "first.";

constexpr const char* kPlotNotHandedToQmx =
    "The plot was not handed to the output control QMX: its queue folder is not set up or cannot be reached. "
    "The plot file is kept: ";

constexpr const char* kIllegalExpression = "Illegal Expression";
// The reason given for an expression that reads but comes to no number.
constexpr const char* kNoNumber = "The expression comes to no number (a division by zero)";
constexpr const char* kNegative = "Please enter not negative number";

std::string RenderixString(int id, const char* fallback)
{
    if (platform::ResModule module = RenderixResources()) {
        if (std::optional<std::string> text = platform::LoadResString(module, id); text && !text->empty())
            return *text;
    }
    return fallback;
}

// A document read from a file: whether it holds any piece.
bool HoldsPieces(CAppData& doc) { return doc.GetElements() != nullptr && doc.GetElements()->GetSize() > 0; }

}  // namespace

CAppData::CAppData(CAppData* source)
{
    if (source != nullptr) {
        CAllData::operator=(source);
        if (CElementsCntrl* pieces = GetElements())
            pieces->SetDataPtr(this);
    }
    m_eval.SetData(this);
    m_seam = RenderixApp().Reseam();
    m_undo.SetDataPtr(this);
}

CAppData::~CAppData()
{
    m_undo.Clear();
    m_eval.DeleteGnodes();
    m_eval.SetData(nullptr);
    CAllData::Clear();
}

// ---- factories ----

CElementArray* CAppData::CreateElementArray(CElementArray* source)
{
    m_pElements.reset();
    m_pElements = std::make_unique<CElementsCntrl>(source);
    m_pElements->SetDataPtr(this);
    if (m_pDC != nullptr)
        GetElements()->SetWorldDC(m_pDC);
    return m_pElements.get();
}

CLineArray* CAppData::CreateLineArray(CLineArray* source)
{
    m_pLines.reset();
    m_pLines = std::make_unique<CDrawLineArray>(source);
    m_pLines->SetDataPtr(this);
    // A copy keeps the source's lines; only a new array starts from the two axes.
    if (source == nullptr || m_pLines->GetHorizontal() == nullptr || m_pLines->GetVertical() == nullptr)
        m_pLines->CreateMainAxisLines();
    if (m_pDC != nullptr)
        GetLines()->SetDC(m_pDC);
    return m_pLines.get();
}

CDimensionArray* CAppData::CreateDimensionArray(CDimensionArray* source)
{
    m_pDimensions.reset();
    auto dims = std::make_unique<CDrawDimArray>();
    if (source != nullptr)
        dims->CDimensionArray::operator=(*source);
    dims->SetEvaluator(&m_eval);
    m_pDimensions = std::move(dims);
    m_pUnits = &m_pDimensions->GetVariableArray()->GetUnits();
    if (m_pDC != nullptr) {
        m_pDC->SetUnitCntrl(m_pUnits);
        GetDimensions()->SetWorldDC(m_pDC);
    }
    return m_pDimensions.get();
}

CStitchArr* CAppData::CreateStitchArray(CStitchArr* source)
{
    m_pStitches.reset();
    m_pStitches = std::make_unique<CUIStitchArr>(source);
    m_pStitches->SetDataPtr(this);
    m_pStitches->ConvIdToPtr();
    return m_pStitches.get();
}

CDCMEvaluate& CAppData::GetDCM()
{
    m_eval.SetData(this);
    return m_eval;
}

void CAppData::Clear()
{
    m_eval.DeleteGnodes();
    m_eval.SetData(nullptr);
    m_eval.Invalidate();
    m_pCurrent = nullptr;
    CAllData::Clear();
}

// ---- files ----

void CAppData::TakeData(CAllData* source)
{
    m_eval.DeleteGnodes();
    m_pCurrent = nullptr;
    CAllData::operator=(source);
    BindAfterLoad();
}

void CAppData::BindAfterLoad()
{
    // The stream keeps no id for the picture list, so every reading would hand it the next
    // id and a saved document would read back one id further on each time. It takes an id
    // below the counter instead.
    if (CImageArray* images = GetImageArray();
        images->GetID() > kFirstLastId && images->GetID() == GetLastId()) {
        RemoveQRObjectFromMap(images);
        images->SetID(kImageArrayId);
        AddIdToMap(kImageArrayId, images);
        SetLastId(GetLastId() - 1);
    }
    m_eval.SetData(this);
    m_eval.Invalidate();
    if (m_pDC != nullptr)
        SetWorldDC(m_pDC);
    UpdateDimensionGrid();
    m_undo.SetDataPtr(this);
}

int CAppData::Load(const char* path, double& version)
{
    // Read into a document of its own first: a file that does not read leaves this one
    // whole. Read again in place once it reads, so that the ids are the file's own.
    CAppData fresh;
    double read = 0.0;
    if (!fresh.CAllData::Load(path, read)) {
        m_loadError = fresh.GetLoadError();
        const std::string text = std::string(": ") + path + " \nFile Open Failiure";
        platform::ShowMessage(text, "", platform::MB_OK);
        return 0;
    }
    version = read;
    m_undo.Clear();
    m_pCurrent = nullptr;
    m_eval.DeleteGnodes();
    if (!HoldsPieces(fresh)) {
        if (const std::optional<std::string> bytes = platform::ReadWholeFile(path);
            bytes && PutNewStyleState(*bytes)) {
            SetPath(CGenString(path));
            m_loadError.clear();
            return 1;
        }
    }
    if (!CAllData::Load(path, read)) {
        // The file changed in between: the first reading stands.
        TakeData(&fresh);
        SetPath(fresh.GetPath());
    }
    m_loadError.clear();
    BindAfterLoad();
    return 1;
}

int CAppData::LoadStreamBytes(const std::string& bytes) { return PutState({bytes, true}); }

bool CAppData::PutNewStyleState(const std::string& bytes)
{
    // Read without arrays, the stream must come back byte for byte: else it holds more than
    // a new style does (dimensions, variables, lines, stitches) and is read with them.
    return PutState({bytes, false}) && StreamBytes() == bytes;
}

CAppData::State CAppData::StateNow() { return {StreamBytes(), GetElements() != nullptr}; }

int CAppData::PutState(const State& state)
{
    CGenFileMem mem(4096);
    mem.WriteD(state.bytes.data(), static_cast<unsigned>(state.bytes.size()));
    mem.SeekBeg(0);
    if (!mem.Open(nullptr, 1))
        return 0;
    m_pCurrent = nullptr;
    m_eval.DeleteGnodes();
    // The pictures are read anew: their textures are made again at the next textured drawing.
    m_texturesReady = 0;
    const int loaded = state.arrays ? CAllData::Load(mem) : CAllData::LoadWithoutArrays(mem);
    BindAfterLoad();
    return loaded;
}

std::string CAppData::StreamBytes()
{
    CGenFileMem mem(1024);
    mem.Open(nullptr, 0);
    CAllData::Store(mem);
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

int CAppData::Save(const char* path)
{
    m_storeMessage.clear();
    m_storeProblem.clear();
    if (path == nullptr || *path == '\0') {
        m_storeMessage = m_storeProblem = "No file name";
        return 0;
    }
    // Why, after the path: what stands in the way of the file (its folder gone, a folder of
    // its name, ...), else what the failed write said (a full disk, the file-size limit).
    const auto failed = [&](const CGenFile& f) {
        m_storeProblem = platform::WriteProblem(path);
        if (m_storeProblem.empty())
            m_storeProblem = f.WriteError() != 0 ? platform::WriteErrorText(f.WriteError())
                                                 : std::string("the file could not be written");
        m_storeMessage = std::string("Cannot write ") + path + ": " + m_storeProblem;
        return 0;
    };
    CGenFile f;
    if (!f.Open(path, 0))
        return failed(f);
    CAllData::Store(f);
    f.Close();
    if (f.Failed())
        return failed(f);
    if (!renderix::IsCabinetDocument(path))
        return 1;
    // The cabinet carries the bytes just written.
    std::string bytes;
    if (FILE* written = std::fopen(path, "rb")) {
        char block[65536];
        for (size_t n; (n = std::fread(block, 1, sizeof block, written)) > 0;)
            bytes.append(block, n);
        std::fclose(written);
    }
    const renderix::CabinetPackResult packed = renderix::PackDocumentCabinet(path, bytes);
    m_storeMessage = packed.message;
    return packed.Packed();
}

void CAppData::Store(const char* path) { Save(path); }

int CAppData::Serialize(FILE* archive, int storing)
{
    if (archive == nullptr)
        return 0;
    if (storing) {
        const std::string bytes = StreamBytes();
        if (std::fwrite(bytes.data(), 1, bytes.size(), archive) != bytes.size() ||
            std::fflush(archive) != 0) {
            m_storeMessage = "Cannot write the document";
            return 0;
        }
        return 1;
    }
    std::vector<unsigned char> rest;
    unsigned char block[4096];
    for (size_t n; (n = std::fread(block, 1, sizeof block, archive)) > 0;)
        rest.insert(rest.end(), block, block + n);
    const std::string bytes(rest.begin(), rest.end());
    CAppData fresh;
    if (!fresh.LoadStreamBytes(bytes)) {
        m_loadError = fresh.GetLoadError().empty() ? std::string("Illegal file type") : fresh.GetLoadError();
        platform::ShowMessage(m_loadError, "", platform::MB_OK);
        return 0;
    }
    m_undo.Clear();
    const bool newStyle = !HoldsPieces(fresh) && PutNewStyleState(bytes);
    if (!newStyle && !LoadStreamBytes(bytes))
        TakeData(&fresh);
    return 1;
}

// ---- view ----

void CAppData::SetWorldDC(CQRWorldDC* dc)
{
    m_pDC = dc;
    if (GetElements() == nullptr)
        return;
    GetElements()->SetWorldDC(dc);
    if (GetLines() != nullptr)
        GetLines()->SetDC(dc);
    if (GetDimensions() != nullptr)
        GetDimensions()->SetWorldDC(dc);
    if (dc != nullptr && m_pUnits != nullptr)
        dc->SetUnitCntrl(m_pUnits);
}

int CAppData::IsValid() const { return GetElements() != nullptr && GetElements()->GetSize() > 0 ? 1 : 0; }

void CAppData::Redraw()
{
    if (m_pDC != nullptr)
        m_pDC->InvalidateRect();
}

void CAppData::Draw()
{
    if (IsValid())
        DrawParts();
}

void CAppData::SelectDrawingFont()
{
    if (m_pFont == nullptr)
        return;
    const LOGFONT kept = *m_pFont;
    if (m_pDC->GetType() == kPrinterDevice) {
        m_pFont->lfHeight = -80;
        m_pFont->lfWeight = 600;
    }
    m_pDC->SelectFont(m_pFont);
    *m_pFont = kept;
}

void CAppData::DrawParts()
{
    if (m_pDC == nullptr || GetElements() == nullptr)
        return;
    SelectDrawingFont();
    GetElements()->Draw(0);
    if (CDrawLineArray* lines = GetLines()) {
        lines->SetDC(m_pDC);
        lines->Draw();
    }
    GetDimensions()->Draw();
    if (m_pFont != nullptr)
        m_pDC->EndFont();
}

CDblRect CAppData::GetMinMaxAll()
{
    CDblRect r;
    if (GetElements() != nullptr)
        GetElements()->GetMinMax(r);
    if (m_pDC != nullptr && (m_pDC->GetDrawBits() & kDrawDimensions) && GetDimensions() != nullptr)
        GetDimensions()->InflateMinMaxRect(r);
    m_extents = r;
    return r;
}

namespace {

// The world length of one device pixel at the context's scale now; 0 when it has none.
double WorldPerPixel(CQRWorldDC& dc)
{
    const double pixel = std::fabs(dc.DConv(platform::Point{1, 0}).x - dc.DConv(platform::Point{0, 0}).x);
    return pixel > 0 && std::isfinite(pixel) ? pixel : 0.0;
}

// Labels keep their size in device pixels: a world that must hold them changes the scale,
// which changes what they take in turn. From r, each round sets the context to what the
// labels ask at the scale of the round before; a few settle it while they take less than
// the view.
CDblRect SettleWorld(CQRWorldDC& dc, CDblRect r, const std::function<CDblRect(double)>& holding)
{
    dc.SetWorldPort(r);
    for (int round = 0; round < 20; ++round) {
        const double pixel = WorldPerPixel(dc);
        if (pixel == 0.0)
            break;
        const CDblRect next = holding(pixel);
        const double close = 1e-6 * (next.Width() + next.Height());
        const bool settled = std::fabs(next.xmin - r.xmin) < close && std::fabs(next.xmax - r.xmax) < close &&
                             std::fabs(next.ymin - r.ymin) < close && std::fabs(next.ymax - r.ymax) < close;
        r = next;
        dc.SetWorldPort(r);
        if (settled)
            break;
    }
    return r;
}

}  // namespace

CDblRect CAppData::GetLabelledExtents()
{
    CDblRect r = GetMinMaxAll();
    if (m_pDC == nullptr || GetDimensions() == nullptr)
        return r;
    if (const double pixel = WorldPerPixel(*m_pDC); pixel > 0)
        GetDimensions()->InflateByLabels(r, pixel);
    return r;
}

CDblRect CAppData::HoldLabels(const CDblRect& world)
{
    if (m_pDC == nullptr)
        return world;
    m_pDC->SetWorldPort(world);
    if (!IsValid() || GetDimensions() == nullptr || !(m_pDC->GetDrawBits() & kDrawDimensions))
        return world;
    SelectDrawingFont();
    GetDimensions()->MeasureLabels();
    if (m_pFont != nullptr)
        m_pDC->EndFont();
    return SettleWorld(*m_pDC, world, [this, &world](double pixel) {
        CDblRect r = world;
        GetDimensions()->InflateByLabels(r, pixel, &world);
        return r;
    });
}

void CAppData::ZoomAll()
{
    if (!IsValid() || m_pDC == nullptr)
        return;
    auto grown = [](CDblRect r) {
        const double grow = ((r.xmax - r.xmin) + (r.ymax - r.ymin)) * 0.5 * 0.02;
        return CDblRect(r.xmin - grow, r.ymin - grow, r.xmax + grow, r.ymax + grow);
    };
    if (m_pDC->GetWind() != nullptr)
        m_pDC->SetViewPort(m_pDC->GetWind());
    SettleWorld(*m_pDC, grown(GetMinMaxAll()), [&](double) { return grown(GetLabelledExtents()); });
    Redraw();
}

void CAppData::ZoomNextPiece(int forward)
{
    CElementsCntrl* pieces = GetElements();
    if (pieces == nullptr || pieces->GetSize() == 0)
        return;
    if (pieces->GetCurrentEl() == nullptr)
        pieces->SetCurrentEl(pieces->GetEl(0));
    pieces->SetCurrentElFirst();
    CDrawElem* current = pieces->GetCurrentEl();
    ClearSelection();
    current->SetSelected(1);
    if (m_pDC != nullptr) {
        CDblRect r = current->GetMinMax();
        const double grow = ((r.xmax - r.xmin) + (r.ymax - r.ymin)) * 0.5 * 0.2;
        m_pDC->SetWorldPort(CDblRect(r.xmin - grow, r.ymin - grow, r.xmax + grow, r.ymax + grow));
        Redraw();
    }
    const int n = pieces->GetSize();
    const int index = current->GetIndex();
    int next = (forward ? index + 1 : index - 1) % n;
    if (next < 0)
        next = n - 1;
    pieces->SetCurrentEl(pieces->GetEl(next));
}

void CAppData::SelectAll()
{
    if (!IsValid())
        return;
    GetElements()->SelectAll();
    Redraw();
}

void CAppData::ClearSelection()
{
    if (GetElements() != nullptr)
        GetElements()->ClearSelection();
    if (GetDimensions() != nullptr)
        GetDimensions()->ClearSelection();
    if (GetStitches() != nullptr)
        GetStitches()->ClearSelection();
}

// ---- edits ----

bool CAppData::DeleteSelected()
{
    if (m_pEdit != nullptr && m_pEdit->IsActive()) {
        m_pEdit->ClearSelectedText();
        return false;
    }
    CUndoPrm dims(UNDO_REMOVE_ALL_DIM, 0);
    m_undo.AddUndo(dims);
    if (GetDimensions() != nullptr && GetDimensions()->DeleteSelected()) {
        m_eval.Invalidate();
        m_eval.Build();
        m_pCurrent = nullptr;
        m_undo.EndUndo(nullptr);
        UpdateDimensionGrid();
        Redraw();
        return true;
    }
    m_undo.EndUndo(nullptr);
    if (GetStitches() != nullptr && GetStitches()->DeleteCurrSeg())
        return true;
    if (GetElements() == nullptr || GetElements()->GetSelectedCount() == 0)
        return false;
    CUndoPrm points(UNDO_ELEMENTS_EDIT, 1);
    m_undo.AddUndo(points);
    if (RemovePointsFromSelectedElements()) {
        GetDimensionArray()->RemoveDimensionsNotConnected();
        m_pCurrent = nullptr;
        m_undo.EndUndo(nullptr);
        UpdateDimensionGrid();
        Redraw();
        return true;
    }
    // No points to take out: the step becomes the deletion of the pieces.
    if (CUndo* pending = m_undo.GetPending(); pending != nullptr && pending->GetPrevP() != nullptr)
        pending->GetPrevP()->SetAbort(1);
    m_undo.AbortUndo();
    CUndoPrm pieces(UNDO_ELEMENTS_EDIT, nullptr, 1, 1);
    m_undo.AddUndo(pieces);
    RemoveDimsFromSelectedElements(0);
    GetElements()->DeleteSelected(0);
    m_undo.EndUndo(nullptr);
    m_pCurrent = nullptr;
    m_eval.Invalidate();
    UpdateDimensionGrid();
    Redraw();
    return true;
}

int CAppData::RemoveDimsFromSelectedElements(int keepParallel)
{
    CDrawDimArray* dims = GetDimensions();
    CElementsCntrl* pieces = GetElements();
    if (dims == nullptr || pieces == nullptr)
        return 0;
    int removed = 0;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CDrawElem* piece = pieces->GetEl(i);
        if (piece == nullptr || !piece->GetSelected())
            continue;
        for (int j = dims->GetSize() - 1; j >= 0; --j) {
            CDimension* d = dims->GetDimension(j);
            if (d == nullptr || (keepParallel && d->GetType() == OBJ_DIMPARALLEL))
                continue;
            if (piece->GeometryInElement(d->GetFirstGeomId()) ||
                piece->GeometryInElement(d->GetSecondGeomId())) {
                m_eval.RemoveDimension(d);
                removed |= dims->RemoveDimension(d->GetID());
            }
        }
    }
    return removed;
}

int CAppData::RemovePointsFromSelectedElements()
{
    CElementsCntrl* pieces = GetElements();
    if (pieces == nullptr)
        return 0;
    int deleted = 0;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CDrawElem* piece = pieces->GetEl(i);
        if (piece == nullptr || !piece->GetSelected() || piece->GetFirstSelected() == nullptr)
            continue;
        m_eval.DeleteElementGnodes(piece);
        m_eval.Invalidate();
        deleted |= piece->DeleteSelection();
    }
    if (deleted)
        ReSeam();
    return deleted;
}

void CAppData::RemoveCurrentLine(CHitTest* hit, bool joinOpenStep)
{
    CLine* line = hit != nullptr ? hit->GetLine() : nullptr;
    if (line != nullptr)
        m_pCurrent = nullptr;
    if (line == nullptr || hit->GetHitPiece() == nullptr) {
        // Nothing to take away: the open step ends as it stands.
        if (joinOpenStep)
            m_undo.EndUndo(nullptr);
        return;
    }
    g_node* node = line->GetGNode();
    m_eval.RemoveGnode(&node);
    line->SetGNode(nullptr);
    // Chained only to the step still open: a step ended before is another step.
    CUndoPrm all(UNDO_ALL_DATA, joinOpenStep ? 1 : 0);
    m_undo.AddUndo(all);
    if (auto* lines = dynamic_cast<CDrawLineArray*>(hit->GetHitPiece()->GetLineArrayP())) {
        lines->SetCurrentLine(dynamic_cast<CDrawLine*>(line));
        lines->RemoveCurrentLine();
    }
    GetDimensionArray()->RemoveDimensionsNotConnected();
    m_undo.EndUndo(nullptr);
    Redraw();
}

int CAppData::SwitchGradePointOff(CHitTest* hit)
{
    if (hit == nullptr || hit->GetHitPiece() == nullptr)
        return 0;
    auto* point = dynamic_cast<CPointInfo*>(hit->GetHitObject());
    if (point == nullptr)
        return 0;
    CDimension* attached = GetDimensionArray() != nullptr
                               ? GetDimensionArray()->AnyDimConnectedToGeom(point, OBJ_BASE)
                               : nullptr;
    if (attached == nullptr || attached->GetType() == OBJ_DIMCOINCIDENT) {
        point->SetGrade(point->GetGradeOff() ? 0 : 1);
        CUndoPrm prm(UNDO_SWITCH_GRADE_POINT, static_cast<CPointType*>(point), 0);
        m_undo.AddUndo(prm);
        m_undo.EndUndo(nullptr);
        Redraw();
        return 1;
    }
    platform::ShowMessage(RenderixString(kStringGradePointHasDimension, kGradePointHasDimension), "",
                          platform::MB_OK);
    return 1;
}

void CAppData::AddAxisLinesToSelected(int kind)
{
    if (GetElements() == nullptr)
        return;
    GetElements()->SetDataPtr(this);
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
    m_undo.AddUndo(prm);
    GetElements()->AddAxisLinesToSelected(kind);
    m_undo.EndUndo(nullptr);
    m_eval.Invalidate();
}

void CAppData::RemoveAxisLinesFromSelected()
{
    if (GetElements() == nullptr)
        return;
    // A dimension on a line that goes may be the one being typed on.
    EndEditDim();
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
    m_undo.AddUndo(prm);
    GetElements()->RemoveAxisLinesFromSelected();
    GetDimensionArray()->RemoveDimensionsNotConnected();
    // The current object may have been one of the lines or dimensions that went, and the
    // variables were read anew.
    m_pCurrent = nullptr;
    m_undo.EndUndo(nullptr);
    m_eval.Invalidate();
    UpdateDimensionGrid();
}

void CAppData::RemoveAllDims()
{
    EndEditDim();
    CUndoPrm prm(UNDO_REMOVE_ALL_DIM, 0);
    m_undo.AddUndo(prm);
    RemoveDimsFromSelectedElements(1);
    // The current object may have been one of the dimensions that went.
    m_pCurrent = nullptr;
    m_undo.EndUndo(nullptr);
    m_eval.Invalidate();
    UpdateDimensionGrid();
}

void CAppData::EndEditDim()
{
    if (m_pEdit != nullptr && m_pEdit->IsActive())
        m_pEdit->Terminate();
}

void CAppData::BeginEditDim(platform::Window* parent, CDimension* dim)
{
    if (m_pEdit != nullptr)
        m_pEdit->MyCreate(dim, parent, this);
}

void CAppData::EndEditDimText(const CGenString& text, CDimension* dim)
{
    if (dim == nullptr)
        return;
    const std::string typed = text.IsEmpty() ? std::string() : std::string(static_cast<char*>(text));
    const std::string own = dim->GetVarName().IsEmpty() ? std::string() : std::string(dim->GetVarName());
    if (!own.empty() && typed == own)
        return;
    auto sameText = [&own](const std::string& s) { return CGenString(s.c_str()) == CGenString(own.c_str()); };
    CGenString numeric(typed.c_str());
    // A number as the labels show it: the unit's reading takes a decimal comma and the comma
    // of an inch fraction ("19,1/4"), which no expression holds.
    auto isNumber = [](std::string s) {
        std::replace(s.begin(), s.end(), ',', '.');
        return CGenString(s.c_str()).IsNumeric() != 0;
    };
    // A text that does not read is told and changes nothing: no step, no solve.
    auto refused = [](const std::string& why) {
        platform::ShowMessage(why.empty() ? std::string(kIllegalExpression)
                                          : kIllegalExpression + ("\n" + why),
                              "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    std::string why;
    bool applied = false;
    double v = 0.0;
    if (isNumber(typed)) {
        // A number that does not read ("5/0", "5/", ".") is no length of 0.
        if (!LengthReads(typed, v, &why)) {
            refused(why);
            return;
        }
        CUndoPrm edit(UNDO_EDIT, dim, 0);
        m_undo.AddUndo(edit);
        dim->SetVarName(CGenString(""));
        // The parser goes with its text, and a variable no dimension names any more leaves,
        // as a reading of the file would drop it.
        dim->GetExpression().ClearParser();
        GetDimensionArray()->InvalidateDimExpressions();
        GetDimensionArray()->ReadAllVariables();
        // The value joins the cleared text's step, or stands alone when the text was empty.
        const int cleared = m_undo.EndUndo(nullptr);
        CUndoPrm solve(UNDO_DCM, cleared);
        m_undo.AddUndo(solve);
        dim->GetExpression().ClearParser();
        dim->SetValue(v);
        GetDCM().DimValueChanged(dim, v);
        m_undo.EndUndo(nullptr);
        applied = true;
    } else if (const size_t eq = typed.rfind('=');
               eq != std::string::npos && typed.find('=', 1) != std::string::npos) {
        const std::string expression = typed.substr(0, eq);
        const std::string valueText = platform::Trim(typed.substr(eq + 1));
        if (!ExpressionReads(CGenString(expression.c_str()), &why, dim) || !isNumber(valueText) ||
            !LengthReads(valueText, v, &why)) {
            refused(why);
            return;
        }
        if (!sameText(expression)) {
            CUndoPrm edit(UNDO_EDIT, dim, 0);
            m_undo.AddUndo(edit);
            GetDCM().DimExpressionChange(dim, CGenString(expression.c_str()), v);
        } else {
            CUndoPrm solve(UNDO_DCM, 0);
            m_undo.AddUndo(solve);
            GetDCM().DimValueChanged(dim, v);
        }
        m_undo.EndUndo(nullptr);
        applied = true;
    } else if (!sameText(typed)) {
        // An emptied text is no expression to read: the dimension only lets go of its own.
        if (!typed.empty() && !ExpressionReads(numeric, &why, dim)) {
            refused(why);
            return;
        }
        CUndoPrm edit(UNDO_EDIT, dim, 0);
        m_undo.AddUndo(edit);
        GetDCM().DimExpressionChange(dim, CGenString(typed.c_str()), dim->GetValueFromGeoms(0));
        m_undo.EndUndo(nullptr);
        applied = true;
    }
    if (applied) {
        ReSeam();
        UpdateDimensionGrid();
        Redraw();
    }
}

bool CAppData::ExpressionReads(const CGenString& text, std::string* why, CDimension* dim)
{
    CGenString work(text);
    if (!work.IsValidExpression()) {
        if (why)
            *why = CParseError::Text(CParseError::kSyntax);
        return false;
    }
    // Parsed against a copy: a name it does not know must not join the document's variables.
    CVariableArray scratch;
    if (GetDimensionArray() != nullptr)
        scratch = *GetDimensionArray()->GetVariableArray();
    CEquationParser parser(work, &scratch);
    if (parser.Build() != nullptr) {
        if (dim == nullptr)
            return true;
        // Evaluated as the dimension would take it, over another copy of the variables.
        CVariableArray values;
        if (GetDimensionArray() != nullptr)
            values = *GetDimensionArray()->GetVariableArray();
        CDimExpression taken;
        taken.ChangeExpression(work, &values, dim->GetValueFromGeoms(0));
        const double length = taken.Evaluate();
        // A length below 0 ("-5", "0-5", "-Waist") is none a dimension can hold: the solver
        // would take its size and the dimension keep a text that says otherwise.
        if (std::isfinite(length) && length >= 0.0)
            return true;
        if (why)
            *why = std::isfinite(length) ? kNegative : kNoNumber;
        return false;
    }
    if (why) {
        const CGenString& error = parser.GetError();
        *why = error.IsEmpty() ? std::string() : std::string(static_cast<char*>(error));
    }
    return false;
}

bool CAppData::LengthReads(const std::string& text, double& centimetres, std::string* why) const
{
    CUnitInputOutput centimetresOnly;
    const CUnitInputOutput& units = m_pUnits != nullptr ? *m_pUnits : centimetresOnly;
    if (units.ReadString(CGenString(text.c_str()), centimetres))
        return true;
    if (why) {
        // A fraction whose denominator is written and reads as 0 is a division by zero.
        const size_t slash = text.find('/');
        const std::string below =
            slash == std::string::npos ? std::string() : platform::Trim(text.substr(slash + 1));
        const bool zero = !below.empty() && below.find_first_not_of('0') == std::string::npos;
        *why = zero ? kNoNumber : CParseError::Text(CParseError::kSyntax);
    }
    return false;
}

void CAppData::DimPropChange(CDimension& props, int change)
{
    if (auto* d = dynamic_cast<CDimension*>(m_pCurrent))
        d->SetSelected(1);
    CUndoPrm selection(UNDO_SELECT_DIM, 0);
    m_undo.AddUndo(selection);
    CUndoPrm text(UNDO_EDIT, dynamic_cast<CDimension*>(m_pCurrent), 1);
    m_undo.AddUndo(text);
    CUndoPrm values(UNDO_DCM, 1);
    m_undo.AddUndo(values);
    GetDimensionArray()->DimPropChanged(props, change);
    UpdateDimensionGrid();
    m_eval.Invalidate();
    GetDCM().Re_Eval();
    m_undo.EndUndo(nullptr);
    ReSeam();
    Redraw();
}

void CAppData::ClearDimSelection()
{
    if (GetDimensions() != nullptr)
        GetDimensions()->ClearSelection();
}

void CAppData::CreateDCMUndo()
{
    CUndoPrm prm(UNDO_DCM, 0);
    m_undo.AddUndo(prm);
}

void CAppData::EndUndo() { m_undo.EndUndo(nullptr); }

void CAppData::UpdateDimensionGrid()
{
    if (m_pGrid != nullptr)
        m_pGrid->ResetGrid(this);
}

void CAppData::UpdateDimData(CDimension* dim, int change)
{
    if (m_pGrid != nullptr)
        m_pGrid->UpdateDimData(dim, change);
}

void CAppData::ClearGridSelection()
{
    if (m_pGrid != nullptr)
        m_pGrid->ClearGridSelection();
}

void CAppData::Paste(CAppData& source, CPointType& centre)
{
    if (source.GetElements() == nullptr)
        return;
    m_beforePaste = StateNow();
    source.ResetIDs(GetLastId());
    SetLastId(source.GetLastId());
    CDblRect box;
    source.GetElements()->GetMinMax(box);
    CPointType shift(centre.x - (box.xmin + box.xmax) * 0.5, centre.y - (box.ymin + box.ymax) * 0.5, 0.0);
    source.GetElements()->MoveElements(0, shift);
    source.GetElements()->SetAbsVals();
    if (IsValid()) {
        if (m_pUnits != nullptr && source.GetDimensionArray() != nullptr)
            source.GetDimensionArray()->GetVariableArray()->UnitsChanged(*m_pUnits);
    } else {
        Clear();
        CreateObjects();
        if (m_pUnits != nullptr && source.GetUnits() != nullptr)
            *m_pUnits = *source.GetUnits();
        m_eval.SetData(this);
        m_undo.SetDataPtr(this);
    }
    const int images = GetImageArray()->GetSize();
    GetImageArray()->Merge(*source.GetImageArray());
    // Pictures new to the document have no texture yet.
    if (GetImageArray()->GetSize() != images)
        m_texturesReady = 0;
    CElementsCntrl* mine = GetElements();
    ClearSelection();
    for (int i = 0; i < source.GetElements()->GetSize(); ++i) {
        CElement* from = source.GetElements()->GetAt(i);
        if (from == nullptr)
            continue;
        from->SetDataPtr(this);
        CElement* added = mine->AddElem(from);
        from->SetDataPtr(&source);
        if (added == nullptr)
            continue;
        // The copy holds the source's picture: it takes this document's picture of that
        // picture's id, which the merge gave it (the picture this document held already
        // under its name, or the one added), or none rather than the source's, which goes
        // with the source.
        if (CImageFile* theirs = from->GetImage()) {
            CImageFile* own = nullptr;
            for (int k = 0; k < GetImageArray()->GetSize() && own == nullptr; ++k)
                if (CImageFile* image = GetImageArray()->GetAt(k); image && image->GetID() == theirs->GetID())
                    own = image;
            added->SetImage(own);
        }
        if (auto* piece = dynamic_cast<CDrawElem*>(added))
            piece->SetSelected(1);
    }
    if (CDimensionArray* theirs = source.GetDimensionArray()) {
        GetDimensionArray()->Append(theirs);
        GetDimensionArray()->ConnectDimsToGeoms();
        GetDimensionArray()->InvalidateDimExpressions();
        GetDimensionArray()->GetVariableArray()->SetValues(*theirs->GetVariableArray());
        // One variable of each name, as the document reads back from its file.
        GetDimensionArray()->ReadAllVariables();
    }
    GetSizeList()->Merge(*source.GetSizeList());
    mine->SetSizeList(GetSizeList());
    // The pasted pieces' sewn segments keep their stitches.
    if (CUIStitchArr* stitches = GetStitches(); stitches != nullptr && source.GetStitchArr() != nullptr) {
        stitches->SetDataPtr(this);
        stitches->Paste(source.GetStitchArr());
        stitches->SetDataPtr(this);
        stitches->ConnectPtrByIds();
    }
    m_eval.Invalidate();
    mine->RefreshAllContours(1);
    UpdateDimensionGrid();
}

int CAppData::DragPoint(CPointType* point, CPointType& target)
{
    if (point == nullptr)
        return 0;
    CPointType delta(target.x - point->x, target.y - point->y, 0.0);
    if (!GetDCM().MoveGeometry(point, delta)) {
        // Not in the solver's nodes: the next step reads the dimensions afresh.
        m_eval.Invalidate();
        return 0;
    }
    // The nodes stay: a drag changes no dimension, and the next step of the same drag is
    // solved from where this one left the set, with the point held.
    if (GetElements() != nullptr)
        // The curves through the moved points follow them, as a reading of the file gives them.
        GetElements()->RefreshAllContours(1);
    return 0;
}

int CAppData::DragLine(CDrawLine* line, CPointType delta)
{
    if (line == nullptr)
        return 1;
    if (line->GetHitPart() == CDrawLine::kHitStart || line->GetHitPart() == CDrawLine::kHitEnd) {
        line->Move(delta);
        return 1;
    }
    CDimension* d = GetDimensionArray() != nullptr
                        ? GetDimensionArray()->AnyDimConnectedToGeom(line, OBJ_DIMPARALLEL)
                        : nullptr;
    if (d == nullptr || !GetDCM().MoveGeometry(line, delta))
        line->Move(delta);
    else if (GetElements() != nullptr)
        GetElements()->RefreshAllContours(1);
    return 1;
}

void CAppData::AlignByPoints()
{
    CElementsCntrl* pieces = GetElements();
    double angle = 0.0;
    if (pieces == nullptr || !pieces->GetAngleByPoints(angle))
        return;
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
    m_undo.AddUndo(prm);
    bool refused = false;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CDrawElem* piece = pieces->GetEl(i);
        if (piece == nullptr || !piece->GetSelected())
            continue;
        CLineArray* lines = piece->GetLineArrayP();
        if (AnyDimOnElement(piece) || (lines != nullptr && lines->GetSize() > 0)) {
            piece->SetSelected(0);
            refused = true;
        }
    }
    if (refused)
        platform::ShowMessage("Cannot align pieces with Dimensions or Lines defined", "", platform::MB_OK);
    pieces->Rotate(angle);
    m_undo.EndUndo(nullptr);
    Redraw();
}

int CAppData::BeginAddDimension(CPointType& at, ObjectType kind)
{
    CDrawDimArray* dims = GetDimensions();
    if (dims == nullptr)
        return 0;
    dims->SetPendingKind(kind);
    CHitTest hit(this);
    if (m_pDC != nullptr && !(m_pDC->GetDrawBits() & kDrawLines))
        hit.SetMode(hit.GetMode() | 0x10);
    const ObjectType type = hit.HitAnyGeometry(at);
    if (type == OBJ_BASE)
        return 0;
    switch (kind) {
    case OBJ_DIMX:
    case OBJ_DIMY:
    case OBJ_DIMXY: break;
    case OBJ_DIMCURVE:
        if (type != OBJ_POINTINFO && type != OBJ_NOTCH && type != OBJ_CONTOUR_OUTER &&
            type != OBJ_CONTOUR_INTERNAL) {
            platform::ShowMessage("Curve length can only connect to an external Line", "", platform::MB_OK);
            return 0;
        }
        break;
    case OBJ_DIMCOINCIDENT:
        if (type == OBJ_CONTOUR_OUTER)
            return 0;
        break;
    case OBJ_DIMEQUALDIST: {
        auto* dart = dynamic_cast<CDart*>(hit.GetHitGeometry());
        if (type != OBJ_DART || dart == nullptr)
            return 0;
        if (CDimension* d = dims->AddDimDart(dart)) {
            CUndoPrm prm(UNDO_DIMENSION, d, 0);
            m_undo.AddUndo(prm);
            m_undo.EndUndo(nullptr);
        }
        return 1;
    }
    default: return 0;
    }
    CGeometry* first = hit.GetHitGeometry();
    switch (type) {
    case OBJ_POINTINFO:
    case OBJ_NOTCH:
        if (first == nullptr || !first->IsGrade())
            return 0;
        break;
    case OBJ_LINE:
    case OBJ_BUTTN:
    case OBJ_DART: break;
    case OBJ_CONTOUR_OUTER:
    case OBJ_CONTOUR_SEAM:
    case OBJ_CONTOUR_INTERNAL: {
        CPointType* a = hit.GetSegStart();
        CPointType* b = hit.GetSegEnd();
        if (a == nullptr || b == nullptr || !a->IsGrade() || !b->IsGrade())
            return 0;
        dims->SetFirstGeom(a);
        CPointType origin;
        if (EndAddDimension(origin, b))
            return 2;
        first = a;
        break;
    }
    default: return 0;
    }
    dims->SetFirstGeom(first);
    CGenString message;
    if (!dims->CheckLegalDim(first, message)) {
        platform::ShowMessage(std::string(static_cast<char*>(message)), "", platform::MB_OK);
        return 0;
    }
    return 1;
}

int CAppData::EndAddDimension(CPointType& at, CGeometry* g)
{
    CDrawDimArray* dims = GetDimensions();
    if (dims == nullptr)
        return 0;
    if (g == nullptr) {
        CHitTest hit(this);
        hit.HitAnyGeometry(at);
        g = hit.GetHitGeometry();
    }
    dims->SetSecondGeom(g);
    if (g == nullptr || g == dims->GetFirstGeom())
        return 0;
    const ObjectType type = g->GetType();
    const ObjectType kind = dims->GetPendingKind();
    if (kind == OBJ_DIMCURVE && type != OBJ_POINTINFO && type != OBJ_NOTCH) {
        platform::ShowMessage("Curve length can only connect to the external contour", "", platform::MB_OK);
        return 0;
    }
    switch (type) {
    case OBJ_POINTINFO:
    case OBJ_NOTCH: {
        if (!g->IsGrade())
            return 0;
        if (kind == OBJ_DIMCURVE) {
            CDimCurve probe;
            probe.set_ends(dims->GetFirstGeom(), g);
            CContour* contour = IsDimOnOneContour(&probe);
            if (contour == nullptr || contour->GetType() != OBJ_CONTOUR_OUTER) {
                platform::ShowMessage("Curve length can only connect to one external Line", "",
                                      platform::MB_OK);
                return 0;
            }
            if (!contour->GradePointsAdjacent(contour->IndexOf(dims->GetFirstGeom()), contour->IndexOf(g))) {
                platform::ShowMessage(
                    "Curve length can only connect to adjacent Grade points\n You can convert the "
                    "middle points to Non Grade by Right mouse clicking them",
                    "", platform::MB_OK);
                return 0;
            }
        }
        break;
    }
    case OBJ_LINE:
    case OBJ_BUTTN:
    case OBJ_DART: break;
    default: return 0;
    }
    CGenString message;
    if (!dims->CheckLegalDim(g, message)) {
        platform::ShowMessage(std::string(static_cast<char*>(message)), "", platform::MB_OK);
        return 0;
    }
    // The step opens once the dimension is to be made: a pick refused above leaves no step
    // (one left open offered an Undo that did nothing).
    CUndoPrm removal(UNDO_REMOVE_ALL_DIM, 0);
    m_undo.AddUndo(removal);
    CUndoPrm positions(UNDO_DCM_ALL, 1);
    m_undo.AddUndo(positions);
    CDimension* d = dims->AddADimension();
    if (d == nullptr) {
        // Both records of the step go.
        for (CUndo* r = m_undo.GetPending(); r != nullptr; r = r->GetPrevP()) {
            r->SetAbort(1);
            if (r->GetUndoType() == UNDO_REMOVE_ALL_DIM)
                break;
        }
        m_undo.EndUndo(nullptr);
        return 0;
    }
    dims->CreateProportionDim(d);
    m_undo.EndUndo(nullptr);
    if (d->GetType() != OBJ_DIMCOINCIDENT) {
        CUndoPrm move(UNDO_MOVE_DIM, d, 0);
        m_undo.AddUndo(move);
    }
    m_eval.Invalidate();
    m_eval.Build();
    UpdateDimensionGrid();
    return 1;
}

void CAppData::AddLinesAuto()
{
    if (GetElements() == nullptr)
        return;
    GetElements()->SetDataPtr(this);
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
    m_undo.AddUndo(prm);
    for (int i = 0; i < GetElements()->GetSize(); ++i)
        if (CDrawElem* piece = GetElements()->GetEl(i); piece && piece->GetSelected())
            piece->AddLinesAuto();
    m_undo.EndUndo(nullptr);
    m_eval.Invalidate();
}

void CAppData::SetCurrSeg(CSegment* segment)
{
    if (GetStitches() != nullptr)
        GetStitches()->SetCurrSeg(segment);
}

void CAppData::SetCurrStitch(CSegArr* stitch)
{
    if (GetStitches() != nullptr)
        GetStitches()->SetCurrStitch(stitch);
}

void CAppData::UpdateItemName()
{
    if (m_editedName == m_previousName)
        m_editedName = CGenString("");
    if (m_pRenameItem != nullptr)
        m_pRenameItem->SetItemName(m_editedName.IsEmpty() ? m_previousName : m_editedName);
    m_editedName = CGenString("");
}

int CAppData::ScaleImages()
{
    try {
        GetImageArray()->ScaleImagesP2();
    } catch (const std::exception& e) {
        platform::ShowMessage(e.what(), "", platform::MB_OK);
        return 0;
    }
    return 1;
}

namespace {
// The screen's OpenGL context made current, or null when it has none.
platform::GlContext* CurrentGl(CQRWorldDC* dc)
{
    CScreenDraw* screen = dc != nullptr ? dc->GetScreen() : nullptr;
    platform::GlContext* gl = screen != nullptr ? screen->GetGlContext() : nullptr;
    if (gl == nullptr || !(gl->IsCurrent() || gl->MakeCurrent()))
        return nullptr;
    return gl;
}
}  // namespace

void CAppData::GlDraw()
{
    if (GetElements() == nullptr)
        return;
    if (CurrentGl(m_pDC) == nullptr) {
        Draw();
        return;
    }
    PrepareTextures();
    GetElements()->SetWorldDC(m_pDC);
    GetElements()->Draw(1);
    glDisable(GL_TEXTURE_2D);
}

int CAppData::PrepareTextures()
{
    if (m_texturesReady || CurrentGl(m_pDC) == nullptr)
        return 1;
    ScaleImages();
    CImageArray* images = GetImageArray();
    const int count = images != nullptr ? images->GetSize() : 0;
    if (count > 0) {
        if (!m_textureNames.empty())
            glDeleteTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
        m_textureNames.assign(static_cast<size_t>(count), 0);
        glGenTextures(count, m_textureNames.data());
        // Rows of three-byte pixels are packed: a side of 1 or 2 would break 4-byte rows.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < count; ++i) {
            CImageFile* image = images->GetAt(i);
            if (image == nullptr)
                continue;
            while (glGetError() != GL_NO_ERROR) {}
            const unsigned char* pixels = image->GetData();
            // A picture that does not decode keeps no texture: its piece is drawn plain.
            image->SetReserved(pixels != nullptr ? static_cast<int>(m_textureNames[i]) : -1);
            if (pixels == nullptr)
                continue;
            glBindTexture(GL_TEXTURE_2D, m_textureNames[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image->GetWidth(), image->GetHeight(), 0, GL_RGB,
                         GL_UNSIGNED_BYTE, pixels);
        }
    }
    m_texturesReady = 1;
    return 1;
}

int CAppData::PlotFile(const char* path)
{
    if (m_pDC == nullptr || !IsValid())
        return 0;
    auto plotter = std::make_unique<CPlotterDraw>();
    if (plotter->CheckInitialize() != 1)
        return 0;
    CGeneralDraw* previous = m_pDC->SetDC(plotter.get());
    const int unit = GetUnits() != nullptr ? GetUnits()->GetUnit() : 0;
    if (!plotter->Plot(path, unit + 1)) {
        m_pDC->SetDC(previous);
        return 0;
    }
    CDblRect extents = GetMinMaxAll();
    plotter->SetWorldRect(extents);
    plotter->StartPlotting();
    plotter->PlotPages([&] {
        SetWorldDC(m_pDC);
        Draw();
    });
    plotter->EndPlotting();
    const int written = plotter->GetPlotParams() != nullptr && !plotter->GetPlotParams()->fileName.empty() &&
                        platform::FileExists(plotter->GetPlotParams()->fileName);
    const CPlotterDraw::HandOver handOver = plotter->AppendPlotFile();
    m_pDC->SetDC(previous);
    SetWorldDC(m_pDC);
    // The output manager's queue says itself what it refused; the output control QMX makes
    // no job of a plot (its queue folder not set up or out of reach) without a word.
    if (handOver == CPlotterDraw::kQmxTookNoJob) {
        platform::ShowMessage(std::string(kPlotNotHandedToQmx) + plotter->GetPlotParams()->fileName, "",
                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    return written;
}

int CAppData::ShowTextures()
{
    if (m_pDC != nullptr)
        m_pDC->SetDrawBits((m_pDC->GetDrawBits() ^ kDrawTextured) & ~0x50Eul);
    m_texturesReady = 0;
    return 1;
}

void CAppData::ReSeam()
{
    if (m_seam != nullptr && m_pDC != nullptr && (m_pDC->GetDrawBits() & kDrawSeamLines))
        m_seam(this);
}

void CAppData::MoveSelected(CPointType& from, CPointType& to)
{
    if (GetElements() == nullptr)
        return;
    CUndoPrm prm(UNDO_MOVE_ELEMENTS, &from, 0);
    m_undo.AddUndo(prm);
    CPointType delta(to.x - from.x, to.y - from.y, 0.0);
    GetElements()->DragElements(delta);
    m_undo.EndUndo(&to);
    m_eval.Invalidate();
    Redraw();
}

void CAppData::RotateSelected(int left)
{
    if (GetElements() == nullptr || GetElements()->GetSelectedCount() == 0)
        return;
    CUndoPrm prm(left ? UNDO_ROTATE_LEFT : UNDO_ROTATE_RIGHT, 0);
    m_undo.AddUndo(prm);
    GetElements()->Rotate(left ? M_PI / 2 : -M_PI / 2);
    m_undo.EndUndo(nullptr);
    m_eval.Invalidate();
}

void CAppData::FlipSelected(int vertical)
{
    if (GetElements() == nullptr || GetElements()->GetSelectedCount() == 0)
        return;
    CUndoPrm prm(vertical ? UNDO_FLIP_VERTICAL : UNDO_FLIP_HORIZONTAL, 0);
    m_undo.AddUndo(prm);
    if (vertical)
        GetElements()->FlipVertical();
    else
        GetElements()->FlipHoriZontal();
    m_undo.EndUndo(nullptr);
    m_eval.Invalidate();
}

void CAppData::SelectPiece(CElement* piece, int add)
{
    if (GetElements() == nullptr)
        return;
    CUndoPrm prm(UNDO_SELECT_ELEMENT, 0);
    m_undo.AddUndo(prm);
    if (!add)
        GetElements()->ClearSelection();
    if (auto* drawable = dynamic_cast<CDrawElem*>(piece))
        drawable->SetSelected(add && drawable->GetSelected() ? 0 : 1);
    m_undo.EndUndo(nullptr);
    Redraw();
}
