/*
 * Fills the tree from the database's levels and turns the selected items into pane contents,
 * written styles and database changes. LoadTree reads the levels at once, and each item gets its
 * own copy of its level with the record's id, owned by m_data at the item's number. A selection
 * change copies the ids of the item and its ancestors into m_selection, and the views are
 * refreshed from there, so UpdateSelection has to come first. New items hang under m_current,
 * which must name the right parent before an insertion. m_busy silences the selection handlers
 * while the code itself moves the selection.
 */
#include "fitora/manager/DBTreeCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datrix/GenString.h"
#include "fitora/database/DBDatabase.h"
#include "fitora/database/NetShare.h"
#include "fitora/entry/QRServerApp.h"
#include "fitora/manager/ManagerViews.h"
#include "fitora/manager/StyleOutput.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "resources/fitora_res/fitora_res.h"

namespace {

constexpr int kMaxItemsPerLevel = 1000;

const char* const kNotShared =
    "The path to this file is not shared,\nOther users will not be able to use this file,\ncotinue saving?";

// "/styles/a.cus" gives "/styles"; a bare file name gives an empty folder. Both kinds of slash
// count as separators.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int Ask(const std::string& text, unsigned type)
{
    return platform::ShowMessage(text, QRServerApp().GetAppName(), type);
}

// The network form of a chosen path, or after the question the path itself; empty when
// the user declined.
std::string SharedPath(const std::string& path)
{
    CNetShare share;
    share.Init();
    std::string stored = share.GetNetworkPath(path);
    if (stored.empty()) {
        if (Ask(kNotShared, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
            return {};
        stored = path;
    }
    return stored;
}

}  // namespace

CDBTreeCtrl::CDBTreeCtrl() = default;

CDBTreeCtrl::~CDBTreeCtrl() { m_data.clear(); }

std::string CDBTreeCtrl::ValueLabel(const std::string& name, double value)
{
    // Two decimals, with the point also below 1 (0.75, not 75).
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100.0) / 100.0);
    std::string shown = text;
    // A small negative such as -0.001 rounds to negative zero, which prints with a sign.
    if (shown == "-0.00")
        shown = "0.00";
    // ItemDimensionName takes the name back out of this label, so the " = " between the parts must
    // stay in step with it.
    return name + " = " + shown;
}

int CDBTreeCtrl::AttachDatabase(CDBDatabase* database)
{
    // The database is borrowed and can be set once; a second call gives 0 and keeps the first.
    if (m_database)
        return 0;
    m_database = database;
    return 1;
}

void CDBTreeCtrl::BindViews(CGridView* grid, CImageView* image, CModuleView* style)
{
    // The style pane's drawing switches are kept as it goes (nothing reads them back).
    if (m_styleView && !style)
        platform::WriteProfileInt(QRServerApp().SettingsFile(), "QRDB", "TAILORA_DRAW_BITS",
                                  static_cast<int>(m_styleView->World().GetDrawBits()));
    m_gridView = grid;
    m_imageView = image;
    m_styleView = style;
    if (m_gridView)
        m_gridView->SetTree(this);
    // The pane is given this object's own document, so it has to be unbound or gone before the
    // tree is.
    if (m_styleView)
        m_styleView->SetDocument(&m_document);
}

int CDBTreeCtrl::LoadTree(const std::string& rootLevel)
{
    // Remembered because expanding items makes other levels current, and AddFile has to select the
    // root's level again.
    m_rootLevel = rootLevel;
    if (!m_database || !m_database->SelectLevel(rootLevel))
        return 0;
    return FillTree();
}

int CDBTreeCtrl::FillTree()
{
    DeleteAllItems();
    const Item root = InsertItem(m_rootLevel, kNone, false);
    // The item keeps a copy, since the database's current level changes while the tree is
    // expanded. The id -1 marks an item without a record.
    auto data = std::make_unique<CDBTable>(*m_database->GetCurrentLevel());
    data->SetRecordId(-1);
    KeepData(root, std::move(data));
    m_current = root;
    platform::db::Statement records;
    // If the records do not open, the root stays in the tree alone and 0 is returned.
    if (!m_database->OpenLevelRecordset(records, nullptr))
        return 0;
    AddRecordItems(records, 1);
    // Every level is read at once: the clients' styles, the persons and their values.
    ExpandBelow(root);
    // The expansion moved m_current down the tree; new top items belong under the root again.
    m_current = root;
    return 1;
}

void CDBTreeCtrl::ExpandBelow(Item parent)
{
    // Goes depth first over the children of parent and descends where rows could be read. It ends
    // at items whose level has no child level, such as the values.
    for (Item item = GetChildItem(parent); item != kNone; item = GetNextSiblingItem(item))
        if (ExpandFromDatabase(item))
            ExpandBelow(item);
}

