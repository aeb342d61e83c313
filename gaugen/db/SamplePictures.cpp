/*
 * Draws a small standing figure for each sample measure, marks the measure on it, saves it as a
 * file and links it to the measure in the database. AddSamplePictures drives it: for each listed
 * picture it draws on a fresh canvas, writes the file, inserts an Images row and points the
 * measure at that row. Two lists, the file names and the marks, are tied together only by the
 * measure id. Coordinates are pixels with y growing downwards, and all drawing ends in one clipped
 * pixel write.
 */
#include "gaugen/db/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/image.h"

namespace gaugen {
namespace {

constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
constexpr std::uint32_t kBody = 0xFFC8CCD4u;
constexpr std::uint32_t kMark = 0xFFD02020u;

struct P {
    double x, y;
};

// The left half of the trunk's outline from the shoulders down to the crotch; the right
// half is its mirror.
constexpr P kTrunk[] = {{30, 30}, {30, 42}, {35, 58}, {31, 72}, {32, 80}};
// The mirror axis, 48: a point at x has its mirror at 96 - x.
constexpr double kMiddle = kSamplePictureWidth / 2.0;

class Canvas {
public:
    Canvas()
        : m_b{kSamplePictureWidth, kSamplePictureHeight,
              std::vector<std::uint32_t>(std::size_t(kSamplePictureWidth * kSamplePictureHeight), kPaper)}
    {}
    // Points outside the bitmap are dropped, so the shapes need no bounds checks of their own.
    void Dot(int x, int y, std::uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < m_b.width && y < m_b.height)
            m_b.pixels[std::size_t(y * m_b.width + x)] = c;
    }
    void Span(int y, double x0, double x1, std::uint32_t c)
    {
        for (int x = int(std::lround(x0)); x <= int(std::lround(x1)); ++x)
            Dot(x, y, c);
    }
    // A line of the given half width (a square pen).
    void Line(P a, P b, int half, std::uint32_t c)
    {
        // One step per pixel along the longer axis leaves no gaps. The minimum of 1 avoids
        // dividing by zero when both ends are the same point.
        const int steps = std::max(1, int(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)))));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const int x = int(std::lround(a.x + (b.x - a.x) * t)),
                      y = int(std::lround(a.y + (b.y - a.y) * t));
            for (int dy = -half; dy <= half; ++dy)
                for (int dx = -half; dx <= half; ++dx)
                    Dot(x + dx, y + dy, c);
        }
    }
    void Disc(P centre, double r, std::uint32_t c)
    {
        for (int y = int(centre.y - r); y <= int(centre.y + r); ++y)
            for (int x = int(centre.x - r); x <= int(centre.x + r); ++x)
                if ((x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) <= r * r)
                    Dot(x, y, c);
    }
    // A measure: a line through the points with a short cross stroke at each end.
    void Measure(const std::vector<P>& path)
    {
        for (std::size_t i = 1; i < path.size(); ++i)
            Line(path[i - 1], path[i], 1, kMark);
        // The code below reads path[1] and path.size() - 2, which need at least two points.
        if (path.size() < 2)
            return;
        for (const auto& [end, next] :
             {std::pair{path.front(), path[1]}, std::pair{path.back(), path[path.size() - 2]}}) {
            const double dx = next.x - end.x, dy = next.y - end.y, len = std::hypot(dx, dy);
            if (len == 0)
                continue;
            // The line's direction turned a quarter and scaled to 3 pixels. For the bust line from
            // (30, 42) to (66, 42) the stroke at the left end runs from (30, 39) to (30, 45).
            const P n{-dy / len * 3, dx / len * 3};
            Line({end.x - n.x, end.y - n.y}, {end.x + n.x, end.y + n.y}, 0, kMark);
        }
    }
    // Moves the pixels out, so nothing may be drawn on the canvas afterwards.
    platform::Bitmap Take() { return std::move(m_b); }

private:
    platform::Bitmap m_b;
};

// Interpolates between the outline points around y: at 50, between (30, 42) and (35, 58), it gives
// 30 + 5 * 8 / 16 = 32.5. Below the last point it stays at 32.
double TrunkLeft(double y)
{
    for (std::size_t i = 1; i < std::size(kTrunk); ++i)
        if (y <= kTrunk[i].y) {
            const P a = kTrunk[i - 1], b = kTrunk[i];
            return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        }
    return kTrunk[std::size(kTrunk) - 1].x;
}

