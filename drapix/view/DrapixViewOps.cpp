// The drape view's operations, as the control asks for them, and its command table.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "datrix/AllData.h"
#include "datrix/Element.h"
#include "datrix/GenFile.h"
#include "drapix/cloth/DrapeThread.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/cloth/PieceConverter.h"
#include "drapix/scene/DrapeFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/view/DrapixView.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"

namespace {

// The clipboard format of a copied style (a document stream), read only here.
constexpr const char* kClipFormat = "Pleq 3D Clip Format";

bool EndsWithNoCase(const char* path, const char* end)
{
    const size_t n = std::strlen(path), m = std::strlen(end);
    if (n < m)
        return false;
    for (size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(path[n - m + i])) != end[i])
            return false;
    return true;
}

// A document read from a stream past its header; null when it does not read.
std::unique_ptr<CAllData> ReadDocument(CGenFile& stream)
{
    auto document = std::make_unique<CAllData>();
    try {
        if (!document->Load(stream))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return document;
}

// Why a body file that LoadVrml refused without a word was not read.
std::string UnreadBodyCause(const std::string& path)
{
    if (!EndsWithNoCase(path.c_str(), ".wrl") && !EndsWithNoCase(path.c_str(), ".pleq"))
        return "it is neither a drape file (.pleq) nor a VRML file (.wrl)";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return "it does not exist";
    if (!platform::ReadWholeFile(path))
        return "it cannot be read";
    return "its first line names no VRML version (#VRML V1.0 or #VRML V2.0)";
}

bool HoldsMesh(const CSceneGraph& scene)
{
    for (CObject3d* o : scene.objects)
        if (o->GetType() == KIND_MESH)
            return true;
    return false;
}

}  // namespace

int CMeshViewX::LoadVrml(const char* path, int merge, double scale)
{
    if (!path || !*path)
        return 0;
    const bool vrml = EndsWithNoCase(path, ".wrl"), drape = EndsWithNoCase(path, ".pleq");
    // The path is judged before the scene loses anything.
    if (!vrml && !drape)
        return 0;
    StopSimulation();
    std::vector<CObject3d*> old;
    if (!merge)
        for (CObject3d* o : m_scene->objects)
            if (o->GetType() == KIND_MESH)
                old.push_back(o);
    // The readers read into a scene of their own and hand it over whole: a file that
    // fails leaves the scene as it was. Texture names resolve against the file's folder.
    const int before = m_scene->GetSize();
    int read = 0;
    if (vrml) {
        CVrmlReader reader;
        read = reader.Load(path, m_scene.get(), merge, scale);
    } else {
        read = m_scene->LoadDrapeFile(path, merge);
    }
    // Either file gives faces only: a vertex learns its faces here, or its smooth normal
    // stays null and the body is drawn black.
    if (read)
        m_scene->ForKindBuildTopology(KIND_MESH);
    bool meshes = false;
    for (int i = before; read && i < m_scene->GetSize(); ++i)
        meshes = meshes || m_scene->GetAt(i)->GetType() == KIND_MESH;
    if (read && !meshes && !merge) {
        // A file that read but holds no mesh (its shapes unnamed, say) would leave no body
        // behind, whether or not there was one.
        platform::ShowMessage("This scene does not contain meshes", "Drapix", platform::MB_OK);
        read = 0;
    }
    if (!read) {
        // The scene is as it was, its body too: what could be done with it still can.
        m_sceneLoaded = m_sceneLoaded && HoldsMesh(*m_scene);
        return 0;
    }
    for (CObject3d* o : old)
        m_scene->RemoveObject(o);
    // A cloth already in the scene collides with the body read, not the one that went.
    m_scene->RebuildClothGrids();
    if (!old.empty())
        m_scene->positionPointsSet = m_scene->positionPointsSet && drape;
    ComputeNormals(KIND_MESH);
    m_sceneFile = path;
    m_sceneLoaded = 1;
    SwitchToSmooth();
    ZoomAll();
    return 1;
}

