/*
 * Carries the two flag words between the profile file, the design and the check boxes of the
 * settings sheet. LoadShowModeWords fills the design's words, and the four pages then work on
 * those same words through pointers. A page's OnInitDialog turns bits into checks; its OnOK turns
 * checks back into bits and lets AfterStore correct them. Once the sheet has closed on OK, its
 * OnOk writes both words to the profile, recalculates the pieces and repaints the board.
 */
#include "patrona/shell/DisplaySettings.h"

#include <memory>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace {

using platform::ControlKind;

constexpr const char* TemplatesModule = "patrona_display_res";
constexpr const char* PieceKey = "ShowModePiece";
constexpr const char* InternalKey = "ShowModeInternal";

// The word is stored as four bytes, lowest first, so 5F 00 87 31 reads back as 0x3187005F whatever
// the machine's own byte order. A read that fails gives the fallback whole, never a word made from
// part of the bytes.
uint32_t ReadWord(const char* key, uint32_t fallback)
{
    unsigned char bytes[4] = {};
    if (!platform::GetProfileStruct(platform::kVelmoraIni, ProgramSettingsSection(), key, bytes,
                                    sizeof bytes))
        return fallback;
    return bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

// Has to mirror ReadWord: the same four bytes in the same order.
void WriteWord(const char* key, uint32_t word)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16),
                                    static_cast<unsigned char>(word >> 24)};
    platform::WriteProfileStruct(platform::kVelmoraIni, ProgramSettingsSection(), key, bytes, sizeof bytes);
}

// ---- page templates (check boxes in one or two columns) ----

struct Box {
    int id;
    const char* text;
};

// Places the boxes top down in list order, twelve to a column. The thirteenth has row 12, so
// column 1 and y 10, and spans x 235 to 450 of the 460 wide page. A third column would begin at x
// 460, outside the page, so 24 boxes are the most that fit.
platform::DialogTemplate PageTemplate(const char* caption, std::initializer_list<Box> boxes)
{
    platform::DialogTemplate t{caption, {0, 0, 460, 300}, {}, true};
    int row = 0;
    for (const Box& box : boxes) {
        const int column = row / 12, y = 10 + (row % 12) * 23;
        const int x = 10 + column * 225;
        t.controls.push_back({box.id, ControlKind::CheckBox, box.text, {x, y, x + 215, y + 20}});
        ++row;
    }
    return t;
}

// Builds the page templates once; a module already known by this name ends the call. The ids have
// to agree with the pages' Bindings tables, which find boxes by id alone. An id needs to be unique
// only within its page: 1543 stands on two pages, with another meaning and bit on each.
void EnsurePageTemplates()
{
    if (platform::GetModuleHandle(TemplatesModule))
        return;
    auto module = std::make_unique<platform::ResourceModule>(TemplatesModule);
    module->AddDialog(CExternalPage::TemplateId,
                      PageTemplate("Points", {{1509, "Grade point markers"},
                                              {1508, "Grade point numbers"},
                                              {1510, "Point markers"},
                                              {1511, "Segment lengths of the current piece"},
                                              {1520, "Point names"},
                                              {1512, ""},
                                              {1514, "Internal grade point markers"},
                                              {1513, "Internal grade point numbers"},
                                              {1515, "Internal point markers"},
                                              {1516, "Internal segment lengths"},
                                              {1546, "Internal point names"},
                                              {1517, ""}}));
    module->AddDialog(CInternalPage::TemplateId,
                      PageTemplate("Kinds and names", {{1531, "Kind 0"},
                                                       {1530, "Kind 1"},
                                                       {1533, "Kind 2"},
                                                       {1534, "Kind 3"},
                                                       {1532, "Notches of kind 4"},
                                                       {1544, "Kind 6"},
                                                       {1535, "Kind 8"},
                                                       {1536, "Kind 9"},
                                                       {1552, "Notch names"},
                                                       {1553, "Dart names"},
                                                       {1548, "Internal contour names"},
                                                       {1550, "Button names"},
                                                       {1549, "Circle names"},
                                                       {1551, "Dimension names"}}));
    module->AddDialog(CSpecialPage::TemplateId,
                      PageTemplate("Internal objects", {{1522, "Base lines"},
                                                        {1527, "Notches"},
                                                        {1541, "Notch numbers"},
                                                        {1528, "Axes"},
                                                        {1529, "Darts"},
                                                        {1543, "Darts drawn when cutting"},
                                                        {1524, "Circles"},
                                                        {1525, "Buttons"},
                                                        {1523, "Internal contours"},
                                                        {1526, "Texts"}}));
    module->AddDialog(CPlotSpecialPage::TemplateId,
                      PageTemplate("Labels", {{1538, "Piece name"},
                                              {1539, "Annotation"},
                                              {1540, "Piece code"},
                                              {1542, "Size name"},
                                              {1537, "Style name"},
                                              {1545, "Texts at true size"},
                                              {138, "Linked pieces"},
                                              {1519, "Dimensions"},
                                              {1518, "Grade rule names"},
                                              {1543, "No size list beside pieces"},
                                              {1521, ""}}));
    platform::AddToResourceChain(platform::RegisterResourceModule(std::move(module)));
}

