/*
 * Takes a set of style files picked in the style database into the marker as one new style. The
 * database library is loaded at run time and kept in a static module, so that the entry found in
 * it stays callable until the document state is reset. The import fills the row just behind the
 * counted styles, lets the user order it, and raises the count last. Until then an early return
 * leaves the row outside the table.
 */
#include "laymor/dialogs/SizeSets.h"

#include <vector>

#include "datrix/GenString.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/StyleLoader.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr int kTooManyStyles = 10013;
constexpr int kDatabaseMissing = 61480;

// The library stays loaded while its entry may be called.
platform::Module& DatabaseModule()
{
    static platform::Module module;
    return module;
}
// Unloading the library ends the life of any entry pointer handed out earlier, so the entry has to
// be bound again after a reset.
void ResetBinding()
{
    StyleDatabase() = StyleDatabaseBinding{};
    DatabaseModule().Free();
}
VELMORA_STATE_RESET(Document, ResetBinding);

}  // namespace

StyleDatabaseBinding& StyleDatabase()
{
    static StyleDatabaseBinding binding;
    return binding;
}

// Loads the library afresh on each call, from the set path or else from the program folder.
GetMultiDimSetFunction BindGetMultiDimSet()
{
    const std::string path = StyleDatabase().library.empty() ? platform::ProgramDirectory() + "/libFitora.so"
                                                             : StyleDatabase().library;
    platform::Module module(path);
    if (!module.IsLoaded())
        return nullptr;
    auto entry = module.Function<GetMultiDimSetFunction>("GetMultiDimSet");
    // The local module would end with this function. Moving it into the static one keeps the
    // library loaded for as long as the returned entry may be used.
    if (entry != nullptr)
        DatabaseModule() = std::move(module);
    return entry;
}

int ImportStyleFromDatabase(platform::Window* parent, int seamMode)
{
    MarkerState& m = Marker();
    const std::string caption = platform::ResText(10051);
    // The set is read into the row after the last style, which must be one of the table's.
    if (m.Styles.count >= kMaxStyles - 1) {
        platform::MessageBox(parent, platform::ResText(kTooManyStyles), caption,
                             platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    const GetMultiDimSetFunction select = BindGetMultiDimSet();
    if (select == nullptr) {
        platform::MessageBox(parent, platform::ResText(kDatabaseMissing), caption,
                             platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    CGenStrArray list;
    // A false result, such as a cancelled selection, ends the import without a message.
    if (!select(&list, parent))
        return 0;
    std::vector<std::string> files;
    // Null strings are passed over, as building a std::string from a null pointer is undefined.
    for (int i = 0; i < list.GetSize(); ++i)
        if (const CGenString* s = list.GetString(i); s != nullptr && static_cast<const char*>(*s) != nullptr)
            files.emplace_back(static_cast<const char*>(*s));
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    StyleLoader loader(files, seamMode);
    const int loaded = loader.LoadStyle();
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    // The loader leaves the count alone, so the new style is found at index count. One without
    // sizes is dropped by not counting it.
    if (!loaded || m.Styles.styles[static_cast<std::size_t>(m.Styles.count)].sizeCount < 1)
        return 0;
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m.Styles.count)];
    // Bounded by the array as well as by sizeCount. The quantities are set before the order dialog
    // opens, so it starts from one unrotated bundle per size.
    for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z) {
        style.sizes[z].bundles = 1;
        style.sizes[z].rotatedBundles = 0;
    }
    RecomputeMaxPieceExtents();
    if (!RunNewStyleOrder(parent))
        return 0;
    // The row becomes part of the table only here, after the order was confirmed, and the extents
    // are then worked out with it counted.
    ++m.Styles.count;
    RecomputeMaxPieceExtents();
    return 1;
}

}  // namespace laymor