int CMeshViewX::LoadCloth(const char* path)
{
    if (!path || !*path)
        return 0;
    StopAutoRotate();
    CGenFile file;
    if (!file.Open(path, 1)) {
        platform::ShowMessage("Unable to open file for reading", "Drapix",
                              platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    std::unique_ptr<CAllData> document = ReadDocument(file);
    file.Close();
    if (!document) {
        platform::ShowMessage("Error during reading", "Drapix", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    document->SetPath(CGenString(path));
    if (!LoadDocumentCloth(*document))
        return 0;
    Redraw();
    m_clothLoaded = 1;
    return 1;
}

// The cloth of a document read here: named after its file, linked to nothing once the
// document goes.
int CMeshViewX::LoadDocumentCloth(CAllData& document)
{
    CPieceConverter converter(&document);
    if (!StartDrape(converter))
        return 0;
    if (CCloth3d* cloth = m_scene->FindCloth()) {
        cloth->SetDocument(nullptr);
        const char* path = document.GetPath();
        if (path && *path)
            cloth->name = path;
    }
    return 1;
}

int CMeshViewX::Refresh()
{
    if (!m_scene)
        return 0;
    try {
        StopSimulation();
        m_simulating = 0;
        m_scene->RebuildCloth();
        m_scene->SetDisplayFlags(0x31, 1);
        Redraw();
    } catch (const std::exception&) {
        return 0;
    }
    return 1;
}

int CMeshViewX::Reset()
{
    StopAutoRotate();
    StopSimulation();
    if (!m_scene)
        return 0;
    m_scene->ResetCloth();
    Redraw();
    return 1;
}

int CMeshViewX::Simulate()
{
    if (!IsReady())
        return 0;
    if (m_locateMode) {
        m_locateMode = 0;
        m_placed = nullptr;
        m_picked = nullptr;
        ApplyClothPlacement(1);
    }
    PostDrapeMessage(WM_DRAPE_TOGGLESIM);
    return 1;
}

int CMeshViewX::DrawSprings()
{
    if (!m_scene)
        return 0;
    if (m_locateMode && !(m_scene->displayFlags & 1))
        return 0;
    StopSimulation();
    m_scene->displayFlags ^= 1;
    ComputeNormals(KIND_CLOTH);
    m_scene->ForKindSetShading(KIND_CLOTH, 0);
    Redraw();
    return 1;
}

int CMeshViewX::ZoomAll()
{
    StopAutoRotate();
    m_camera.translation.Set(0.0f, 0.0f, -240.0f);
    m_camera.scale.Set(1.0f, 1.0f, 1.0f);
    m_camera.rotation.Set(20.0f, -20.0f, 0.0f);
    Redraw();
    return 1;
}

int CMeshViewX::WireFrame()
{
    StopAutoRotate();
    if (!m_scene)
        return 0;
    m_scene->displayFlags ^= kDisplayWire;
    Redraw();
    return 1;
}

int CMeshViewX::Smooth()
{
    if (!m_scene)
        return 0;
    StopSimulation();
    m_scene->ToggleSmooth();
    Redraw();
    return 1;
}

int CMeshViewX::SingleStep()
{
    if (!m_scene)
        return 0;
    // A step beside a running frame would share the cloth with the simulation.
    StopSimulation();
    m_scene->SingleStep();
    Redraw();
    return 1;
}

int CMeshViewX::Open3DObject() { return Open3DObjectDialog(); }

int CMeshViewX::Open3DObjectDialog()
{
    if (!m_scene)
        return 0;
    platform::FileDialog dialog(
        true, "pleq", StoredBodyPath().c_str(), platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
        "Drape Files (*.pleq)|*.pleq|VRML Files (*.wrl)|*.wrl|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    const std::string path = dialog.GetPathName();
    // The cloths go first: a drape file brings its own. The old body goes only when the
    // new one has read (LoadVrml swaps): a file refused leaves the body as it was.
    if (m_sceneLoaded)
        Clean();
    const unsigned long told = platform::MessagesShown();
    if (!LoadVrml(path.c_str(), 0, 1.0)) {
        // A refusal the readers did not tell (a file of another kind, none, one that cannot
        // be read, or no VRML text) is told here, naming the file.
        if (platform::MessagesShown() == told)
            platform::ShowMessage("The body " + path + " was not loaded: " + UnreadBodyCause(path) + ".",
                                  "Drapix", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    m_sceneFile = path;
    StoreBodyPath(path);
    return 1;
}

int CMeshViewX::PasteCloth()
{
    StopAutoRotate();
    platform::SetWindowCursor(*this, platform::Cursor::Wait);
    const std::optional<platform::ClipboardBytes> bytes = platform::GetClipboardData(kClipFormat);
    platform::SetWindowCursor(*this, platform::Cursor::Arrow);
    if (!bytes || bytes->empty())
        return 0;
    CGenFileMem stream(1024);
    stream.WriteD(bytes->data(), unsigned(bytes->size()));
    stream.SeekBeg(0);
    if (!stream.Open("", 1))
        return 0;
    std::unique_ptr<CAllData> document = ReadDocument(stream);
    if (!document)
        return 0;
    m_clothLoaded = 0;
    m_clothLoaded = LoadDocumentCloth(*document);
    return m_clothLoaded;
}

int CMeshViewX::LoadClothStream(CGenFile& stream)
{
    std::unique_ptr<CAllData> document = ReadDocument(stream);
    if (!document)
        return 0;
    return LoadDocumentCloth(*document);
}

int CMeshViewX::LoadSceneStream(const unsigned char* bytes, size_t size, int add)
{
    StopAutoRotate();
    if (!bytes || !size)
        return 0;
    StopSimulation();
    std::vector<CObject3d*> old;
    if (m_sceneLoaded)
        for (CObject3d* o : m_scene->objects)
            if (o->GetType() == KIND_MESH)
                old.push_back(o);
    // The meshes read replace the scene's: no warning that it is lost.
    if (!ReadDrapeStreamQuietly(*m_scene, bytes, size, add).empty()) {
        platform::ShowMessage("Error during reading", "Drapix", platform::MB_OK);
        m_sceneLoaded = m_sceneLoaded && HoldsMesh(*m_scene);
        return 0;
    }
    if (!old.empty()) {
        Clean();
        for (CObject3d* o : old)
            m_scene->RemoveObject(o);
    }
    m_scene->ForKindBuildTopology(KIND_MESH);
    ComputeNormals(KIND_MESH);
    m_sceneFile.clear();
    m_sceneLoaded = 1;
    SwitchToSmooth();
    ZoomAll();
    return 1;
}

int CMeshViewX::LocateCloth(CAllData* document)
{
    if (document) {
        StopSimulation();
        const char* path = document->GetPath();
        const std::string name = path ? path : "";
        // The document's own cloth first: a style never saved has no name to find it by,
        // and each drape or placing of it put a second cloth over the first.
        CCloth3d* cloth = nullptr;
        for (int i = m_scene->objects.GetSize() - 1; i >= 0 && cloth == nullptr; --i)
            if (CObject3d* o = m_scene->objects[i];
                o->GetType() == KIND_CLOTH && static_cast<CCloth3d*>(o)->document == document)
                cloth = static_cast<CCloth3d*>(o);
        if (cloth == nullptr && !name.empty())
            cloth = m_scene->FindClothByName(name);
        if (cloth && cloth->madeFrom != CPieceConverter::DocumentState(*document)) {
            // The style changed since its cloth was made (its pieces, their placing, the
            // simulation parameters): the cloth is made again from it as a fresh reading of
            // the style would make it; the old cloth went on with the style as it had been.
            BreakRefinement();
            if (m_gl)
                MakeCurrent();
            m_picked = nullptr;
            if (!m_scene->RebuildCloth(cloth, document))
                cloth->SetDocument(document);
        } else if (cloth) {
            cloth->SetDocument(document);
        } else {
            CPieceConverter converter(document);
            if (StartDrape(converter)) {
                m_clothLoaded = 1;
                if (CCloth3d* made = m_scene->FindCloth())
                    made->name = name;
            }
        }
        m_locateMode = 1;
        m_placed = document;
        m_scene->SetDisplayFlags(0x400, 1);
    } else {
        // The cloths stay linked: a document lets go of its cloths when it is closed
        // (Disconnect with it), and a run never reads it.
        m_locateMode = 0;
        m_placed = nullptr;
        m_picked = nullptr;
        ApplyClothPlacement(1);
        m_scene->SetDisplayFlags(0x300, 1);
        m_scene->texturesUploaded = 0;
        ComputeNormals(KIND_CLOTH);
        m_scene->ForKindSetShading(KIND_CLOTH, 0);
    }
    Redraw();
    return 1;
}

int CMeshViewX::Update()
{
    if (!m_locateMode)
        return 0;
    StopSimulation();
    BreakRefinement();
    if (m_gl)
        MakeCurrent();
    // The placed document's cloth is made again from its pieces as they are now (moved,
    // turned, flipped, reshaped or placed on another side); the other linked cloths
    // follow their documents' sides and textures.
    std::vector<CCloth3d*> placed;
    for (CObject3d* o : m_scene->objects)
        if (o->GetType() == KIND_CLOTH && m_placed && static_cast<CCloth3d*>(o)->document == m_placed)
            placed.push_back(static_cast<CCloth3d*>(o));
    if (!placed.empty())
        m_picked = nullptr;
    for (CCloth3d* cloth : placed)
        m_scene->RebuildCloth(cloth, m_placed);
    m_scene->RefreshCloths();
    Redraw();
    return 1;
}

int CMeshViewX::Clean()
{
    StopAutoRotate();
    BreakRefinement();
    if (m_gl)
        MakeCurrent();
    m_locateMode = 0;
    m_placed = nullptr;
    m_picked = nullptr;
    StopSimulation();
    m_scene->ClearCloths();
    Redraw();
    m_clothLoaded = 0;
    return 1;
}

void CMeshViewX::RotateY(double angle)
{
    StopAutoRotate();
    m_camera.rotation.y -= float(angle) * m_rotateFactor;
    Redraw();
}

void CMeshViewX::ZoomIn(double amount)
{
    StopAutoRotate();
    m_speed = std::fabs(m_camera.translation.z) > 1.0f ? std::fabs(m_camera.translation.z) * 0.0015f : 1.0f;
    m_camera.translation.z += float(amount) * m_speed;
    Redraw();
}

void CMeshViewX::ZoomOut(double amount)
{
    StopAutoRotate();
    m_speed = std::fabs(m_camera.translation.z) > 1.0f ? std::fabs(m_camera.translation.z) * 0.0015f : 1.0f;
    m_camera.translation.z -= float(amount) * m_speed;
    Redraw();
}

int CMeshViewX::AutoRotate()
{
    if (!m_autoRotate && !m_timer) {
        m_autoRotate = 1;
        SetTimer(kAutoRotateTimer, 100);
        m_timer = kAutoRotateTimer;
        Redraw();
        return 1;
    }
    StopAutoRotate();
    Redraw();
    return 1;
}

int CMeshViewX::AddCloth(const char* path)
{
    StopAutoRotate();
    if (!path || !*path)
        return 0;
    StopSimulation();
    if (!m_scene->LoadDrapeFile(path, 1))
        return 0;
    ComputeNormals(KIND_MESH);
    Redraw();
    m_clothLoaded = m_scene->FindCloth() != nullptr;
    return 1;
}

int CMeshViewX::SaveCloth(const char* path)
{
    if (!m_clothLoaded)
        return 0;
    if (path && *path) {
        m_savePath = path;
        m_saveAfterSimulation = 1;
        return 1;
    }
    m_saveAfterSimulation = 0;
    m_savePath.clear();
    return 0;
}

int CMeshViewX::ExportVRML(const char* path)
{
    if (!m_sceneLoaded || !path || !*path)
        return 0;
    StopAutoRotate();
    BreakRefinement();
    StopSimulation();
    m_picked = nullptr;
    try {
        return m_scene->ExportVrml(path) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int CMeshViewX::SaveScene(const char* path)
{
    if (!path || !*path)
        return 0;
    StopAutoRotate();
    BreakRefinement();
    StopSimulation();
    return m_scene->SaveDrapeFile(path, 0);
}

int CMeshViewX::ApplyClothPlacement(int apply)
{
    CCloth3d* cloth = m_scene->FindCloth();
    if (!cloth)
        return 0;
    StopSimulation();
    cloth->ApplyTransform(apply);
    return 1;
}

int CMeshViewX::Disconnect(CAllData* document)
{
    // Only the given document's cloths let go of it (all of them for none): closing one
    // document keeps the others' cloths linked.
    for (CObject3d* o : m_scene->objects)
        if (o->GetType() == KIND_CLOTH) {
            auto* cloth = static_cast<CCloth3d*>(o);
            if (!document || cloth->document == document)
                cloth->document = nullptr;
        }
    if (!document || m_placed == document)
        m_placed = nullptr;
    return 1;
}

int CMeshViewX::Reconnect(CAllData* document) { return m_scene->LinkCloth(document); }

int CMeshViewX::DeletePickedCloth()
{
    if (m_picked) {
        auto* piece = dynamic_cast<CMesh3d*>(m_picked);
        CCloth3d* owner = piece ? piece->cloth : nullptr;
        StopSimulation();
        if (owner && m_scene->RemoveObject(owner)) {
            m_picked = nullptr;
            if (!m_scene->FindCloth())
                m_clothLoaded = 0;
        }
    }
    Redraw();
    return 0;
}

int CMeshViewX::HomeCloths()
{
    StopSimulation();
    // Each document with a selected piece turned away from its own turn keeps its step first.
    const auto turned = [](CMesh3d* p) {
        CElement* e = p->IsSelected() ? p->GetElement() : nullptr;
        if (e == nullptr)
            return false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (e->GetTrns()(r, c) != p->pieceTransform(r, c))
                    return true;
        return false;
    };
    if (placingChanges)
        for (CObject3d* o : m_scene->objects)
            if (o->GetType() == KIND_CLOTH)
                if (auto* cloth = static_cast<CCloth3d*>(o);
                    cloth->document && std::any_of(cloth->pieces.begin(), cloth->pieces.end(), turned))
                    placingChanges(*cloth->document);
    const int any = m_scene->HomeAllCloths();
    Redraw();
    return any;
}

// ---- commands ----

void CMeshViewX::BuildCommands()
{
    auto scene = [this] { return m_sceneLoaded != 0; };
    auto ready = [this] { return IsReady() != 0; };
    m_commands.AddAction(
        ID_DRAPE_LOAD,
        [this] {
            // The style to drape is asked for.
            platform::FileDialog dialog(true, "cus", "",
                                        platform::OFN_HIDEREADONLY | platform::OFN_FILEMUSTEXIST,
                                        "Style Files (*.cus)|*.cus|All Files (*.*)|*.*||", this);
            if (dialog.DoModal() == platform::IDOK)
                LoadCloth(dialog.GetPathName().c_str());
        },
        scene);
    m_commands.AddAction(
        ID_DRAPE_RESET, [this] { Reset(); }, ready);
    m_commands.AddAction(
        ID_DRAPE_SIMULATE, [this] { Simulate(); }, ready);
    m_commands.AddAction(
        ID_DRAPE_SINGLESTEP, [this] { SingleStep(); }, ready);
    m_commands.AddAction(
        ID_DRAPE_REFRESH, [this] { Refresh(); }, ready);
    m_commands.AddAction(
        ID_DRAPE_OPEN, [this] { Open3DObjectDialog(); }, [this] { return !m_sceneLoaded; });
    m_commands.AddAction(
        ID_DRAPE_ZOOMALL, [this] { ZoomAll(); }, scene);
    m_commands.AddAction(
        ID_DRAPE_WIREFRAME, [this] { WireFrame(); }, scene);
    m_commands.AddAction(
        ID_DRAPE_SMOOTH, [this] { Smooth(); }, scene);
    m_commands.AddAction(
        ID_DRAPE_SPRINGS,
        [this] {
            StopAutoRotate();
            DrawSprings();
        },
        ready);
}

bool CMeshViewX::IsCommandEnabled(int id) const
{
    platform::CommandUI ui;
    return m_commands.UpdateState(id, ui) && ui.enabled;
}

bool CMeshViewX::OnCommand(int id, int code)
{
    if (m_commands.Has(id))
        return m_commands.Run(id);
    return GlCanvas::OnCommand(id, code);
}