int CDBTreeCtrl::ExpandFromDatabase(Item item)
{
    const CDBTable* level = Data(item);
    if (!level || !level->GetChild())
        return 0;
    // OpenLevelRecordset takes no level and works on the current one, so the item's level is
    // selected first.
    m_database->SelectLevel(level->GetTableName());
    CDBParamArray parameters;
    const std::size_t wanted = level->GetChildQuery().GetParameters().size();
    // Climbs from the item until the child query has as many ids as it has parameters. Each one
    // goes in at the front, so outer ancestors come first: for a person under a style, a query
    // with two parameters gets "fid" and then "xid".
    for (Item walk = item; walk != kNone && parameters.size() < wanted; walk = GetParentItem(walk)) {
        const long id = RecordIdOf(walk);
        // A record not yet stored, such as a person just added, has no id to query with, so
        // nothing is expanded.
        if (id == -1)
            return 0;
        const int kind = KindOf(walk);
        const char* name = kind == CDBDatabase::kClientKind   ? "cid"
                           : kind == CDBDatabase::kFileKind   ? "fid"
                           : kind == CDBDatabase::kPersonKind ? "xid"
                                                              : "did";
        parameters.insert(parameters.begin(), CDBParam{name, id});
    }
    platform::db::Statement records;
    if (!m_database->OpenLevelRecordset(records, &parameters))
        return 0;
    // Set before the rows are added, because InsertRecordItem puts them under m_current and takes
    // their level from it.
    m_current = item;
    AddRecordItems(records, 0);
    return 1;
}

void CDBTreeCtrl::AddRecordItems(platform::db::Statement& records, int topLevel)
{
    const CDBTable* parentLevel = topLevel ? nullptr : Data(m_current);
    // The parent's child level tells what the rows are, and so which columns are read below.
    const int childKind = parentLevel && parentLevel->GetChild() ? parentLevel->GetChild()->GetKind() : 0;
    const auto* rootLevel = dynamic_cast<const CDBTreeLevel*>(m_database->GetCurrentLevel());
    // A level that is no CDBTreeLevel is read with the style table's column names.
    const std::string nameField = rootLevel ? rootLevel->GetNameField() : "FileName";
    const std::string idField = rootLevel ? rootLevel->GetIdField() : "FileId";
    int count = 0;
    platform::db::Statement::Step step;
    while ((step = records.Next()) == platform::db::Statement::Step::Row) {
        // The limit counts the rows of this one call, thus of one parent. Further rows are read
        // but not shown, so that the loop still reaches the end and notices an error there.
        if (++count > kMaxItemsPerLevel)
            continue;
        if (topLevel) {
            // The root's level names its rows and their ids: styles, or clients.
            std::string name;
            long id = -1;
            for (int c = 0; c < records.ColumnCount(); ++c) {
                if (records.ColumnName(c) == nameField)
                    name = records.Text(c);
                else if (records.ColumnName(c) == idField)
                    id = static_cast<long>(records.Int(c));
            }
            InsertRecordItem(name, id, 1);
        } else if (childKind == CDBDatabase::kValueKind) {
            // Values come as name, value and id.
            InsertRecordItem(ValueLabel(records.Text(0), records.Double(1)),
                             static_cast<long>(records.Int(2)), 0);
        } else {
            // Other child rows come as text and id.
            InsertRecordItem(records.Text(0), static_cast<long>(records.Int(1)), 0);
        }
    }
    // Rows inserted before the error stay in the tree.
    if (step == platform::db::Statement::Step::Error)
        platform::ShowMessage(records.Error() + "   (1)", QRServerApp().GetAppName(), platform::MB_OK);
}

CDBTreeCtrl::Item CDBTreeCtrl::InsertRecordItem(const std::string& text, long id, int topLevel)
{
    const CDBTable* parent = topLevel ? nullptr : Data(m_current);
    // A top item takes the database's current level, any other the child level of m_current. Where
    // there is no such level, nothing is inserted and kNone is returned.
    const CDBTable* level = topLevel ? m_database->GetCurrentLevel() : parent ? parent->GetChild() : nullptr;
    if (!level)
        return kNone;
    const Item item = InsertItem(text, m_current, true);
    // Copied for each row, because the record's id is kept in the level object itself.
    auto data = std::make_unique<CDBTable>(*level);
    data->SetRecordId(id);
    KeepData(item, std::move(data));
    return item;
}

void CDBTreeCtrl::KeepData(Item item, std::unique_ptr<CDBTable> data)
{
    // The control holds a plain pointer and m_data the ownership; moving the unique_ptr below does
    // not change the address. The array grows to the item's number, and the gaps stay null.
    SetItemData(item, reinterpret_cast<intptr_t>(data.get()));
    const std::size_t at = static_cast<std::size_t>(item);
    if (m_data.size() <= at)
        m_data.resize(at + 1);
    m_data[at] = std::move(data);
}

CDBTable* CDBTreeCtrl::Data(Item item) const
{
    // Null for no item, for a number beyond the array and for an item already deleted. KindOf
    // turns that into 0 and RecordIdOf into -1.
    const std::size_t at = static_cast<std::size_t>(item);
    return item > 0 && at < m_data.size() ? m_data[at].get() : nullptr;
}

