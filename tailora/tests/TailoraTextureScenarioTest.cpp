// The textured display as a person uses it: a picture given to the front piece on the piece
// page, View > Textures, and the view's pixels: the picture's colours fill the piece's
// outline and nothing outside it; the texture tool drags the picture with the pointer as one
// undo step; the picture goes to the context once and again only when it is read anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/ImageFile.h"
#include "platform/qt/QtBackend.h"
#include "renderix/document/HitTest.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/testing/SampleStyleProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using renderix::testing::Stream;
using tailoratest::SampleStyleProgramTest;

struct Rgb {
    unsigned char r, g, b;
};
constexpr Rgb kRed{220, 40, 40}, kYellow{230, 210, 40}, kGreen{40, 190, 60}, kMagenta{200, 40, 200};

// Which of two colours a pixel shows, within what a JPEG and the filtering leave of them:
// 0 the first, 1 the second, -1 neither.
int Which(uint32_t pixel, Rgb a, Rgb b)
{
    auto near = [&](Rgb c) {
        const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), bl = int(pixel & 0xFF);
        return std::abs(r - c.r) < 40 && std::abs(g - c.g) < 40 && std::abs(bl - c.b) < 40;
    };
    return near(a) ? 0 : near(b) ? 1 : -1;
}

class TextureScenarioTest : public SampleStyleProgramTest {
protected:
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    CElement* Front() { return ActiveDoc()->m_data.GetElementArray()->GetAt(0); }

