#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "resources/TemplateControls.h"
#include "resources/drapix_res/drapix_res.h"

namespace {

using platform::ControlKind;
using platform::DialogTemplate;

// clang-format off
const platform::StringRow kStrings[] = {
    {IDS_DRAPIX, "MyDrapix Control"},
    {IDS_DRAPIX_PPG, "MyDrapix Property Page"},
    {IDS_DRAPIX_PPG_CAPTION, "General"},
};
// clang-format on

DialogTemplate About()
{
    DialogTemplate t;
    t.caption = "About MyDrapix Control";
    t.rect = {0, 0, 340, 110};
    t.controls = {
        {IDC_ABOUT_ICON, ControlKind::Frame, "", {16, 16, 48, 48}},
        templ::Label(0, "MyDrapix Control, Version 1.0", 64, 20, 260),
        {platform::IDOK, ControlKind::DefButton, "OK", {244, 72, 324, 96}},
    };
    return t;
}

// The four groups of the simulation parameters: time and springs on the left, the cloth in
// the middle, the world on the right. A label's field follows it on its row, except in the
// cloth's group, whose labels stand above their fields.
DialogTemplate General()
{
    DialogTemplate t;
    t.caption = "General";
    t.child = true;
    t.rect = {0, 0, 640, 240};
    auto& c = t.controls;
    const auto row = [&c](int id, const char* label, int x, int y, int labelWidth, int fieldWidth) {
        c.push_back(templ::Label(0, label, x, y, labelWidth));
        c.push_back(templ::Field(id, ControlKind::Edit, x + labelWidth + 6, y, fieldWidth));
    };
    c.push_back(templ::Group(0, "Time", 4, 2, 232, 84));
    row(IDC_TIME_STEP, "Time Step", 12, 22, 142, 70);
    row(IDC_ITERATIONS, "Iterations P. Frame", 12, 52, 142, 70);
    c.back().style = platform::kStyleNumber;
    c.push_back(templ::Group(0, "Springs", 4, 92, 232, 140));
    row(IDC_BEND_CONST, "Bend  Const", 12, 112, 142, 70);
    row(IDC_EDGE_CONST, "Edge  Const", 12, 140, 142, 70);
    row(IDC_DAMPING, "Damping", 12, 168, 142, 70);
    row(IDC_STITCH_CONST, "Stitch Const", 12, 196, 142, 70);
    c.push_back(templ::Group(0, "Cloth", 242, 2, 140, 130));
    c.push_back(templ::Label(0, "Square Unit Mass", 250, 20, 126));
    c.push_back(templ::Field(IDC_UNIT_MASS, ControlKind::Edit, 250, 42, 90));
    c.push_back(templ::Label(0, "Resolution", 250, 70, 126));
    c.push_back(templ::Field(IDC_RESOLUTION, ControlKind::Edit, 250, 92, 90));
    c.push_back(templ::Group(0, "World", 388, 2, 248, 230));
    row(IDC_GRAVITY, "Gravity", 396, 22, 136, 90);
    row(IDC_RESTITUTION, "Restitution Coeff", 396, 50, 136, 90);
    row(IDC_COLLISION_TOL, "Collision Tol", 396, 78, 136, 90);
    row(IDC_WORLD_DAMPING, "World Damping", 396, 106, 136, 90);
    c.push_back(templ::Check(IDC_USE_WORLD_DAMPING, "Use World Damping", 396, 142, 232));
    c.push_back(templ::Check(IDC_USE_GRAVITY, "Use Gravity", 396, 168, 232));
    c.push_back(templ::Check(IDC_INITIAL_VELOCITY, "Upply Initial Velocity", 396, 194, 232));
    return t;
}

// The pictures are drawn here: strokes of white edged in black on a clear ground.
struct Stroke {
    float x0, y0, x1, y1;
};

float DistanceToStroke(float px, float py, const Stroke& s)
{
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0.0f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

platform::Bitmap Draw(const std::vector<Stroke>& strokes, float halfWidth, uint32_t fill = kWhite)
{
    platform::Bitmap b;
    b.width = b.height = 32;
    b.pixels.assign(32 * 32, 0u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = 1e9f;
            for (const Stroke& s : strokes)
                d = std::min(d, DistanceToStroke(float(x) + 0.5f, float(y) + 0.5f, s));
            if (d <= halfWidth)
                b.pixels[size_t(y * 32 + x)] = fill;
            else if (d <= halfWidth + 1.2f)
                b.pixels[size_t(y * 32 + x)] = kBlack;
        }
    return b;
}

std::vector<Stroke> Arc(float cx, float cy, float r, float from, float to, int steps)
{
    std::vector<Stroke> out;
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * float(i) / float(steps);
        const float a1 = from + (to - from) * float(i + 1) / float(steps);
        out.push_back(
            {cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1)});
    }
    return out;
}