void CDBTreeCtrl::OnDeleteItem(Item item)
{
    // Only the entry is released and the array keeps its length, since the positions are the item
    // numbers.
    if (item > 0 && static_cast<std::size_t>(item) < m_data.size())
        m_data[static_cast<std::size_t>(item)].reset();
}

void CDBTreeCtrl::ClearTree()
{
    DeleteAllItems();
    // The copy is taken before Clear wipes the ids; the refresh then finds -1 everywhere.
    m_selection.Previous() = m_selection;
    m_selection.Clear();
    RefreshViews(1);
}

int CDBTreeCtrl::KindOf(Item item) const
{
    // kNone means the selected item here, so asking for the kind of the root's parent answers for
    // the selection instead of giving 0.
    const CDBTable* data = Data(item == kNone ? GetSelectedItem() : item);
    return data ? data->GetKind() : 0;
}

long CDBTreeCtrl::RecordIdOf(Item item) const
{
    // Unlike in KindOf, kNone is not replaced by the selection and gives -1.
    const CDBTable* data = Data(item);
    return data ? data->GetRecordId() : -1;
}

bool CDBTreeCtrl::IsRoot(Item item) const
{
    const Item i = item == kNone ? GetSelectedItem() : item;
    // The root of a tree that starts with clients is not of the file kind and gives false.
    return i != kNone && i == GetRootItem() && KindOf(i) == CDBDatabase::kFileKind;
}

bool CDBTreeCtrl::IsFileItem(Item item) const
{
    const Item i = item == kNone ? GetSelectedItem() : item;
    // Under the root of styles, or under a client.
    const int parent = KindOf(GetParentItem(i));
    // The root of styles has the file kind as well, so it is ruled out before the parent is looked
    // at.
    return i != kNone && !IsRoot(i) && KindOf(i) == CDBDatabase::kFileKind &&
           (parent == CDBDatabase::kFileKind || parent == CDBDatabase::kClientKind);
}

bool CDBTreeCtrl::IsPerson(Item item) const
{
    const Item i = item == kNone ? GetSelectedItem() : item;
    return i != kNone && KindOf(i) == CDBDatabase::kPersonKind;
}

bool CDBTreeCtrl::IsDimensionValue(Item item) const
{
    const Item i = item == kNone ? GetSelectedItem() : item;
    return i != kNone && KindOf(i) == CDBDatabase::kValueKind;
}

void CDBTreeCtrl::UpdateSelection(Item item)
{
    if (item == kNone)
        item = GetSelectedItem();
    // CDBSelection's assignment does not copy its own previous record, so one step of history is
    // kept and no chain builds up.
    m_selection.Previous() = m_selection;
    // This also empties the collected sets and items, so a collection does not survive a change of
    // selection.
    m_selection.Clear();
    if (!m_database || item == kNone)
        return;
    const long id = RecordIdOf(item);
    switch (KindOf(item)) {
    case CDBDatabase::kFileKind:
        m_selection.fileId = id;
        m_selection.imageId = id == -1 ? -1 : m_database->GetFileImage(id);
        break;
    case CDBDatabase::kPersonKind:
        m_selection.personId = id;
        m_selection.fileId = RecordIdOf(GetParentItem(item));
        m_selection.imageId = id == -1 ? -1 : m_database->GetPersonImage(id);
        break;
    // A value takes the ids of both levels above it. Moving between two values of person 7 in
    // style 3 leaves personId 7 and fileId 3, which is what SameAs compares.
    case CDBDatabase::kValueKind:
        m_selection.dimensionId = id;
        m_selection.personId = RecordIdOf(GetParentItem(item));
        m_selection.fileId = RecordIdOf(GetParentItem(GetParentItem(item)));
        m_selection.imageId = m_database->GetDimensionImage(id);
        break;
    default: break;
    }
}

void CDBTreeCtrl::ClearViews()
{
    if (m_styleView) {
        // The document is emptied rather than replaced, as the style pane holds a pointer to it.
        m_document.Clear();
        m_styleView->Invalidate();
    }
    if (m_gridView)
        m_gridView->Clear();
    if (m_imageView)
        m_imageView->Clear();
}

void CDBTreeCtrl::RefreshViews(int clearFirst)
{
    if (clearFirst)
        ClearViews();
    // The style is loaded before the grid and picture are updated; all three take their ids from
    // m_selection.
    if (m_styleView)
        LoadSelectedStyle(0);
    if (m_gridView)
        UpdateGridView();
    if (m_imageView)
        UpdateImageView();
    Invalidate();
}

