// The e-mail compose dialog of Misc and the pictures of its two small buttons
// (add the typed address, remove all recipients).
#include <cstdlib>

#include "resources/utility_res/utility_res.h"

namespace {

using platform::Bitmap;
using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

constexpr int kComposeDialog = 468;
constexpr int kAddress = 1459, kSubject = 1460, kText = 1461, kAddFiles = 1462, kOffered = 1463;
constexpr int kAddRecipient = 1464, kRemoveRecipients = 1466, kFiles = 1468, kRecipients = 1469;
constexpr int kRemoveFiles = 1470;
constexpr int kLabel = -1;

constexpr int kButtonWidth = 56, kButtonHeight = 22;
enum class Face { Up, Focus, Down };

// A flat button face with a frame; pressed faces are darker, focused ones get a
// second, inner frame.
Bitmap ButtonFace(Face face)
{
    Bitmap b;
    b.width = kButtonWidth;
    b.height = kButtonHeight;
    const uint32_t fill = face == Face::Down ? 0xFFC8C8C8u : 0xFFE8E8E8u;
    b.pixels.assign(std::size_t(b.width) * b.height, fill);
    for (int x = 0; x < b.width; ++x) {
        b.pixels[x] = 0xFF606060u;
        b.pixels[std::size_t(b.height - 1) * b.width + x] = 0xFF606060u;
    }
    for (int y = 0; y < b.height; ++y) {
        b.pixels[std::size_t(y) * b.width] = 0xFF606060u;
        b.pixels[std::size_t(y) * b.width + b.width - 1] = 0xFF606060u;
    }
    if (face == Face::Focus) {
        for (int x = 2; x < b.width - 2; x += 2) {
            b.pixels[2 * b.width + x] = 0xFF000000u;
            b.pixels[std::size_t(b.height - 3) * b.width + x] = 0xFF000000u;
        }
    }
    return b;
}

void Dot(Bitmap& b, int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < b.width && y < b.height)
        b.pixels[std::size_t(y) * b.width + x] = colour;
}

// Two chevrons pointing right: an address goes over to the recipients.
Bitmap AddPicture(Face face)
{
    Bitmap b = ButtonFace(face);
    const int shift = face == Face::Down ? 1 : 0;
    for (int chevron : {18, 28})
        for (int t = 0; t <= 6; ++t)
            for (int w = 0; w < 2; ++w) {
                Dot(b, chevron + t + w + shift, 4 + t + shift, 0xFF004080u);
                Dot(b, chevron + t + w + shift, 16 - t + shift, 0xFF004080u);
            }
    return b;
}

// A cross: every recipient is removed.
Bitmap RemovePicture(Face face)
{
    Bitmap b = ButtonFace(face);
    const int shift = face == Face::Down ? 1 : 0;
    for (int t = 0; t <= 12; ++t)
        for (int w = 0; w < 2; ++w) {
            Dot(b, 22 + t + w + shift, 5 + t + shift, 0xFFB00000u);
            Dot(b, 34 - t + w + shift, 5 + t + shift, 0xFFB00000u);
        }
    return b;
}

ControlTemplate Control(int id, ControlKind kind, const char* text, Rect r,
                        uint32_t style = platform::kStyleNone)
{
    return ControlTemplate{id, kind, text, r, style};
}

}  // namespace

void AddUtilityMiscMailStrings(platform::ResourceModule& m)
{
    DialogTemplate t;
    t.caption = "Send E-mail";
    t.rect = Rect{0, 0, 520, 430};
    auto& c = t.controls;
    c.push_back(Control(kLabel, ControlKind::Static, "To:", Rect{10, 16, 80, 34}));
    c.push_back(Control(kAddress, ControlKind::ComboBox, "", Rect{84, 12, 340, 36}));
    c.push_back(Control(kAddRecipient, ControlKind::Button, "810",
                        Rect{350, 13, 350 + kButtonWidth, 13 + kButtonHeight}, platform::kStyleBitmap));
    c.push_back(Control(kLabel, ControlKind::Static, "Recipients:", Rect{10, 46, 80, 64}));
    c.push_back(
        Control(kRecipients, ControlKind::Static, "", Rect{84, 46, 340, 84}, platform::kStyleMultiline));
    c.push_back(Control(kRemoveRecipients, ControlKind::Button, "820",
                        Rect{350, 44, 350 + kButtonWidth, 44 + kButtonHeight}, platform::kStyleBitmap));
    c.push_back(Control(kLabel, ControlKind::Static, "Subject:", Rect{10, 98, 80, 116}));
    c.push_back(Control(kSubject, ControlKind::Edit, "", Rect{84, 94, 510, 118}));
    c.push_back(Control(kLabel, ControlKind::Static, "Message:", Rect{10, 130, 80, 148}));
    c.push_back(Control(kText, ControlKind::Edit, "", Rect{84, 126, 510, 266}, platform::kStyleMultiline));
    c.push_back(Control(kLabel, ControlKind::Static, "Files:", Rect{10, 280, 80, 298}));
    c.push_back(Control(kFiles, ControlKind::Static, "", Rect{84, 280, 400, 356}, platform::kStyleMultiline));
    c.push_back(Control(kAddFiles, ControlKind::Button, "Add files...", Rect{410, 276, 510, 300}));
    c.push_back(Control(kRemoveFiles, ControlKind::Button, "Remove files", Rect{410, 306, 510, 330}));
    c.push_back(Control(kOffered, ControlKind::CheckBox, "Attach the current file", Rect{84, 362, 400, 384}));
    c.push_back(Control(platform::IDOK, ControlKind::DefButton, "Send", Rect{330, 394, 420, 420}));
    c.push_back(Control(platform::IDCANCEL, ControlKind::Button, "Cancel", Rect{430, 394, 510, 420}));
    m.AddDialog(kComposeDialog, std::move(t));

    m.AddBitmap(810, AddPicture(Face::Up));
    m.AddBitmap(811, AddPicture(Face::Focus));
    m.AddBitmap(812, AddPicture(Face::Down));
    m.AddBitmap(820, RemovePicture(Face::Up));
    m.AddBitmap(821, RemovePicture(Face::Focus));
    m.AddBitmap(822, RemovePicture(Face::Down));
}
