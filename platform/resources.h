// Resource modules: the string tables, dialog templates, menus and pictures that
// the original kept in resource libraries (utility_res, patrona_res, ...).
//
// A module is a table compiled into the library that owns it and registered by
// name. As in the original framework there is one process-wide "current" module,
// and a chain of further modules searched when a resource is not in the current one.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace platform {

enum class ControlKind {
    Static,  // text label
    Edit,
    Button,     // push button
    DefButton,  // default push button
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,  // drop-down list with an edit field
    DropList,  // drop-down list without edit field
    ListBox,
    Frame,   // an empty frame a dialog draws into (previews, pictures)
    Grid,    // a table of cells
    Canvas,  // a child window that paints itself through a DC
    Tabs,    // a row of tabs: its items are the labels (an item's data: the number of its
             // picture), its selection the tab in front; a click tells LBN_SELCHANGE
};

// Style bits of a control in a template.
enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kStyleHidden = 1u << 0,
    kStyleDisabled = 1u << 1,
    kStyleOwnerDraw = 1u << 2,
    kStyleRightAlign = 1u << 3,
    kStyleMultiline = 1u << 4,
    kStylePassword = 1u << 5,
    kStyleReadOnly = 1u << 6,
    kStyleSort = 1u << 7,
    kStyleNumber = 1u << 8,
    kStyleGroup = 1u << 9,         // first control of a radio group
    kStyleBitmap = 1u << 10,       // button shows a picture
    kStyleMultiSelect = 1u << 11,  // list box or grid: several rows selected at once, read only
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    Rect rect;  // pixels, in the dialog's client area
    uint32_t style = kStyleNone;
    std::string tip{};  // shown while the pointer rests on the control; empty: none
};

struct DialogTemplate {
    std::string caption;
    Rect rect;  // pixels; left/top are the default position
    std::vector<ControlTemplate> controls;
    bool child = false;  // a child template (appended to a common dialog)
    // The title bar offers maximise and restore (the window's size then follows the screen).
    bool maximizable = false;
};

struct MenuItem {
    int id = 0;                   // 0 for a separator or a popup
    std::string text;             // "&Open...\tCtrl+O"
    std::vector<MenuItem> popup;  // items of a popup
    bool disabled = false;        // shown greyed (context menus prepared by their caller)
    bool checked = false;         // shown with a check mark (a dialog's menu bar)
};

// Menu items as the resource tables write them: a separator, a command, a pop-up.
namespace menu {
inline MenuItem Sep() { return MenuItem{0, "", {}}; }
inline MenuItem Item(int id, std::string text) { return MenuItem{id, std::move(text), {}}; }
inline MenuItem Popup(std::string text, std::vector<MenuItem> items)
{
    return MenuItem{0, std::move(text), std::move(items)};
}
}  // namespace menu
// Removes leading, doubled and trailing separators and empty pop-ups (at every level); the
// number of items left.
int RemoveSurplusSeparators(std::vector<MenuItem>& menu);

// One key of an accelerator table: the key written as menu texts write it ("Ctrl+Alt+X",
// "Shift+Del", "PgUp") and the command it sends.
struct AcceleratorKey {
    std::string keys;
    int id = 0;
};

// A picture in memory: 32-bit pixels 0xAARRGGBB, rows top to bottom.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int dpmX = 0, dpmY = 0;  // resolution in pixels per metre, 0 when unknown
    bool IsNull() const { return width <= 0 || height <= 0; }
};

// The key of a resource: a number or a name, as the original addressed them.
using ResourceKey = std::variant<int, std::string>;

// A row of a string table: a text under its id.
struct StringRow {
    int id = 0;
    const char* text = "";
};