std::string CDBTreeCtrl::ItemDimensionName(Item item) const
{
    // Reverses ValueLabel: "Back length = 40.00" is cut to "Back length " at the last equals sign,
    // and then to "Back length" at the last blank. The label must have the value part; without it,
    // a name of several words would lose its last one.
    std::string label = GetItemText(item);
    const std::size_t eq = label.find_last_of('=');
    if (eq != std::string::npos)
        label = label.substr(0, eq);
    const std::size_t blank = label.find_last_of(' ');
    return blank == std::string::npos ? label : label.substr(0, blank);
}

int CDBTreeCtrl::LoadSelectedStyle(int keepZoom)
{
    if (!m_styleView || m_selection.fileId == -1 || !m_database)
        return 0;
    const std::string name = m_database->GetFileName(m_selection.fileId);
    const char* held = m_document.GetPath();
    // When the selected style is already loaded, its file is not read again and just the values
    // below are renewed.
    if (held && name == held && m_document.GetElementArray()) {
        m_styleReloaded = 0;
    } else {
        m_styleReloaded = 1;
        m_document.Clear();
        if (!name.empty()) {
            const std::string path = platform::MapNetworkPath(m_database->GetFilePath(m_selection.fileId));
            double version = 0;
            if (!m_document.Load(path.c_str(), version))
                return 0;
            // The document's path is set to the style's name in the database, not to the file's
            // path, because the comparison above is made with that name.
            m_document.SetPath(CGenString(name.c_str()));
            m_document.GetDCM().Build();
        }
    }
    int read = 1;
    // With a person selected, that person's values go into the dimensions, otherwise the style's
    // defaults. The values of the last person are thus replaced when the style itself is chosen.
    if (m_selection.personId != -1)
        read = m_database->LoadPersonValues(m_selection.fileId, m_selection.personId,
                                            m_document.GetDimensionArray());
    else
        read = m_database->LoadFileDefaults(m_selection.fileId, m_document.GetDimensionArray());
    if (!read)
        return 0;
    // Evaluated again after the new values are in, so that the drawing follows them. A document
    // without elements, as when the style has no name, is skipped.
    if (m_document.GetElementArray())
        m_document.GetDCM().Re_Eval();
    (void)keepZoom;
    m_styleView->Invalidate();
    return 1;
}

void CDBTreeCtrl::UpdateGridView()
{
    if (!m_gridView)
        return;
    // If just the dimension changed and the grid already shows this style, it is enough to mark
    // the row. Otherwise the grid gets a new query.
    if (m_selection.HasPrevious() && m_selection.Previous().SameAs(m_selection) &&
        m_selection.dimensionId != -1 && m_gridView->FileId() == m_selection.fileId) {
        m_gridView->SelectDimensionRow(ItemDimensionName(GetSelectedItem()));
        return;
    }
    m_gridView->SetQuery(m_database, m_selection.fileId, m_selection.personId);
}

void CDBTreeCtrl::UpdateImageView()
{
    if (!m_imageView || !m_database)
        return;
    m_imageView->ShowImage(m_selection.imageId != -1 ? m_database->GetImagePath(m_selection.imageId)
                                                     : std::string());
}

int CDBTreeCtrl::SelectDimensionByName(const std::string& name)
{
    // From a person the search goes to the person's first value, from a value to its siblings.
    Item item = GetSelectedItem();
    if (IsPerson(item))
        item = GetChildItem(item);
    if (IsDimensionValue(item)) {
        for (Item walk = GetChildItem(GetParentItem(item)); walk != kNone; walk = GetNextSiblingItem(walk))
            if (ItemDimensionName(walk) == name) {
                // The record of the selection moves to the found value, while the tree's selected
                // item is not touched. Without a match the record stays as it was, and the result
                // is 1 all the same.
                UpdateSelection(walk);
                break;
            }
    }
    UpdateImageView();
    return 1;
}

int CDBTreeCtrl::OnGridValueChanged()
{
    // The step up to the person comes first, because the value items are deleted and read again
    // below, the selected one among them.
    Item item = GetSelectedItem();
    if (IsDimensionValue(item) && IsPerson(GetParentItem(item)))
        item = GetParentItem(item);
    if (item == kNone)
        return 0;
    int expanded = 1;
    if (IsPerson(item)) {
        DeleteChildren(item);
        expanded = ExpandFromDatabase(item);
    }
    // Keeps OnSelChanged from refreshing the views during this selection; the record and the style
    // are updated by hand and the grid is not filled again.
    m_busy = 1;
    SelectItem(item);
    m_busy = 0;
    UpdateSelection(item);
    return expanded && LoadSelectedStyle(1);
}

bool CDBTreeCtrl::OnSelChanging(Item, Item)
{
    // The item being left may be a new one whose naming was given up, so it is checked before the
    // selection moves on.
    if (!m_busy)
        NameCheck();
    return true;
}

void CDBTreeCtrl::OnItemClicking() { NameCheck(); }