    // A picture whose left half is one colour and right half another.
    void WritePicture(const std::string& path, Rgb left, Rgb right)
    {
        std::vector<unsigned char> rgb(64 * 64 * 3);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Rgb c = x < 32 ? left : right;
                unsigned char* p = &rgb[(size_t(y) * 64 + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        ASSERT_EQ(WriteJpegFile(path.c_str(), rgb.data(), 64, 64, 1, 95), 1);
    }
    // Typed into a field of the piece page as a person types, then the focus moves on.
    void Type(int id, const std::string& text)
    {
        platform::Window* field = bar->PiecePage().GetDlgItem(id);
        ASSERT_NE(field, nullptr);
        field->SetWindowText(text);
        field->NotifyParent(platform::EN_CHANGE);
        field->NotifyParent(platform::EN_KILLFOCUS);
        Pump();
    }
    // The front piece's outline in the view's pixels, as the textured display fills it.
    std::vector<platform::Point> Outline()
    {
        std::vector<platform::Point> outline;
        CContour* outer = Front()->GetExtContour();
        for (int i = 0; i < outer->GetSize(); ++i)
            outline.push_back(View().WorldDC().IConv(outer->GetPoint(i)));
        return outline;
    }
    // 1 inside the outline, 0 outside, -1 within 3 pixels of it (the edge's own pixels).
    static int Side(const std::vector<platform::Point>& outline, double x, double y)
    {
        bool inside = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const double xi = outline[i].x, yi = outline[i].y, xj = outline[j].x, yj = outline[j].y;
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
            const double dx = xj - xi, dy = yj - yi, len = dx * dx + dy * dy;
            const double t = len > 0 ? std::clamp(((x - xi) * dx + (y - yi) * dy) / len, 0.0, 1.0) : 0.0;
            if (std::hypot(x - (xi + t * dx), y - (yi + t * dy)) < 3)
                return -1;
        }
        return inside ? 1 : 0;
    }
    // The middle of the front piece's extents in the view's pixels.
    platform::Point Middle()
    {
        const CDblRect box = Front()->GetMinMax();
        const CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        return View().WorldDC().IConv(&middle);
    }
    // A pixel of the front piece's body away from its edge.
    platform::Point Body()
    {
        const std::vector<platform::Point> outline = Outline();
        const platform::Rect r = View().GetClientRect();
        CAppData& d = ActiveDoc()->m_data;
        for (int y = 10; y < r.Height(); y += 4)
            for (int x = 10; x < r.Width(); x += 4) {
                CHitTest hit(&d);
                hit.SetHitFlags(static_cast<unsigned>(View().WorldDC().GetDrawBits()));
                if (Side(outline, x, y) == 1 && Side(outline, x - 8, y) == 1 &&
                    Side(outline, x + 8, y) == 1 &&
                    static_cast<int>(
                        hit.HitAnyObject(View().WorldDC().DConv({x, y}), nullptr, OBJ_BASE, 0)) == 110 &&
                    hit.GetHitPiece() == Front() && hit.GetHitObject() == nullptr &&
                    hit.GetHitPieceLine() == nullptr)
                    return {x, y};
            }
        ADD_FAILURE() << "no pixel of the front piece's body";
        return {};
    }
    // The columns of a row (or with `down`, the rows of a column) where the picture turns
    // from one colour to the other, inside the front piece.
    std::vector<int> Turns(const platform::Bitmap& shot, int at, Rgb left, Rgb right, bool down = false)
    {
        const std::vector<platform::Point> outline = Outline();
        std::vector<int> turns;
        int last = -1, lastI = -100;
        for (int i = 0; i < (down ? shot.height : shot.width); ++i) {
            const int x = down ? at : i, y = down ? i : at;
            if (Side(outline, x, y) != 1) {
                last = -1;
                continue;
            }
            const int now = Which(shot.pixels[size_t(y) * shot.width + x], left, right);
            if (now < 0)
                continue;
            if (last >= 0 && now != last && i - lastI > 3)
                turns.push_back(i), lastI = i;
            last = now;
        }
        return turns;
    }
    // Pixels of the view by where they lie: the picture's colours inside the outline and
    // outside it.
    struct Count {
        int insideTextured = 0, inside = 0, outsideTextured = 0, outside = 0;
    };
    Count CountPixels(const platform::Bitmap& shot, Rgb left, Rgb right)
    {
        const std::vector<platform::Point> outline = Outline();
        Count c;
        for (int y = 0; y < shot.height; y += 2)
            for (int x = 0; x < shot.width; x += 2) {
                const int side = Side(outline, x, y);
                const bool textured = Which(shot.pixels[size_t(y) * shot.width + x], left, right) >= 0;
                if (side == 1)
                    ++c.inside, c.insideTextured += textured;
                else if (side == 0)
                    ++c.outside, c.outsideTextured += textured;
            }
        return c;
    }
    // The front piece alone selected, its page shown, the picture given with one picture
    // width to 20 cm (the texture value 0.05 of a 64-pixel picture: two tiles of 32).
    void GiveFrontAPicture(Rgb left, Rgb right)
    {
        WritePicture(env.Path("cloth.jpg"), left, right);
        const platform::Point at = Body();
        platform::qt::SendMouse(View(), MouseEvent::LDown, at, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, at, 0);
        Pump();
        ASSERT_TRUE(Front()->GetSelected());
        ASSERT_EQ(bar->CurrentPage(), &bar->PiecePage());
        Type(IdcPieceTexture, "cloth.jpg");
        ASSERT_NE(Front()->GetImage(), nullptr);
        Type(IdcPieceTextureScale, "10");
        ASSERT_NEAR(Front()->GetExtContour()->GetTextureScale(), 0.05, 1e-12);
    }
};

// With View > Textures on, the front piece shows its picture inside its outline and nowhere
// else; the other pieces and the background show none of it. Off again, the plain drawing.
TEST_F(TextureScenarioTest, ThePictureFillsThePieceOutlineAndNothingElse)
{
    GiveFrontAPicture(kRed, kYellow);
    const Count plain = CountPixels(GrabView(), kRed, kYellow);
    EXPECT_EQ(plain.insideTextured, 0) << "no picture while the textures are hidden";

    ASSERT_TRUE(Choose({"View", "Textures"}));
    const platform::Bitmap shot = GrabView();
    Shot("textured");
    const Count c = CountPixels(shot, kRed, kYellow);
    ASSERT_GT(c.inside, 1000);
    EXPECT_GT(c.insideTextured, c.inside * 95 / 100) << c.insideTextured << " of " << c.inside;
    EXPECT_EQ(c.outsideTextured, 0) << "of " << c.outside;
    // Both halves of the picture show: a picture 20 cm wide over a piece wider than that.
    const platform::Point at = Body();
    EXPECT_FALSE(Turns(shot, at.y, kRed, kYellow).empty());

    ASSERT_TRUE(Choose({"View", "Textures"}));
    EXPECT_EQ(CountPixels(GrabView(), kRed, kYellow).insideTextured, 0);
}

bool HasTurnNear(const std::vector<int>& turns, int x)
{
    return std::any_of(turns.begin(), turns.end(), [x](int t) { return std::abs(t - x) <= 2; });
}

// The texture tool: the picture follows the pointer by the dragged amount, the outline stays;
// Undo puts it back (the same object stream and pixels), Redo moves it again.
TEST_F(TextureScenarioTest, TheTextureToolDragsThePictureAsOneUndoStep)
{
    GiveFrontAPicture(kRed, kYellow);
    ASSERT_TRUE(Choose({"View", "Textures"}));
    ASSERT_TRUE(Choose({"Pieces", "Texture Tool"}));
    const platform::Point at = Body();
    const std::vector<platform::Point> outline = Outline();
    const std::vector<int> before = Turns(GrabView(), at.y, kRed, kYellow);
    ASSERT_FALSE(before.empty());
    const std::string stream = Stream(ActiveDoc()->m_data);

    DragInView(at, {at.x + 12, at.y + 7});
    EXPECT_EQ(Outline(), outline) << "the piece stays where it was";
    const std::vector<int> moved = Turns(GrabView(), at.y, kRed, kYellow);
    // The picture is 20 cm wide: its first turn moved by 12 pixels (a turn near the right
    // may have left the piece, another come in at the left).
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(HasTurnNear(moved, before.front() + 12)) << "the turn at " << before.front() << " moved";
    EXPECT_TRUE(ActiveDoc()->IsModified());

    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Stream(ActiveDoc()->m_data), stream);
    EXPECT_EQ(Turns(GrabView(), at.y, kRed, kYellow), before) << "the picture back, and still shown";
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    const std::vector<int> again = Turns(GrabView(), at.y, kRed, kYellow);
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(HasTurnNear(again, before.front() + 12));
}