bool Checked(const platform::Window& page, int id)
{
    return page.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

}  // namespace

// The mask drops 0x20 even when the profile holds it, so that bit never comes back from a stored
// setting. The default 0x3187005F has it clear already.
void LoadShowModeWords()
{
    CDesignContext& d = Design();
    d.ShowModePiece = ReadWord(PieceKey, DefaultShowModePiece) & ~ShowModeNoBaseMarkers;
    d.ShowModeInternal = ReadWord(InternalKey, DefaultShowModeInternal);
}

void WriteShowModeWords()
{
    WriteWord(PieceKey, Design().ShowModePiece);
    WriteWord(InternalKey, Design().ShowModeInternal);
}

// Flips one bit, so a second call restores the first state. The pieces are recalculated before the
// board is invalidated, so that the repaint finds them up to date.
void ToggleLinkedPiecesShown()
{
    Design().ShowModePiece ^= ShowModeLinkedPieces;
    WriteWord(PieceKey, Design().ShowModePiece);
    if (Design().PieceArray)
        Design().PieceArray->RecalcAll(1);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
}

// ---- pages ----------------------------------------------------------------------------

CDisplayPage::CDisplayPage(int templateId, std::string caption, uint32_t* pieceWord, uint32_t* internalWord)
    : platform::PropertyPage(templateId, std::move(caption)), m_piece(pieceWord), m_internal(internalWord)
{}

// A page made without a word shows the boxes of that word unchecked. ApplyEnabling comes last
// because it reads the checks set here.
bool CDisplayPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    int count = 0;
    const Binding* bindings = Bindings(count);
    for (int i = 0; i < count; ++i) {
        const uint32_t* word = bindings[i].internalWord ? m_internal : m_piece;
        const bool set = word && (*word & bindings[i].bit);
        CheckDlgButton(bindings[i].control, set ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    }
    ApplyEnabling();
    return true;
}

// Touches just the bits named in the page's table, apart from what AfterStore does. The tables
// share no bit between pages, so the order in which pages store makes no difference. A greyed box
// still counts by its check; AfterStore follows the loop so that it can overrule the boxes.
void CDisplayPage::OnOK()
{
    platform::PropertyPage::OnOK();
    if (Design().PieceArray)
        Design().PieceArray->RecalcAll(0);
    int count = 0;
    const Binding* bindings = Bindings(count);
    for (int i = 0; i < count; ++i) {
        uint32_t* word = bindings[i].internalWord ? m_internal : m_piece;
        // A page built with the default null pointers has nowhere to store this box.
        if (!word)
            continue;
        if (Checked(*this, bindings[i].control))
            *word |= bindings[i].bit;
        else
            *word &= ~bindings[i].bit;
    }
    AfterStore();
}

void CDisplayPage::EnableControl(int id, bool enable)
{
    if (platform::Window* control = GetDlgItem(id))
        control->EnableWindow(enable);
}

CExternalPage::CExternalPage(uint32_t* pieceWord, uint32_t* internalWord)
    : CDisplayPage(TemplateId, "Points", pieceWord, internalWord)
{}