void CDBTreeCtrl::OnSelChanged(Item item)
{
    // Code that sets m_busy does its own UpdateSelection, and m_current keeps its old item.
    if (m_busy)
        return;
    m_current = item;
    UpdateSelection(item);
    // True on going from one value to another of the same person, or from the person to one of the
    // values. The panes are then not cleared first.
    const bool onlyTheDimension = m_selection.HasPrevious() && m_selection.Previous().SameAs(m_selection) &&
                                  m_selection.dimensionId != -1;
    RefreshViews(onlyTheDimension ? 0 : 1);
}

void CDBTreeCtrl::NameCheck()
{
    const Item item = GetSelectedItem();
    // The flag comes from OnEndLabelEdit when an edit ended without a text. An item still nameless
    // is removed here, and the flag is reset in any case, so the message appears once for an edit.
    if (m_editEnded && item != kNone && GetItemText(item).empty()) {
        Ask("Please Insert name", platform::MB_OK);
        DeleteItem(item);
    }
    m_editEnded = 0;
}

// Labels can be edited just while AddPerson has allowed it; existing items are renamed through
// their properties.
bool CDBTreeCtrl::OnBeginLabelEdit(Item) { return m_labelEditAllowed != 0; }

bool CDBTreeCtrl::OnEndLabelEdit(Item item, const std::string* text)
{
    // No text means the edit was cancelled. The nameless item is left for NameCheck to remove.
    if (!text || text->empty()) {
        m_editEnded = 1;
        m_pending = 0;
        m_labelEditAllowed = 0;
        return false;
    }
    // The label is set before storing, because StoreNewPerson reads the name from the item.
    SetItemText(item, *text);
    if (m_pending == 2)
        StoreNewPerson();
    m_pending = 0;
    m_labelEditAllowed = 0;
    UpdateSelection(item);
    RefreshViews(1);
    return true;
}

// --- commands ---

void CDBTreeCtrl::CollectSelection(Item item, int withFileItems, int withPersonItems)
{
    // kNone starts a new collection at the root; the calls further down pass an item and add to
    // what is there.
    if (item == kNone) {
        m_selection.sets.clear();
        m_selection.items.clear();
        item = GetRootItem();
    }
    for (; item != kNone; item = GetNextSiblingItem(item)) {
        if (IsItemSelected(item) && IsFileItem(item)) {
            // A set without persons stands for the style itself. With withFileItems alone, items
            // gets one entry for each set, so the two arrays can be read by the same index.
            m_selection.sets.push_back({RecordIdOf(item), {}});
            if (withFileItems)
                m_selection.items.push_back(item);
        } else if (IsItemSelected(item) && IsPerson(item)) {
            // The first selected person gathers the selected siblings after it as well. With
            // persons 7, 8 and 9 under style 3 and 7 and 9 selected, the set is style 3 with 7 and
            // 9.
            CDBSelection::Set set{RecordIdOf(GetParentItem(item)), {}};
            for (Item person = item; person != kNone; person = GetNextSiblingItem(person)) {
                if (!IsItemSelected(person))
                    continue;
                set.personIds.push_back(RecordIdOf(person));
                if (withPersonItems)
                    m_selection.items.push_back(person);
            }
            m_selection.sets.push_back(set);
            if (withFileItems)
                m_selection.items.push_back(GetParentItem(item));
            // The siblings have been handled by the inner loop; going on would collect them a
            // second time.
            return;
        }
        // The values under a person are not visited. Persons under a selected style are, and they
        // form a set of their own.
        if (!IsPerson(item))
            if (const Item child = GetChildItem(item))
                CollectSelection(child, withFileItems, withPersonItems);
    }
}

int CDBTreeCtrl::WriteSelectedStyles(CGenStrArray& paths)
{
    if (!m_database)
        return 0;
    return fitora::WriteSelectedStyles(*m_database, m_selection.sets, paths);
}

bool CDBTreeCtrl::IsCommandEnabled(int id) const
{
    // The answer depends on the selected item, so the selection has to be right before a menu is
    // built from it.
    switch (id) {
    case ID_ADD_FILE: return IsRoot();
    case ID_REMOVE_FILE: return IsFileItem();
    case ID_ADD_PERSON:
    case ID_SET_FILE_IMAGE:
    case ID_FILE_PROPERTIES: return IsFileItem();
    case ID_REMOVE_PERSON:
    case ID_SET_PERSON_IMAGE:
    case ID_PERSON_PROPERTIES: return IsPerson();
    case ID_SET_DIMENSION_IMAGE: return IsDimensionValue();
    default: return false;
    }
}

bool CDBTreeCtrl::RunCommand(int id)
{
    // Checked again here, so an id that does not suit the selection does nothing.
    if (!IsCommandEnabled(id))
        return false;
    switch (id) {
    case ID_ADD_FILE: AddFile(); break;
    case ID_REMOVE_FILE: RemoveSelectedFiles(); break;
    case ID_ADD_PERSON: AddPerson(); break;
    case ID_REMOVE_PERSON: RemoveSelectedPersons(); break;
    case ID_SET_FILE_IMAGE: SetFileImage(); break;
    case ID_SET_PERSON_IMAGE: SetPersonImage(); break;
    case ID_SET_DIMENSION_IMAGE: SetDimensionImage(); break;
    case ID_FILE_PROPERTIES: EditFileProperties(); break;
    case ID_PERSON_PROPERTIES: EditPersonProperties(); break;
    default: return false;
    }
    return true;
}