// The texture tool with Ctrl scales the picture: its stripes come closer or go apart by the
// factor the vertical travel gives.
TEST_F(TextureScenarioTest, TheTextureToolWithCtrlScalesThePicture)
{
    GiveFrontAPicture(kRed, kYellow);
    ASSERT_TRUE(Choose({"View", "Textures"}));
    const platform::Point at = Middle();
    const std::vector<int> before = Turns(GrabView(), at.y, kRed, kYellow);
    ASSERT_GE(before.size(), 3u);
    const double pitch = double(before.back() - before.front()) / double(before.size() - 1);

    ASSERT_TRUE(Choose({"Pieces", "Texture Tool"}));
    const double value = Front()->GetExtContour()->GetTextureScale();
    platform::qt::SendMouse(View(), MouseEvent::LDown, at, platform::MK_LBUTTON | platform::MK_CONTROL);
    platform::qt::SendMouse(View(), MouseEvent::Move, {at.x, at.y + 10},
                            platform::MK_LBUTTON | platform::MK_CONTROL);
    platform::qt::SendMouse(View(), MouseEvent::LUp, {at.x, at.y + 10}, platform::MK_CONTROL);
    Pump();
    const double factor = Front()->GetExtContour()->GetTextureScale() / value;
    ASSERT_GT(std::fabs(factor - 1), 0.05);
    const std::vector<int> scaled = Turns(GrabView(), at.y, kRed, kYellow);
    ASSERT_GE(scaled.size(), 2u);
    const double scaledPitch = double(scaled.back() - scaled.front()) / double(scaled.size() - 1);
    EXPECT_NEAR(scaledPitch, pitch / factor, 2.0) << "pitch " << pitch << ", factor " << factor;
}

// A textured piece pasted into another style that shows its textures already (drawn
// with them) brings its picture along and shows it.
TEST_F(TextureScenarioTest, APastedPieceShowsItsPictureInAStyleShowingTextures)
{
    GiveFrontAPicture(kRed, kYellow);
    ASSERT_TRUE(Front()->GetSelected());
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    ASSERT_TRUE(OpenThroughMenu(CopyOfSource("samples/styles/skirt.cus", "other.cus")));
    ASSERT_EQ(main->Children().size(), 2u);
    ASSERT_TRUE(Choose({"View", "Textures"}));
    GrabView();
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    CElementArray* pieces = ActiveDoc()->m_data.GetElementArray();
    ASSERT_EQ(pieces->GetSize(), 4);
    ASSERT_NE(pieces->GetAt(3)->GetImage(), nullptr);
    // The pasted piece alone, fitted to the view.
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    pieces->GetAt(3)->SetSelected(0);
    ASSERT_TRUE(Choose({"Edit", "Delete"}));
    ASSERT_EQ(pieces->GetSize(), 1);
    ASSERT_TRUE(Choose({"View", "Zoom All"}));
    const Count c = CountPixels(GrabView(), kRed, kYellow);
    ASSERT_GT(c.inside, 1000);
    EXPECT_GT(c.insideTextured, c.inside * 95 / 100) << c.insideTextured << " of " << c.inside;
    EXPECT_EQ(c.outsideTextured, 0);
}