// Boxes 1520 and 1546 go to the internal word, the others to the piece word. With the default
// words, 1509 and 1514 come up checked, while their number boxes 1508 and 1513 are clear but
// enabled.
const CDisplayPage::Binding* CExternalPage::Bindings(int& count) const
{
    static const Binding bindings[] = {
        {1508, false, 0x400000},   {1509, false, 0x1000000},  {1510, false, 0x800000},
        {1511, false, 0x2000000},  {1513, false, 0x8000000},  {1514, false, 0x20000000},
        {1515, false, 0x10000000}, {1516, false, 0x40000000}, {1520, true, 0x100000},
        {1546, true, 0x200000},
    };
    count = static_cast<int>(std::size(bindings));
    return bindings;
}

// Runs when the page opens and again after each click on 1509 or 1514. Boxes 1512 and 1517 are
// hidden because no bit is bound to them.
void CExternalPage::ApplyEnabling()
{
    for (int hidden : {1512, 1517})
        if (platform::Window* control = GetDlgItem(hidden))
            control->ShowWindow(platform::SW_HIDE);
    // Numbers show only with the markers they belong to; the boxes keep their state.
    EnableControl(1508, Checked(*this, 1509));
    EnableControl(1513, Checked(*this, 1514));
}

bool CExternalPage::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED && (id == 1509 || id == 1514)) {
        ApplyEnabling();
        return true;
    }
    return CDisplayPage::OnCommand(id, code);
}

CInternalPage::CInternalPage(uint32_t* pieceWord, uint32_t* internalWord)
    : CDisplayPage(TemplateId, "Kinds and names", pieceWord, internalWord)
{}

const CDisplayPage::Binding* CInternalPage::Bindings(int& count) const
{
    static const Binding bindings[] = {
        {1530, true, 0x1000},    {1531, true, 0x2000},    {1532, true, 0x4000},    {1533, true, 0x8000},
        {1534, true, 0x10000},   {1535, true, 0x20000},   {1536, true, 0x40000},   {1544, true, 0x80000},
        {1552, true, 0x400000},  {1553, true, 0x800000},  {1548, true, 0x1000000}, {1550, true, 0x2000000},
        {1549, true, 0x4000000}, {1551, true, 0x8000000},
    };
    count = static_cast<int>(std::size(bindings));
    return bindings;
}

CSpecialPage::CSpecialPage(uint32_t* pieceWord, uint32_t* internalWord)
    : CDisplayPage(TemplateId, "Internal objects", pieceWord, internalWord)
{}

const CDisplayPage::Binding* CSpecialPage::Bindings(int& count) const
{
    static const Binding bindings[] = {
        {1522, true, 0x1},         {Notches, true, 0x2},     {Axes, true, 0x4},  {Darts, true, 0x8},
        {1524, true, 0x10},        {1525, true, 0x20},       {1523, true, 0x40}, {1526, true, 0x80},
        {NotchDigit, true, 0x100}, {DrawDarts, true, 0x200},
    };
    count = static_cast<int>(std::size(bindings));
    return bindings;
}

// Sets the greying from the checks without altering a check, so opening the page never changes a
// stored choice; only a click in OnCommand checks a dependent box.
void CSpecialPage::ApplyEnabling()
{
    EnableControl(NotchDigit, Checked(*this, Notches));
    EnableControl(DrawDarts, Checked(*this, Axes) || Checked(*this, Darts));
}

// Switching a master box on also checks the box that depends on it; switching it off only greys
// that box. With axes and darts both clear, a click on darts enables and checks 1543. A later
// click on axes finds darts checked and returns at once, so whatever the user has since chosen in
// 1543 stays.
bool CSpecialPage::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CDisplayPage::OnCommand(id, code);
    if (id == Notches) {
        const bool on = Checked(*this, Notches);
        EnableControl(NotchDigit, on);
        if (on)
            CheckDlgButton(NotchDigit, platform::BST_CHECKED);
        return true;
    }
    if (id == Axes || id == Darts) {
        // The other box decides while it is checked.
        if (Checked(*this, id == Axes ? Darts : Axes))
            return true;
        const bool on = Checked(*this, id);
        EnableControl(DrawDarts, on);
        if (on)
            CheckDlgButton(DrawDarts, platform::BST_CHECKED);
        return true;
    }
    return CDisplayPage::OnCommand(id, code);
}

