/*
 * Keeps the process-wide registry of resource modules and answers look-ups by walking them in a
 * fixed order until one holds the resource. Adding and finding pass a key through the same
 * normalising step, so the two sides must change together. The registry owns the modules; the
 * current module, the program's module and the chain are borrowed pointers. Dialogs, menus and
 * pictures are handed out as pointers into a module's own maps, while LoadResString copies its
 * text.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Module names match without case and without a ".dll" ending.
std::string ModuleKey(std::string_view name)
{
    std::string key = Upper(name);
    // The length test keeps size() - 4 from wrapping on short names. "Utility_Res.dll" and
    // "utility_res" both end as "UTILITY_RES".
    if (key.size() >= 4 && key.compare(key.size() - 4, 4, ".DLL") == 0)
        key.resize(key.size() - 4);
    return key;
}

struct Registry {
    // Held through unique_ptr so that a module's address, which is its handle, stays put when the
    // vector grows.
    std::vector<std::unique_ptr<ResourceModule>> modules;
    ResModule app = nullptr;
    ResModule current = nullptr;
    std::vector<ResModule> chain;
};

Registry& Reg()
{
    static Registry r;
    return r;
}

// The modules a look-up searches, in order, each once.
std::vector<ResModule> SearchOrder()
{
    Registry& r = Reg();
    std::vector<ResModule> order;
    auto add = [&](ResModule m) {
        if (m && std::find(order.begin(), order.end(), m) == order.end())
            order.push_back(m);
    };
    // With current A, program module B and chain A, C the order is A, B, C. A null current module
    // puts the program's module first.
    add(r.current ? r.current : r.app);
    add(r.app);
    for (ResModule m : r.chain)
        add(m);
    return order;
}

template <class T, class F>
const T* FindFirst(F find)
{
    // The order is rebuilt at every look-up, so a change of the current module takes effect at
    // once. The result points into the module that holds it and lasts as long as that entry.
    for (ResModule m : SearchOrder())
        if (const T* found = find(m))
            return found;
    return nullptr;
}

}  // namespace

// Numbers and names live apart, as in a resource file: a number becomes "#n",
// a name is kept upper-cased. A name written "#n" means the number n, which is
// how the framework itself reads such names.
std::string ResourceModule::Norm(const ResourceKey& k)
{
    if (const int* id = std::get_if<int>(&k))
        return "#" + std::to_string(*id);
    const std::string& name = std::get<std::string>(k);
    if (name.size() > 1 && name[0] == '#') {
        bool digits = std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Up to nine digits after the '#' fit an int, so "#042" and the number 42 both give "#42".
        // A longer run of digits stays a name.
        if (digits && name.size() <= 10)
            return "#" + std::to_string(std::stoll(name.substr(1)));
    }
    // A leading '\x01' keeps a name such as "#abc" apart from every number.
    return "\x01" + Upper(name);
}

// Adding under a key already present replaces the entry without noting a conflict, unlike
// AddString.
void ResourceModule::AddDialog(ResourceKey key, DialogTemplate t) { m_dialogs[Norm(key)] = std::move(t); }
void ResourceModule::AddMenu(ResourceKey key, std::vector<MenuItem> items)
{
    m_menus[Norm(key)] = std::move(items);
}
void ResourceModule::AddAccelerators(ResourceKey key, std::vector<AcceleratorKey> keys)
{
    m_accelerators[Norm(key)] = std::move(keys);
}
void ResourceModule::AddBitmap(ResourceKey key, Bitmap b) { m_bitmaps[Norm(key)] = std::move(b); }
void ResourceModule::AddIcon(ResourceKey key, Bitmap b) { m_icons[Norm(key)] = std::move(b); }
void ResourceModule::AddSvgPicture(ResourceKey key, std::string svg)
{
    m_svgPictures[Norm(key)] = std::move(svg);
}

namespace {

// A separator has neither id, text nor items; an item without id but with a text is a
// pop-up, empty or not.
bool IsSeparator(const MenuItem& m) { return m.id == 0 && m.popup.empty() && m.text.empty(); }

}  // namespace

int RemoveSurplusSeparators(std::vector<MenuItem>& menu)
{
    // A separator stays only after something that stayed; a command stays, a pop-up while
    // items remain in it.
    bool nothingSince = true;
    // Separator, Open, separator, separator, Exit, separator becomes Open, separator, Exit, and 3
    // is returned. After an erase the next item sits at the same index, so i stays.
    for (size_t i = 0; i < menu.size();) {
        bool stays;
        if (IsSeparator(menu[i])) {
            stays = !nothingSince;
            nothingSince = true;
        } else {
            // An item with an id stays without its popup being looked into. A dropped pop-up
            // leaves nothingSince as it was, so the separators on both sides of it shrink to one.
            stays = menu[i].id != 0 || RemoveSurplusSeparators(menu[i].popup) > 0;
            if (stays)
                nothingSince = false;
        }
        if (stays)
            ++i;
        else
            menu.erase(menu.begin() + long(i));
    }
    if (!menu.empty() && IsSeparator(menu.back()))
        menu.pop_back();
    return int(menu.size());
}

namespace {
template <class M>
const typename M::mapped_type* Lookup(const M& map, const typename M::key_type& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

const std::string* ResourceModule::FindString(int id) const { return Lookup(m_strings, id); }
const DialogTemplate* ResourceModule::FindDialog(const ResourceKey& key) const
{
    return Lookup(m_dialogs, Norm(key));
}
const std::vector<MenuItem>* ResourceModule::FindMenu(const ResourceKey& key) const
{
    return Lookup(m_menus, Norm(key));
}
const std::vector<AcceleratorKey>* ResourceModule::FindAccelerators(const ResourceKey& key) const
{
    return Lookup(m_accelerators, Norm(key));
}
const Bitmap* ResourceModule::FindBitmap(const ResourceKey& key) const
{
    return Lookup(m_bitmaps, Norm(key));
}
const Bitmap* ResourceModule::FindIcon(const ResourceKey& key) const { return Lookup(m_icons, Norm(key)); }
const std::string* ResourceModule::FindSvgPicture(const ResourceKey& key) const
{
    return Lookup(m_svgPictures, Norm(key));
}

ResModule RegisterResourceModule(std::unique_ptr<ResourceModule> module)
{
    if (!module)
        return nullptr;
    // When the name is taken, the module passed in is destroyed with its contents, so callers must
    // go on with the returned handle.
    if (ResModule existing = GetModuleHandle(module->Name()))
        return existing;
    Reg().modules.push_back(std::move(module));
    return Reg().modules.back().get();
}

ResModule LoadResourceModule(const std::string& name, void (*fill)(ResourceModule& m))
{
    if (ResModule m = GetModuleHandle(name))
        return m;
    auto m = std::make_unique<ResourceModule>(name);
    // Runs before the registration: a look-up made inside fill does not find the new module, and
    // if fill throws, the module is not registered.
    fill(*m);
    return RegisterResourceModule(std::move(m));
}

ResModule GetModuleHandle(std::string_view name)
{
    std::string key = ModuleKey(name);
    for (const auto& m : Reg().modules)
        if (ModuleKey(m->Name()) == key)
            return m.get();
    return nullptr;
}

void SetAppResourceModule(ResModule m) { Reg().app = m; }
ResModule AppResourceModule() { return Reg().app; }
ResModule CurrentResourceModule() { return Reg().current; }
void SetCurrentResourceModule(ResModule m) { Reg().current = m; }

void AddToResourceChain(ResModule m)
{
    auto& chain = Reg().chain;
    if (m && std::find(chain.begin(), chain.end(), m) == chain.end())
        chain.push_back(m);
}

// nullopt tells a missing id from a text that is present but empty; ResText gives an empty string
// for both.
std::optional<std::string> LoadResString(int id)
{
    if (const std::string* s = FindFirst<std::string>([&](ResModule m) { return m->FindString(id); }))
        return *s;
    return std::nullopt;
}

std::string ResText(int id) { return LoadResString(id).value_or(std::string()); }

const DialogTemplate* FindDialogTemplate(const ResourceKey& key)
{
    return FindFirst<DialogTemplate>([&](ResModule m) { return m->FindDialog(key); });
}
const std::vector<MenuItem>* FindMenuResource(const ResourceKey& key)
{
    return FindFirst<std::vector<MenuItem>>([&](ResModule m) { return m->FindMenu(key); });
}
const Bitmap* FindBitmapResource(const ResourceKey& key)
{
    return FindFirst<Bitmap>([&](ResModule m) { return m->FindBitmap(key); });
}
const Bitmap* FindIconResource(const ResourceKey& key)
{
    return FindFirst<Bitmap>([&](ResModule m) { return m->FindIcon(key); });
}

const std::string* FindSvgPictureResource(const ResourceKey& key)
{
    return FindFirst<std::string>([&](ResModule m) { return m->FindSvgPicture(key); });
}

std::optional<std::string> LoadResString(ResModule m, int id)
{
    // The current module and the chain play no part here; with no program module set either, the
    // result is nullopt.
    if (!m)
        m = Reg().app;
    if (!m)
        return std::nullopt;
    if (const std::string* s = m->FindString(id))
        return *s;
    return std::nullopt;
}

void ResetResourcesForTests()
{
    Registry& r = Reg();
    // The borrowed pointers go before the modules they point to. Handles kept elsewhere, such as
    // the one a live ResourceScope restores, are invalid afterwards.
    r.current = nullptr;
    r.app = nullptr;
    r.chain.clear();
    r.modules.clear();
}

}  // namespace platform