// A magnifying glass: zooming.
platform::Bitmap ZoomCursor()
{
    std::vector<Stroke> s = Arc(12, 12, 8, 0, 6.2832f, 24);
    s.push_back({18, 18, 28, 28});
    s.push_back({8, 12, 16, 12});
    s.push_back({12, 8, 12, 16});
    return Draw(s, 1.2f);
}

// A circle of three quarters ending in an arrow: turning the camera.
platform::Bitmap RotateCursor()
{
    std::vector<Stroke> s = Arc(16, 16, 10, 0.3f, 5.0f, 20);
    const float ex = 16 + 10 * std::cos(5.0f), ey = 16 + 10 * std::sin(5.0f);
    s.push_back({ex, ey, ex - 6, ey - 1});
    s.push_back({ex, ey, ex + 1, ey + 6});
    return Draw(s, 1.2f);
}

// Four arrows: moving the camera sideways.
platform::Bitmap PanCursor()
{
    std::vector<Stroke> s = {{4, 16, 28, 16}, {16, 4, 16, 28}};
    for (const auto& [x, y, dx, dy] : std::vector<std::tuple<float, float, float, float>>{
             {4, 16, 1, 0}, {28, 16, -1, 0}, {16, 4, 0, 1}, {16, 28, 0, -1}}) {
        s.push_back({x, y, x + 4 * dx + 4 * dy, y + 4 * dy + 4 * dx});
        s.push_back({x, y, x + 4 * dx - 4 * dy, y + 4 * dy - 4 * dx});
    }
    return Draw(s, 1.0f);
}

// An arrow over a small square of cloth: a piece is held.
platform::Bitmap PickedCursor()
{
    std::vector<Stroke> s = {{1, 1, 1, 17}, {1, 1, 12, 12}, {1, 17, 5, 13}, {5, 13, 12, 12}, {4, 10, 8, 17}};
    platform::Bitmap b = Draw(s, 0.9f);
    const platform::Bitmap cloth =
        Draw({{18, 20, 28, 20}, {18, 24, 28, 24}, {18, 28, 28, 28}}, 1.4f, 0xFF3A78C8u);
    for (size_t i = 0; i < b.pixels.size(); ++i)
        if (!b.pixels[i])
            b.pixels[i] = cloth.pixels[i];
    return b;
}

// The control's own picture: a skirt widening to its hem.
platform::Bitmap ControlIcon()
{
    std::vector<Stroke> s;
    for (float y = 8; y <= 28; y += 1.5f) {
        const float half = 6 + (y - 8) * 0.45f;
        s.push_back({16 - half, y, 16 + half, y});
    }
    return Draw(s, 1.0f, 0xFFB0406Au);
}

}  // namespace

platform::Point DrapixCursorHotSpot(int id)
{
    switch (id) {
    case IDCUR_ZOOM: return {12, 12};
    case IDCUR_ROTATE:
    case IDCUR_PAN: return {16, 16};
    case IDCUR_PICKED: return {1, 1};
    default: return {0, 0};
    }
}

platform::ResModule LoadDrapixRes()
{
    if (platform::ResModule m = platform::GetModuleHandle("drapix_res"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("drapix_res");
    m->AddStrings(kStrings);
    m->AddDialog(IDD_ABOUTBOX_DRAPIX, About());
    m->AddDialog(IDD_PROPPAGE_DRAPIX, General());
    m->AddIcon(IDI_ABOUTDLL, ControlIcon());
    m->AddIcon(IDCUR_ZOOM, ZoomCursor());
    m->AddIcon(IDCUR_ROTATE, RotateCursor());
    m->AddIcon(IDCUR_PAN, PanCursor());
    m->AddIcon(IDCUR_PICKED, PickedCursor());
    return platform::RegisterResourceModule(std::move(m));
}