// A greyed 1543 can still be checked, and the loop in OnOK then sets 0x200; here it is taken out
// again. With axes alone checked, the bit stays as the box says.
void CSpecialPage::AfterStore()
{
    // Darts drawn with the draw tool only while axes or darts are shown at all.
    if (uint32_t* word = InternalWord(); word && !Checked(*this, Axes) && !Checked(*this, Darts))
        *word &= ~0x200u;
}

CPlotSpecialPage::CPlotSpecialPage(uint32_t* pieceWord, uint32_t* internalWord)
    : CDisplayPage(TemplateId, "Labels", pieceWord, internalWord)
{}

// Box 1543 here sets 0x10000000 of the internal word and has nothing to do with the 1543 of the
// special page, which sets 0x200.
const CDisplayPage::Binding* CPlotSpecialPage::Bindings(int& count) const
{
    static const Binding bindings[] = {
        {1538, false, 0x1},     {1539, false, 0x2},       {1540, false, 0x4},    {1542, false, 0x8},
        {1537, false, 0x10},    {1545, false, 0x40},      {138, false, 0x10000}, {1519, false, 0x20000},
        {1518, false, 0x40000}, {1543, true, 0x10000000},
    };
    count = static_cast<int>(std::size(bindings));
    return bindings;
}

bool CPlotSpecialPage::OnInitDialog()
{
    CDisplayPage::OnInitDialog();
    if (platform::Window* control = GetDlgItem(1521))
        control->ShowWindow(platform::SW_HIDE);
    return true;
}

// No box of the sheet is bound to 0x20, so the loop in OnOK can't clear it; storing this page
// does.
void CPlotSpecialPage::AfterStore()
{
    if (uint32_t* word = PieceWord())
        *word &= ~ShowModeNoBaseMarkers;
}

// ---- the sheet ------------------------------------------------------------------------

CDisplayPieceSheet::CDisplayPieceSheet(int captionId, platform::Window* parent, int firstPage)
    : CDisplayPieceSheet(LoadResText(captionId, "Display").c_str(), parent, firstPage)
{}

// The pages point straight at the design's words, which must therefore outlive the sheet. As
// members, the pages themselves live as long as the sheet that lists them.
CDisplayPieceSheet::CDisplayPieceSheet(const char* caption, platform::Window* parent, int firstPage)
    : platform::PropertySheet(caption, parent, firstPage),
      m_external(&Design().ShowModePiece, &Design().ShowModeInternal),
      m_internal(&Design().ShowModePiece, &Design().ShowModeInternal),
      m_special(&Design().ShowModePiece, &Design().ShowModeInternal),
      m_plot(&Design().ShowModePiece, &Design().ShowModeInternal)
{
    AddPages();
}

void CDisplayPieceSheet::AddPages()
{
    AddPage(&m_external);
    AddPage(&m_internal);
    AddPage(&m_special);
    AddPage(&m_plot);
}

// The templates have to be registered first, since the pages name theirs only by id.
int CDisplayPieceSheet::DoModal()
{
    EnsurePageTemplates();
    return platform::PropertySheet::DoModal();
}

bool CDisplayPieceSheet::OnInitDialog()
{
    const bool result = platform::PropertySheet::OnInitDialog();
    if (platform::Window* help = GetDlgItem(9))
        help->ShowWindow(platform::SW_HIDE);
    return result;
}

// The base class handles OK first, and OnOk runs only if that ended the sheet, so an OK that
// leaves the sheet open writes nothing to the profile. Other commands, Cancel among them, never
// reach OnOk from here.
bool CDisplayPieceSheet::OnCommand(int id, int code)
{
    if (id != platform::IDOK)
        return platform::PropertySheet::OnCommand(id, code);
    platform::PropertySheet::OnCommand(id, code);
    if (ModalEnded())
        OnOk();
    return true;
}

// Expects the words to hold the new bits already. The tool's step is cancelled before the pieces
// are recalculated, and the invalidation comes last so that the board is redrawn from the new
// state.
int CDisplayPieceSheet::OnOk()
{
    CancelToolStep();
    WriteShowModeWords();
    if (Design().PieceArray)
        Design().PieceArray->RecalcAll(1);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
    return 1;
}

void RunDisplaySettings(platform::Window* parent)
{
    CDisplayPieceSheet sheet(DisplaySheetCaptionStringId, parent, 0);
    sheet.DoModal();
}
