/*
 * Runs a modal dialog that edits the logical font record m_lf. The constructor takes the faces
 * once, from the installed source or a built-in list, and filters them by the flags; DoModal lays
 * out the controls and OnInitDialog fills them from the record. OnOK reads them back and writes
 * the record only when face and size are both accepted. The list box holds m_faces in order, so
 * its selection index is also the index into m_faces.
 */
#include "platform/fontdialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// A function-local static is built on first use, so a source can be installed even during the
// initialisation of other static objects.
std::function<std::vector<FontFace>()>& Source()
{
    static std::function<std::vector<FontFace>()> source;
    return source;
}

std::vector<FontFace> StandardFaces()
{
    return {{"Arial", true, false},           {"Courier New", true, true}, {"DejaVu Sans", true, false},
            {"DejaVu Sans Mono", true, true}, {"Helvetica", false, false}, {"Times New Roman", true, false}};
}

bool Listed(const FontFace& f, unsigned flags)
{
    if ((flags & CF_TTONLY) && !f.trueType)
        return false;
    if ((flags & CF_FIXEDPITCHONLY) && !f.fixedPitch)
        return false;
    const bool screen = (flags & CF_SCREENFONTS) != 0, printer = (flags & CF_PRINTERFONTS) != 0;
    // With either device flag given, a face needs the flag of its own device: a printer face is
    // dropped under CF_SCREENFONTS alone. With neither, the device is not looked at.
    if (screen || printer)
        return f.printer ? printer : screen;
    return true;
}

// A face of the list by its name in any case.
std::vector<std::string>::const_iterator FindFace(const std::vector<std::string>& faces,
                                                  const std::string& face)
{
    return std::find_if(faces.begin(), faces.end(), [&](const std::string& f) {
        // The sizes are compared first because this form of std::equal would read past the end of
        // a shorter face. The casts keep bytes above 127 from reaching std::tolower as negative
        // values.
        return f.size() == face.size() && std::equal(f.begin(), f.end(), face.begin(), [](char a, char b) {
                   return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
               });
    });
}

}  // namespace

void SetFontFaceSource(std::function<std::vector<FontFace>()> source) { Source() = std::move(source); }

std::vector<FontFace> FontFaces() { return Source() ? Source()() : StandardFaces(); }

int PointsToLogicalHeight(int points) { return -int(std::lround(points * 96.0 / 72.0)); }
// Gives back the whole points that PointsToLogicalHeight was given: rounding to pixels shifts a
// size by at most a quarter point, which the 0.4 absorbs before the fraction is cut. 8 points
// become -11, then 8.25 + 0.4 = 8.65, so 8; 10 points become -13, then 10.15, so 10.
int LogicalHeightToPoints(int height) { return int(std::abs(height) * 0.75 + 0.4); }

FontDialog::FontDialog(const LogFont& initial, unsigned flags, Window* parent, int minSize, int maxSize)
    : m_lf(initial), m_flags(flags), m_minSize(minSize), m_maxSize(maxSize)
{
    SetOwner(parent);
    std::vector<std::string> offered;
    for (const FontFace& f : FontFaces()) {
        // Names are kept here before filtering, so that the test after the loop can tell a face
        // the system lacks from one the flags left out.
        offered.push_back(f.name);
        if (Listed(f, flags) && std::find(m_faces.begin(), m_faces.end(), f.name) == m_faces.end())
            m_faces.push_back(f.name);
    }
    // A face the system does not have at all stays the one shown and chosen, so that OK
    // without a choice keeps the font instead of taking whichever family the list shows
    // first (a face the filters leave out is chosen anew).
    if (!initial.face.empty() && FindFace(offered, initial.face) == offered.end())
        m_faces.insert(m_faces.begin(), initial.face);
}

int FontDialog::DoModal()
{
    DialogTemplate t;
    t.caption = "Font";
    t.rect = {0, 0, 360, 260};
    t.controls = {
        {0, ControlKind::Static, "&Font:", {10, 10, 200, 28}},
        {FaceList, ControlKind::ListBox, "", {10, 30, 200, 210}},
        {0, ControlKind::Static, "&Size (points):", {210, 10, 350, 28}},
        {SizeEdit, ControlKind::Edit, "", {210, 30, 290, 52}},
        {BoldBox, ControlKind::CheckBox, "&Bold", {210, 64, 350, 82}},
        {ItalicBox, ControlKind::CheckBox, "&Italic", {210, 86, 350, 104}},
        {IDOK, ControlKind::DefButton, "OK", {180, 222, 260, 248}},
        {IDCANCEL, ControlKind::Button, "Cancel", {270, 222, 350, 248}},
    };
    if (!CreateIndirect(t, m_owner))
        return -1;
    return RunCreatedModal();
}

bool FontDialog::OnInitDialog()
{
    if (Window* list = GetDlgItem(FaceList)) {
        list->SetItems(m_faces);
        const auto at = FindFace(m_faces, m_lf.face);
        list->SetCurSel(at == m_faces.end() ? -1 : int(at - m_faces.begin()));
    }
    int points = LogicalHeightToPoints(m_lf.height);
    // std::clamp requires a lower bound no greater than the upper one; std::max ensures that.
    if (m_flags & CF_LIMITSIZE)
        points = std::clamp(points, m_minSize, std::max(m_minSize, m_maxSize));
    SetDlgItemText(SizeEdit, std::to_string(points));
    CheckDlgButton(BoldBox, m_lf.weight > 400 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(ItalicBox, m_lf.italic ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FontDialog::OnOK()
{
    const Window* list = GetDlgItem(FaceList);
    const int sel = list ? list->GetCurSel() : -1;
    const std::string sizeText = GetDlgItemText(SizeEdit);
    char* end = nullptr;
    const long points = std::strtol(sizeText.c_str(), &end, 10);
    // No face or a size that is not one of the allowed: the dialog stays open.
    if (sel < 0 || end == sizeText.c_str() || points < 1 || points > 1638 ||
        ((m_flags & CF_LIMITSIZE) && (points < m_minSize || points > m_maxSize)))
        return;
    // Nothing is written before this point, so a refused OK leaves the record as it was. charSet
    // keeps its starting value.
    m_lf.face = m_faces[size_t(sel)];
    m_lf.height = PointsToLogicalHeight(int(points));
    m_lf.weight = IsDlgButtonChecked(BoldBox) == BST_CHECKED ? 700 : 400;
    m_lf.italic = IsDlgButtonChecked(ItalicBox) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}

}  // namespace platform
