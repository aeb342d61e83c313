#include "resources/patrona_res/patrona_res.h"

using platform::MenuItem;

namespace {

MenuItem Sep() { return MenuItem{0, "", {}}; }
MenuItem Item(int id, const char* text) { return MenuItem{id, text, {}}; }
MenuItem Popup(const char* text, std::vector<MenuItem> items) { return MenuItem{0, text, std::move(items)}; }

std::vector<MenuItem> MainMenu()
{
    return {
        Popup("&File", {Item(8202, "&New...\tCtrl+N"),
                        Item(8203, "&Open...\tCtrl+O"),
                        Item(779, "Open &first sections..."),
                        Item(8204, "&Save\tCtrl+S"),
                        Item(8205, "Save &As..."),
                        Item(133, "&Merge design..."),
                        Sep(),
                        Item(602, "Stored &versions..."),
                        Item(566, "Design &picture..."),
                        Sep(),
                        Item(8207, "&Import..."),
                        Item(8242, "&Digitize pieces..."),
                        Item(8247, "Digiti&zer..."),
                        Sep(),
                        Item(605, "&Export..."),
                        Item(8208, "Export &current piece..."),
                        Item(8209, "P&rinter setup..."),
                        Item(6034, "Plo&tter setup..."),
                        Item(686, "Design &report"),
                        Item(694, "&Mail design..."),
                        Sep(),
                        Item(57616, "Recent file 1"),
                        Item(57617, "Recent file 2"),
                        Item(57618, "Recent file 3"),
                        Item(57619, "Recent file 4"),
                        Sep(),
                        Item(57665, "E&xit")}),
        Popup("&Edit", {Item(8212, "&Undo\tCtrl+Z"), Item(8249, "&Redo\tCtrl+Y"), Sep(),
                        Item(8213, "Cu&t\tCtrl+X"), Item(8214, "&Copy\tCtrl+C"), Item(8215, "&Paste\tCtrl+V"),
                        Item(8216, "&Delete piece\tDel"), Sep(), Item(8220, "P&roperties ...\tEnter")}),
        Popup("&View",
              {Item(8222, "&Pieces bar"), Item(567, "&Rulers"), Item(8232, "&Grading bar"),
               Item(308, "C&urve bar"), Item(8248, "C&oordinates"), Item(665, "Pieces at &one scale"),
               Item(8693, "Guide &lines"), Sep(), Item(642, "Zoom &in"), Item(641, "Zoom ou&t"),
               Item(255, "&Fit all pieces"), Item(292, "Zoom to rect&angle"), Item(774, "Real si&ze"), Sep(),
               Item(639, "&Customise tool bars...")}),
        Popup("&Pieces",
              {Item(8223, "Piece &properties..."), Item(105, "Place &button at point"),
               Item(735, "&Guide through selected points"), Item(8227, "&Rotate..."), Sep(),
               Item(659, "&Edit dart..."), Item(591, "Dart &legs equal..."), Item(691, "&Rebuild darts...")}),
        Popup("&Tools", {Item(178, "&Select"), Item(184, "&Draft"), Item(194, "&Move point"),
                         Item(196, "&Add point"), Item(190, "Add &notch"), Sep(),
                         Item(137, "S&nap settings..."), Item(690, "&Bubble information...")}),
        Popup("&Help", {Item(57666, "&Help topics\tF1"), Item(57669, "What's &this?"),
                        Item(590, "&Tip of the day..."), Sep(), Item(646, "&Home page"),
                        Item(647, "&Support page"), Sep(), Item(8211, "&About Patrona...")}),
    };
}

// The context menus, addressed by position; a title is the text under which a menu is
// cascaded into another.
std::vector<MenuItem> ContextMenus()
{
    std::vector<MenuItem> menus(17, Popup("", {}));
    menus[0] = Popup("Board", {Item(178, "&Select"), Item(8215, "&Paste")});
    menus[3] = Popup("&Piece\tcontext",
                     {Item(8223, "Piece &properties..."), Item(659, "&Edit dart..."), Sep(),
                      Item(8213, "Cu&t"), Item(8214, "&Copy"), Item(8216, "&Delete piece"), Sep()});
    menus[5] = Popup("Pieces bar", {Item(8223, "Piece &properties..."), Sep(), Item(8213, "Cu&t"),
                                    Item(8214, "&Copy"), Item(8215, "&Paste"), Sep(),
                                    Item(8216, "&Delete piece"), Sep(), Item(665, "Pieces at &one scale")});
    menus[10] =
        Popup("Rule points",
              {Item(281, "&Zero"), Item(282, "&Equal steps"), Item(283, "&Negate"), Sep(), Item(284, "&Copy"),
               Item(285, "&Paste"), Sep(), Item(286, "&Insert rows..."), Item(287, "&Delete rows"), Sep(),
               Item(297, "Copy row to &grading"), Item(298, "Paste grading to &row"),
               Item(399, "New rule from &points..."), Item(295, "&Apply rule to selection")});
    menus[12] = Popup("&Grading",
                      {Item(8232, "&Grading bar"), Sep(), Item(399, "New rule from &points..."),
                       Item(289, "&Delete rule"), Item(617, "&Rename rule..."), Sep(),
                       Item(599, "Sort by &name"), Item(600, "Sort by &x step"), Item(601, "Sort by &y step"),
                       Sep(), Item(759, "Allow &docking"), Item(760, "&Hide rule library")});
    menus[13] = Popup("Curve bar", {Item(400, "Allow &docking"), Item(401, "&Hide")});
    menus[16] = Popup("Piece list", {Item(770, "Sort &ascending"), Item(771, "Sort &descending"), Sep(),
                                     Item(772, "Give &all this value")});
    return menus;
}

}  // namespace

void AddPatronaShellMenus(platform::ResourceModule& m)
{
    m.AddMenu(492, MainMenu());
    m.AddMenu(280, ContextMenus());
}