void DrawFigure(Canvas& c)
{
    c.Disc({kMiddle, 14}, 9, kBody);
    for (int y = 22; y < 30; ++y)
        c.Span(y, 44, 52, kBody);
    for (int y = 30; y <= 80; ++y)
        c.Span(y, TrunkLeft(y), 2 * kMiddle - TrunkLeft(y), kBody);
    // Arms from the shoulder points to the wrists, legs from the hips to the floor.
    c.Line({30, 32}, {22, 78}, 3, kBody);
    c.Line({66, 32}, {74, 78}, 3, kBody);
    // Each leg narrows from 15 pixels at the hips to 8 at the ankles, and the outer edges start at
    // 32 and 64, where the trunk ends.
    for (int y = 80; y <= 122; ++y) {
        const double t = (y - 80) / 42.0;
        c.Span(y, 32 + 5 * t, 47 - 2 * t, kBody);
        c.Span(y, 49 + 2 * t, 64 - 5 * t, kBody);
    }
    c.Line({10, 124}, {86, 124}, 0, 0xFF808080u);
}

struct Mark {
    int measureId;
    std::vector<P> path;
};

const std::vector<Mark>& Marks()
{
    static const std::vector<Mark> marks = {
        {1, {{30, 42}, {66, 42}}},            // bust
        {2, {{35, 58}, {61, 58}}},            // waist
        {3, {{31, 72}, {65, 72}}},            // hip
        {4, {{48, 28}, {48, 58}}},            // back length: nape to waist
        {5, {{44, 29}, {40, 42}, {41, 58}}},  // front length: side neck over the bust
        {6, {{30, 31}, {66, 31}}},            // shoulder width
        {7, {{42, 25}, {54, 25}}},            // neck girth
        {8, {{27, 30}, {23, 54}, {18, 78}}},  // arm length
        {9, {{22, 44}, {33, 44}}},            // upper arm girth
        {10, {{17, 75}, {28, 75}}},           // wrist girth
        {11, {{47, 82}, {45, 122}}},          // inside leg
        {12, {{88, 5}, {88, 124}}},           // height
    };
    return marks;
}

}  // namespace

const std::vector<SamplePicture>& SamplePictures()
{
    static const std::vector<SamplePicture> pictures = {
        {1, "bust.png"},         {2, "waist.png"},        {3, "hip.png"},
        {4, "back-length.png"},  {5, "front-length.png"}, {6, "shoulder-width.png"},
        {7, "neck-girth.png"},   {8, "arm-length.png"},   {9, "upper-arm-girth.png"},
        {10, "wrist-girth.png"}, {11, "inside-leg.png"},  {12, "height.png"},
    };
    return pictures;
}

// The mark goes on after the figure, or the body would cover it.
platform::Bitmap DrawSamplePicture(int measureId)
{
    Canvas c;
    DrawFigure(c);
    for (const Mark& m : Marks())
        if (m.measureId == measureId)
            c.Measure(m.path);
    return c.Take();
}

// Only the last extension is dropped: "a.b.sqlite" gives "a.b-pictures".
std::string SamplePictureFolder(const std::string& databasePath)
{
    const std::filesystem::path db(databasePath);
    return (db.parent_path() / (db.stem().string() + "-pictures")).string();
}

// Opens no transaction, so after a failure the files and rows already written stay unless the
// caller rolls the rows back.
bool AddSamplePictures(platform::db::Connection& db, const std::string& folder, std::string* error)
{
    const auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // The rows keep full paths: the dialog reads them from whatever folder its caller is in.
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(folder, ec);
    if (!ec)
        std::filesystem::create_directories(dir, ec);
    // Catches both steps: the folder is not made when the absolute path failed, which keeps the
    // first error from being overwritten.
    if (ec)
        return fail("cannot make " + folder + ": " + ec.message());
    for (const SamplePicture& p : SamplePictures()) {
        const std::string path = (dir / p.fileName).string();
        if (!platform::SaveImageFile(DrawSamplePicture(p.measureId), path))
            return fail("cannot write " + path);
        platform::db::Statement image =
            db.Prepare("INSERT INTO Images (ImageName, ImagePath) VALUES (:name, :path);");
        if (!image.IsValid() || !image.Bind(":name", p.fileName) || !image.Bind(":path", path) ||
            !image.Run())
            return fail(image.IsValid() ? image.Error() : db.LastError());
        platform::db::Statement measure =
            db.Prepare("UPDATE Measures SET MeasureImageId = :image WHERE MeasureId = :measure;");
        // LastInsertId is still the Images row from just above.
        if (!measure.IsValid() || !measure.Bind(":image", db.LastInsertId()) ||
            !measure.Bind(":measure", std::int64_t(p.measureId)) || !measure.Run())
            return fail(measure.IsValid() ? measure.Error() : db.LastError());
        // An UPDATE that matches no row is no error in SQLite, so the count is the only sign of a
        // missing measure.
        if (db.Changes() != 1)
            return fail("the sample has no measure " + std::to_string(p.measureId));
    }
    return true;
}

}  // namespace gaugen