// A textured piece copied and pasted into its own style, which holds its picture already,
// is given that picture; saved and reopened, both pieces show it and the style holds it once.
TEST_F(TextureScenarioTest, APieceCopiedIntoItsOwnStyleKeepsThePictureThroughASave)
{
    GiveFrontAPicture(kRed, kYellow);
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    CAppData& d = ActiveDoc()->m_data;
    ASSERT_EQ(d.GetElementArray()->GetSize(), 4);
    EXPECT_EQ(d.GetImageArray()->GetSize(), 1);
    EXPECT_EQ(d.GetElementArray()->GetAt(3)->GetImage(), Front()->GetImage());
    const std::string saved = env.Path("pasted.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    ASSERT_TRUE(Choose({"File", "Close"}));
    ASSERT_TRUE(OpenThroughMenu(saved));
    CAppData& reopened = ActiveDoc()->m_data;
    ASSERT_EQ(reopened.GetElementArray()->GetSize(), 4);
    ASSERT_EQ(reopened.GetImageArray()->GetSize(), 1);
    for (int i : {0, 3})
        EXPECT_EQ(reopened.GetElementArray()->GetAt(i)->GetImage(), reopened.GetImageArray()->GetAt(0)) << i;
    ASSERT_TRUE(Choose({"View", "Textures"}));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    reopened.GetElementArray()->GetAt(3)->SetSelected(0);
    ASSERT_TRUE(Choose({"Edit", "Delete"}));
    ASSERT_TRUE(Choose({"View", "Zoom All"}));
    const Count c = CountPixels(GrabView(), kRed, kYellow);
    ASSERT_GT(c.inside, 1000);
    EXPECT_GT(c.insideTextured, c.inside * 95 / 100) << c.insideTextured << " of " << c.inside;
}

// A picture narrower than a tile of 32 pixels counts as one tile: the scale typed for it
// gives the piece a texture value (it was divided by no tiles at all: the value became
// endless, and was saved so).
TEST_F(TextureScenarioTest, APictureNarrowerThanATileTakesItsScale)
{
    std::vector<unsigned char> rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = kRed.r, rgb[i + 1] = kRed.g, rgb[i + 2] = kRed.b;
    ASSERT_EQ(WriteJpegFile(env.Path("swatch.jpg").c_str(), rgb.data(), 16, 16, 1, 95), 1);
    const platform::Point at = Body();
    platform::qt::SendMouse(View(), MouseEvent::LDown, at, platform::MK_LBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::LUp, at, 0);
    Pump();
    ASSERT_EQ(bar->CurrentPage(), &bar->PiecePage());
    Type(IdcPieceTexture, "swatch.jpg");
    ASSERT_NE(Front()->GetImage(), nullptr);
    Type(IdcPieceTextureScale, "10");
    EXPECT_NEAR(Front()->GetExtContour()->GetTextureScale(), 0.1, 1e-12);
    EXPECT_EQ(bar->PiecePage().GetDlgItemText(IdcPieceTextureScale), "10");
}

// The texture field emptied takes the picture off the piece, and out of the style when no
// other piece shows it, without a word (it was told as a picture that could not be read).
TEST_F(TextureScenarioTest, AnEmptiedTextureFieldTakesThePictureOff)
{
    GiveFrontAPicture(kRed, kYellow);
    CAppData& d = ActiveDoc()->m_data;
    ASSERT_EQ(d.GetImageArray()->GetSize(), 1);
    Type(IdcPieceTexture, "");
    EXPECT_EQ(Front()->GetImage(), nullptr);
    EXPECT_EQ(d.GetImageArray()->GetSize(), 0);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_NE(Front()->GetImage(), nullptr);
}

// The picture goes to the OpenGL context once: pixels changed in memory do not show at the
// next drawing. Read anew (the same file name typed after the file changed), it shows.
TEST_F(TextureScenarioTest, ThePictureIsPreparedOnceAndAgainWhenReadAnew)
{
    GiveFrontAPicture(kRed, kYellow);
    ASSERT_TRUE(Choose({"View", "Textures"}));
    ASSERT_GT(CountPixels(GrabView(), kRed, kYellow).insideTextured, 1000);

    CImageFile* image = Front()->GetImage();
    std::vector<unsigned char> green(size_t(image->GetWidth()) * image->GetHeight() * 3);
    for (size_t i = 0; i < green.size(); i += 3)
        green[i] = kGreen.r, green[i + 1] = kGreen.g, green[i + 2] = kGreen.b;
    ASSERT_EQ(image->SetRGBData(green.data(), image->GetWidth(), image->GetHeight()), 1);
    View().Invalidate();
    const Count kept = CountPixels(GrabView(), kRed, kYellow);
    EXPECT_GT(kept.insideTextured, kept.inside * 95 / 100) << "the prepared texture stays";

    WritePicture(env.Path("cloth.jpg"), kGreen, kMagenta);
    std::filesystem::last_write_time(env.Path("cloth.jpg"),
                                     std::filesystem::last_write_time(env.Path("cloth.jpg")) +
                                         std::chrono::seconds(5));
    Type(IdcPieceTexture, "cloth.jpg");
    const Count fresh = CountPixels(GrabView(), kGreen, kMagenta);
    EXPECT_GT(fresh.insideTextured, fresh.inside * 95 / 100)
        << fresh.insideTextured << " of " << fresh.inside;
    EXPECT_EQ(CountPixels(GrabView(), kRed, kYellow).insideTextured, 0);
}

}  // namespace
