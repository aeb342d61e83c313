// The template registry and its basic shapes.
#include "patrona/designfile/TemplateRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/messagebox.h"

namespace {

constexpr int MsgLibraryUnreadable = 28689;

using Points = std::vector<std::pair<double, double>>;

// A regular shape of n points on a circle of radius 10·√2 about the origin, clockwise
// from (10·√2, 0).
Points RegularShape(int n)
{
    Points points;
    Cpoint_type p;
    p.x = 10.0 * std::numbers::sqrt2;
    p.y = 0.0;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(p.x, p.y);
        p = RotateVector(p, -2.0 * std::numbers::pi / n);
    }
    return points;
}

}  // namespace

CTemplateRegistry::CTemplateRegistry() = default;

CTemplateRegistry::~CTemplateRegistry()
{
    // Newest first, as they were registered.
    while (!m_pieces.empty())
        m_pieces.pop_back();
}

Celement* CTemplateRegistry::GetAt(int index) const
{
    return index >= 0 && index < GetSize() ? m_pieces[static_cast<size_t>(index)].get() : nullptr;
}

Celement* CTemplateRegistry::Lookup(int id) const
{
    const auto it = m_ids.find(id);
    return it == m_ids.end() ? nullptr : it->second;
}

void CTemplateRegistry::AddTemplate(Celement* piece, bool fromLibrary)
{
    if (!piece)
        return;
    m_pieces.emplace_back(piece);
    if (!fromLibrary) {
        // The registry's pieces are no part of the design: the design stays as it was.
        const int modified = Design().DocumentModified;
        RebuildBaseLine(*piece);
        Design().DocumentModified = modified;
    }
    piece->SetTemplate(0);
    m_ids[m_nextId] = piece;
    ++m_nextId;
    ++m_groupCount;
}

void CTemplateRegistry::AddTemplateCopy(const Celement* piece)
{
    if (piece)
        AddTemplate(new Celement(*piece, 0, nullptr, 0), true);
}

void CTemplateRegistry::CloseGroup(const std::string& name)
{
    m_groups.push_back({name, m_groupCount});
    m_groupCount = 0;
}

bool CTemplateRegistry::AddShape(const char* name, const Points& points, bool curves)
{
    Celement* piece = CreateNewPiece(0);
    if (!piece)
        return false;
    piece->SetName(name);
    // Copies of one grade point, placed in turn.
    CContourPoint model;
    model.SetGradePoint(1);
    model.SetCurve(curves ? 1 : 0);
    for (const auto& [x, y] : points) {
        CContourPoint* p = piece->AppendNewPoint(x, y);
        p->SetGradePoint(model.IsGradePoint());
        p->SetCurve(model.IsCurve());
    }
    piece->SetClosed(1);
    AddTemplate(piece, false);
    return true;
}

bool CTemplateRegistry::BuildBasicShapes()
{
    m_groupCount = 0;
    const double h = 5.0 * std::sqrt(3.0);
    // Four builders; one that cannot make a piece registers nothing more of its rows.
    const std::vector<std::vector<std::pair<const char*, Points>>> builders = {
        {{"Rectangle", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
         {"Sheared Rectangle", {{0, 0}, {5, 13}, {15, 13}, {10, 0}}},
         {"Trapezoid", {{5, 0}, {0, 15}, {20, 15}, {15, 0}}}},
        {{"Simple Dart", {{10, 0}, {0, 10}, {10, 20}, {20, 10}}},
         {"Standing Dart", {{10, 0}, {0, 20}, {10, 30}, {20, 20}}},
         {"Horizontal Dart", {{10, 0}, {0, 10}, {10, 20}, {30, 10}}}},
        {{"Triangle", {{0, 0}, {5, h}, {10, 0}}},
         {"Right 90 Deg Triangle", {{0, 0}, {10, 10}, {10, 0}}},
         {"Left 90 Deg Triangle", {{0, 0}, {0, 10}, {10, 0}}}},
    };
    for (const auto& rows : builders)
        for (const auto& [name, points] : rows)
            if (!AddShape(name, points, false))
                break;
    for (const int n : {5, 6, 8, 12})
        if (!AddShape(n == 12 ? "Circle" : "Polygon", RegularShape(n), n == 12))
            break;
    CloseGroup("Basic Shapes");
    return true;
}

bool CTemplateRegistry::LoadTemplates(const std::string& folder)
{
    const int modified = Design().DocumentModified;
    const bool built = BuildBasicShapes();
    if (folder.empty())
        return built;
    const int unit = LengthUnits().linear;
    LengthUnits().linear = 2;
    // The libraries in name order (the order the original's file system listed them).
    std::vector<std::filesystem::path> libraries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".tpl" && entry.is_regular_file(error))
            libraries.push_back(path);
    }
    std::sort(libraries.begin(), libraries.end());
    for (const std::filesystem::path& path : libraries) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            CallHook(ModelHooks().AppMessageBox, 0,
                     LoadResText(MsgLibraryUnreadable, "The template library could not be read."),
                     static_cast<int>(platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
            continue;
        }
        m_groupCount = 0;
        int count = 0;
        ReadTemplateFile(file, &count, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, this);
        std::fclose(file);
        CloseGroup(path.stem().string());
    }
    LengthUnits().linear = unit;
    Design().DocumentModified = modified;
    return true;
}