class ResourceModule {
public:
    explicit ResourceModule(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

    // A second text for an id already there replaces it and is noted as a conflict.
    void AddString(int id, std::string text)
    {
        auto [at, added] = m_strings.try_emplace(id, text);
        if (!added && at->second != text) {
            m_conflicts.push_back(id);
            at->second = std::move(text);
        }
    }
    // A string table, row by row as AddString takes them.
    void AddStrings(std::span<const StringRow> rows)
    {
        for (const StringRow& row : rows)
            AddString(row.id, row.text);
    }
    void AddStrings(std::initializer_list<StringRow> rows)
    {
        AddStrings(std::span(rows.begin(), rows.size()));
    }
    // The string ids given two different texts (two tables claiming one id).
    const std::vector<int>& ConflictingStrings() const { return m_conflicts; }
    void AddDialog(ResourceKey key, DialogTemplate t);
    void AddMenu(ResourceKey key, std::vector<MenuItem> items);
    void AddAccelerators(ResourceKey key, std::vector<AcceleratorKey> keys);
    void AddBitmap(ResourceKey key, Bitmap b);
    void AddIcon(ResourceKey key, Bitmap b);
    // A picture drawn as SVG (the tool bars' buttons), kept as its document's text.
    void AddSvgPicture(ResourceKey key, std::string svg);

    const std::string* FindString(int id) const;
    const DialogTemplate* FindDialog(const ResourceKey& key) const;
    const std::vector<MenuItem>* FindMenu(const ResourceKey& key) const;
    const std::vector<AcceleratorKey>* FindAccelerators(const ResourceKey& key) const;
    const Bitmap* FindBitmap(const ResourceKey& key) const;
    const Bitmap* FindIcon(const ResourceKey& key) const;
    const std::string* FindSvgPicture(const ResourceKey& key) const;
    // Every dialog template of the module, by its normalised key.
    const std::map<std::string, DialogTemplate>& Dialogs() const { return m_dialogs; }

private:
    static std::string Norm(const ResourceKey& k);
    std::string m_name;
    std::map<int, std::string> m_strings;
    std::vector<int> m_conflicts;
    std::map<std::string, DialogTemplate> m_dialogs;
    std::map<std::string, std::vector<MenuItem>> m_menus;
    std::map<std::string, std::vector<AcceleratorKey>> m_accelerators;
    std::map<std::string, Bitmap> m_bitmaps;
    std::map<std::string, Bitmap> m_icons;
    std::map<std::string, std::string> m_svgPictures;
};

// The handle by which the suite passes modules around (HINSTANCE of the original).
using ResModule = const ResourceModule*;

// Registers a module under its name; the registry owns it. Registering a name
// again returns the module already there. Names match without case and without a
// ".dll" ending, so "utility_res.dll" and "utility_res" are one module.
ResModule RegisterResourceModule(std::unique_ptr<ResourceModule> module);
// The registered module of that name, or null (GetModuleHandle).
ResModule GetModuleHandle(std::string_view name);
// The module of that name, made and filled by `fill` and registered on first use.
ResModule LoadResourceModule(const std::string& name, void (*fill)(ResourceModule& m));

// The program's own module: what a null module stands for.
void SetAppResourceModule(ResModule m);
ResModule AppResourceModule();

// The current resource module (AfxGetResourceHandle / AfxSetResourceHandle). A
// null module means the program's own module.
ResModule CurrentResourceModule();
void SetCurrentResourceModule(ResModule m);

// Adds a module to the chain searched after the current one (a library joining
// the application, as the framework's extension modules did). Adding twice is harmless.
void AddToResourceChain(ResModule m);

// Makes a module current for a scope and restores the previous one after.
class ResourceScope {
public:
    explicit ResourceScope(ResModule m) : m_prev(CurrentResourceModule()) { SetCurrentResourceModule(m); }
    ~ResourceScope() { SetCurrentResourceModule(m_prev); }
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

private:
    ResModule m_prev;
};

// Look-ups that search the current module, then the program's module, then the chain.
std::optional<std::string> LoadResString(int id);
// The same text, or an empty one where no module holds it.
std::string ResText(int id);
const DialogTemplate* FindDialogTemplate(const ResourceKey& key);
const std::vector<MenuItem>* FindMenuResource(const ResourceKey& key);
const Bitmap* FindBitmapResource(const ResourceKey& key);
const Bitmap* FindIconResource(const ResourceKey& key);
// The SVG text of a picture, or null.
const std::string* FindSvgPictureResource(const ResourceKey& key);

// Look-ups in one module only (null: the program's module).
std::optional<std::string> LoadResString(ResModule m, int id);

// Forgets every registration and resets the current module and chain (tests).
void ResetResourcesForTests();

}  // namespace platform