void CDBTreeCtrl::OnRightClick(Item item, platform::Point pt)
{
    // An item outside the selection is chosen alone; on one inside it the selection stays and
    // the item becomes the current one (a click with Ctrl there took it out of the selection).
    if (!IsItemSelected(item))
        UserClickItem(item, 0u);
    else if (GetSelectedItem() != item)
        SelectItem(item);
    // The root and the styles share one menu; the entries that do not apply are disabled below.
    const int menuId = IsDimensionValue(item) ? IDR_DIMENSION_MENU
                       : IsPerson(item)       ? IDR_PERSON_MENU
                                              : IDR_FILE_MENU;
    const std::vector<platform::MenuItem>* menu = LoadFitoraRes()->FindMenu(menuId);
    if (!menu || menu->empty())
        return;
    // A copy, so that disabling entries does not change the menu in the resources.
    std::vector<platform::MenuItem> items = menu->front().popup;
    for (platform::MenuItem& i : items)
        i.disabled = !IsCommandEnabled(i.id);
    if (const int chosen = platform::TrackPopupMenu(items, *this, pt))
        RunCommand(chosen);
}

void CDBTreeCtrl::AddFile()
{
    const std::string settings = QRServerApp().SettingsFile();
    platform::FileDialog dialog(
        true, "*.cus", platform::GetProfileString(settings, "ADD_FILE", "FILE_NAME", "").c_str(),
        platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, "Quorra Files (*.cus)|*.cus||", this);
    dialog.m_ofn.initialDir = platform::GetProfileString(settings, "ADD_FILE", "DIRECTORY", "");
    if (dialog.DoModal() != platform::IDOK)
        return;
    const std::string path = dialog.GetPathName();
    CAllData style;
    double version = 0;
    // The file must load as a style before anything is stored.
    if (!style.Load(path.c_str(), version)) {
        // Said, so that the command is not taken for one that did nothing.
        const std::string why = style.GetLoadError().empty() ? "it does not read" : style.GetLoadError();
        Ask("\"" + path + "\" is not added: it is no style (" + why + ").",
            platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const std::string stored = SharedPath(path);
    if (stored.empty())
        return;
    // The network form of the path goes into the database, while the settings below remember the
    // folder the user chose.
    const long id = m_database->StoreFile(stored, &style);
    if (id == -1)
        return;
    platform::WriteProfileString(settings, "ADD_FILE", "FILE_NAME", dialog.GetFileName());
    platform::WriteProfileString(settings, "ADD_FILE", "DIRECTORY", FolderOf(path));
    m_current = GetRootItem();
    // Reading the tree left another level current, and a top item takes its level from the current
    // one.
    m_database->SelectLevel(m_rootLevel);
    const std::string title = dialog.GetFileTitle();
    const Item item = InsertRecordItem(title, id, 1);
    ClearSelection();
    SelectItem(item);
}

int CDBTreeCtrl::RemoveSelectedFiles()
{
    CollectSelection(kNone, 1, 0);
    // A selected person stops the command before the first style is removed.
    for (const CDBSelection::Set& set : m_selection.sets)
        if (!set.personIds.empty()) {
            Ask("Please Select Only Files!", platform::MB_OK);
            return 0;
        }
    // Stays 1 when nothing was selected.
    int all = 1;
    std::vector<std::string> kept;
    std::vector<long> removed;
    for (std::size_t i = 0; i < m_selection.sets.size(); ++i) {
        const Item item = i < m_selection.items.size() ? m_selection.items[i] : kNone;
        const long fileId = m_selection.sets[i].fileId;
        // The same style picked under two clients is removed once.
        if (std::find(removed.begin(), removed.end(), fileId) != removed.end())
            continue;
        if (m_database->RemoveFile(fileId)) {
            removed.push_back(fileId);
            DeleteItem(item);
            // A style of several clients stands under each of them.
            DeleteFileItems(GetRootItem(), fileId);
        } else {
            // The item stays while its style is still in the database.
            all = 0;
            kept.push_back(GetItemText(item));
            // A database that may not be written has said so, and would refuse the rest alike.
            if (m_database->IsReadOnly()) {
                // Emptied so that the list of styles not removed is not shown after the refusal.
                kept.clear();
                break;
            }
        }
    }
    if (!kept.empty()) {
        std::string names;
        for (const std::string& k : kept)
            names += "\n" + k;
        Ask("These styles were not removed:" + names, platform::MB_OK | platform::MB_ICONWARNING);
    }
    // The former parent may have been deleted, so new items go under the root.
    m_current = GetRootItem();
    m_selection.Clear();
    RefreshViews(1);
    return all;
}

void CDBTreeCtrl::DeleteFileItems(Item item, long fileId)
{
    while (item != kNone) {
        // Fetched before the item may be deleted, since a deleted item has no sibling to go on
        // from.
        const Item next = GetNextSiblingItem(item);
        if (IsFileItem(item) && RecordIdOf(item) == fileId)
            DeleteItem(item);
        else if (!IsPerson(item))
            DeleteFileItems(GetChildItem(item), fileId);
        item = next;
    }
}

CDBTreeCtrl::Item CDBTreeCtrl::AddPerson()
{
    // The person starts as a nameless item with id -1 under m_current; the database hears of it
    // when the label edit ends with a name.
    const Item item = InsertRecordItem("", -1, 0);
    if (item == kNone)
        return kNone;
    ClearSelection();
    // Without this, selecting the new item would run the handlers, refresh the panes and make the
    // new item m_current.
    m_busy = 1;
    SelectItem(item);
    m_busy = 0;
    UpdateSelection(item);
    m_labelEditAllowed = 1;
    EditLabel(item);
    // OnEndLabelEdit sets m_pending to 0, so the mark is made once the edit has begun. The value 2
    // makes it store a new person.
    m_pending = 2;
    return item;
}

int CDBTreeCtrl::StoreNewPerson()
{
    const Item item = GetSelectedItem();
    // Needs a named person under a style that is itself stored.
    if (!IsPerson(item) || GetItemText(item).empty() || RecordIdOf(GetParentItem(item)) == -1)
        return 0;
    const long id = m_database->AddPersonToFile(RecordIdOf(GetParentItem(item)), GetItemText(item));
    if (id == -1) {
        DeleteItem(item);
        return 0;
    }
    // The id must be set before the expansion, which stops at -1.
    Data(item)->SetRecordId(id);
    DeleteChildren(item);
    return ExpandFromDatabase(item);
}

void CDBTreeCtrl::RemoveSelectedPersons()
{
    CollectSelection(kNone, 0, 1);
    // The items are deleted after the loop. If a deletion moved the selection, OnSelChanged would
    // clear the sets while they are being walked.
    std::vector<Item> removed;
    std::size_t at = 0;
    for (const CDBSelection::Set& set : m_selection.sets)
        for (long person : set.personIds) {
            // CollectSelection added the items in the order of the persons, so at counts through
            // them across the sets.
            const Item item = at < m_selection.items.size() ? m_selection.items[at] : kNone;
            ++at;
            if (m_database->RemovePersonFromFile(set.fileId, person))
                removed.push_back(item);
            // A database that may not be written has said so, and would refuse the rest alike.
            else if (m_database->IsReadOnly())
                break;
        }
    for (Item item : removed)
        DeleteItem(item);
    m_selection.items.clear();
    UpdateSelection(GetSelectedItem());
    RefreshViews(1);
}

void CDBTreeCtrl::SetImage()
{
    // kNone asks for the kind of the selected item.
    switch (KindOf(kNone)) {
    case CDBDatabase::kFileKind:
        if (!IsRoot())
            SetFileImage();
        break;
    case CDBDatabase::kPersonKind: SetPersonImage(); break;
    case CDBDatabase::kValueKind: SetDimensionImage(); break;
    default: break;
    }
}

std::string CDBTreeCtrl::ChooseImage()
{
    const std::string settings = QRServerApp().SettingsFile();
    // The last picture gives both the suggested name and the starting folder.
    const std::string last = platform::GetProfileString(settings, "ADD_FILE_IMAGE", "FILE_PATH", "");
    platform::FileDialog dialog(true, nullptr, last.c_str(), platform::OFN_HIDEREADONLY,
                                "All files (*.*)|*.*|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png|"
                                "Tiff (*.tif)|*.tif|Windows Bitmap (*.bmp)|*.bmp||",
                                this);
    dialog.m_ofn.filterIndex = platform::GetProfileInt(settings, "ADD_FILE_IMAGE", "FILE_TYPE_INDEX", 0);
    dialog.m_ofn.initialDir = FolderOf(last);
    if (dialog.DoModal() != platform::IDOK || dialog.GetPathName().empty())
        return {};
    // Empty when the user declined to store an unshared path; the settings then keep the earlier
    // picture.
    const std::string chosen = SharedPath(dialog.GetPathName());
    if (chosen.empty())
        return {};
    platform::WriteProfileString(settings, "ADD_FILE_IMAGE", "FILE_PATH", chosen);
    platform::WriteProfileInt(settings, "ADD_FILE_IMAGE", "FILE_TYPE_INDEX", dialog.m_ofn.filterIndex);
    return chosen;
}

void CDBTreeCtrl::SetOwnerImage(int (CDBDatabase::*clear)(long),
                                long (CDBDatabase::*add)(long, const std::string&), long ownerId)
{
    // The common course for styles, persons and values: the two member functions and the owner's
    // id say whose picture is replaced. A cancelled choice or a failed replacement leaves the
    // shown picture as it is.
    const std::string path = ChooseImage();
    if (path.empty())
        return;
    const long image = m_database->ReplaceImage(clear, add, ownerId, path);
    if (image == -1)
        return;
    m_selection.imageId = image;
    if (m_imageView)
        m_imageView->ShowImage(path);
}

void CDBTreeCtrl::SetFileImage()
{
    SetOwnerImage(&CDBDatabase::ClearFileImage, &CDBDatabase::AddFileImage, m_selection.fileId);
}

void CDBTreeCtrl::SetPersonImage()
{
    SetOwnerImage(&CDBDatabase::ClearPersonImage, &CDBDatabase::AddPersonImage, m_selection.personId);
}

void CDBTreeCtrl::SetDimensionImage()
{
    SetOwnerImage(&CDBDatabase::ClearDimensionImage, &CDBDatabase::AddDimensionImage,
                  m_selection.dimensionId);
}

namespace {

// Serves two dialog templates, one with a path and one without; the presence of the path control
// decides which steps apply.
class CItemPropertiesDlg : public platform::Dialog {
public:
    CItemPropertiesDlg(int templ, platform::Window* parent) : platform::Dialog(templ, parent) {}
    void DoDataExchange(platform::DataExchange& dx) override
    {
        platform::DDX_Text(dx, IDC_PROPERTY_NAME, name);
        if (GetDlgItem(IDC_PROPERTY_PATH))
            platform::DDX_Text(dx, IDC_PROPERTY_PATH, path);
    }
    bool OnCommand(int id, int code) override
    {
        if (id == IDC_PROPERTY_BROWSE && code == platform::BN_CLICKED) {
            Browse();
            return true;
        }
        return platform::Dialog::OnCommand(id, code);
    }
    void OnOK() override
    {
        // Brings the typed text into name and path before they are saved and read by the caller.
        if (!UpdateData(true))
            return;
        if (GetDlgItem(IDC_PROPERTY_PATH)) {
            const std::string settings = QRServerApp().SettingsFile();
            platform::WriteProfileString(settings, "FileProperties", "FILE_NAME", path);
            platform::WriteProfileString(settings, "FileProperties", "DIRECTORY", FolderOf(path));
        }
        EndDialog(platform::IDOK);
    }
    std::string name, path;

private:
    void Browse()
    {
        if (Ask("Browsing to file without the same dimensions\nmay cause unexpected results.\nContinue?",
                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return;
        const std::string settings = QRServerApp().SettingsFile();
        platform::FileDialog dialog(
            true, "*.cus", platform::GetProfileString(settings, "FileProperties", "FILE_NAME", "").c_str(),
            platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, "Quorra Files (*.cus)|*.cus||", this);
        dialog.m_ofn.initialDir = platform::GetProfileString(settings, "FileProperties", "DIRECTORY", "");
        if (dialog.DoModal() != platform::IDOK)
            return;
        // The fields are read first, as writing the new path back would otherwise undo a name just
        // typed.
        UpdateData(true);
        path = dialog.GetPathName();
        UpdateData(false);
    }
};

}  // namespace

void CDBTreeCtrl::EditPersonProperties()
{
    platform::ResourceScope scope(LoadFitoraRes());
    CItemPropertiesDlg dialog(IDD_ITEM_PROPERTIES, GetParent());
    dialog.name = GetItemText(GetSelectedItem());
    if (dialog.DoModal() != platform::IDOK)
        return;
    // The label follows only after the database has taken the name.
    if (m_database->RenamePerson(m_selection.personId, dialog.name))
        SetItemText(GetSelectedItem(), dialog.name);
}

void CDBTreeCtrl::EditFileProperties()
{
    platform::ResourceScope scope(LoadFitoraRes());
    CItemPropertiesDlg dialog(IDD_FILE_PROPERTIES, GetParent());
    dialog.path = m_database->GetFilePath(m_selection.fileId);
    dialog.name = m_database->GetFileName(m_selection.fileId);
    if (dialog.DoModal() != platform::IDOK)
        return;
    // The path is stored first; if that fails, the name is not tried and the label stays.
    if (m_database->SetFilePath(m_selection.fileId, dialog.path) &&
        m_database->RenameFile(m_selection.fileId, dialog.name))
        SetItemText(GetSelectedItem(), dialog.name);
}

void CDBTreeCtrl::RefreshAfterUnits()
{
    const long dimension = m_selection.dimensionId;
    // With a dimension set, UpdateGridView could settle for marking a row and leave the grid
    // without the values in the new units. The id is put back right after.
    m_selection.dimensionId = -1;
    ClearViews();
    UpdateGridView();
    m_selection.dimensionId = dimension;
    // ClearViews emptied the document, so the style has to be loaded again for the drawing.
    LoadSelectedStyle(0);
    UpdateImageView();
    Invalidate();
}
