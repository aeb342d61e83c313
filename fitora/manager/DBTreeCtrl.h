// The database tree of the manager window: "Files", a style under it per file, a person
// under a style per person measured for it, and the person's values under the person.
// Its selection drives the grid, picture and style panes, and its commands change the
// database; Load Style writes the chosen styles from its selected items.
#pragma once
#include <vector>
#include <memory>
#include <string>

#include "fitora/database/DBTable.h"
#include "fitora/manager/DBSelection.h"
#include "platform/db/database.h"
#include "platform/tree.h"
#include "renderix/document/AppData.h"

class CDBDatabase;
class CGenStrArray;
class CGridView;
class CImageView;
class CModuleView;

class CDBTreeCtrl : public platform::TreeControl {
public:
    enum : int {
        ID_ADD_PERSON = 32775,
        ID_REMOVE_FILE = 32778,
        ID_ADD_FILE = 32779,
        ID_REMOVE_PERSON = 32781,
        ID_SET_DIMENSION_IMAGE = 32785,
        ID_SET_PERSON_IMAGE = 32791,
        ID_SET_FILE_IMAGE = 32793,
        ID_FILE_PROPERTIES = 32797,
        ID_PERSON_PROPERTIES = 1028,
        IDR_FILE_MENU = 1010,
        IDR_PERSON_MENU = 1016,
        IDR_DIMENSION_MENU = 1024,
    };

    CDBTreeCtrl();
    ~CDBTreeCtrl() override;

    int AttachDatabase(CDBDatabase* database);
    CDBDatabase* GetDatabase() const { return m_database; }
    int LoadTree(const std::string& rootLevel);
    void ClearTree();
    Item InsertRecordItem(const std::string& text, long id, int topLevel);
    void UpdateSelection(Item item);
    void RefreshViews(int clearFirst);
    void ClearViews();
    int LoadSelectedStyle(int keepZoom);
    void UpdateGridView();
    void UpdateImageView();
    int OnGridValueChanged();
    int SelectDimensionByName(const std::string& name);
    void BindViews(CGridView* grid, CImageView* image, CModuleView* style);

    // Kinds, of an item or (kNone) of the selected one.
    int KindOf(Item item) const;
    long RecordIdOf(Item item) const;
    bool IsRoot(Item item = kNone) const;
    bool IsFileItem(Item item = kNone) const;  // a style, not the root
    bool IsPerson(Item item = kNone) const;
    bool IsDimensionValue(Item item = kNone) const;

    // Commands.
    void CollectSelection(Item item, int withFileItems, int withPersonItems);
    int WriteSelectedStyles(CGenStrArray& paths);
    void AddFile();
    int RemoveSelectedFiles();
    Item AddPerson();
    int StoreNewPerson();
    void RemoveSelectedPersons();
    void SetImage();
    void SetFileImage();
    void SetPersonImage();
    void SetDimensionImage();
    std::string ChooseImage();
    void EditPersonProperties();
    void EditFileProperties();
    void RefreshAfterUnits();
    // Whether a command may run now (its update rule).
    bool IsCommandEnabled(int id) const;
    bool RunCommand(int id);

    CDBSelection& Selection() { return m_selection; }
    CAppData& Document() { return m_document; }
    int StyleReloaded() const { return m_styleReloaded; }

    // The label of a value: the name, " = " and the value with two decimals.
    static std::string ValueLabel(const std::string& name, double value);

protected:
    bool OnSelChanging(Item from, Item to) override;
    void OnSelChanged(Item item) override;
    void OnItemClicking() override;
    bool OnBeginLabelEdit(Item item) override;
    bool OnEndLabelEdit(Item item, const std::string* text) override;
    void OnRightClick(Item item, platform::Point pt) override;
    void OnDeleteItem(Item item) override;

private:
    int FillTree();
    int ExpandFromDatabase(Item item);
    void ExpandBelow(Item parent);
    // Deletes the items of a style wherever they stand at and below the item's row.
    void DeleteFileItems(Item item, long fileId);
    void AddRecordItems(platform::db::Statement& recordset, int topLevel);
    void KeepData(Item item, std::unique_ptr<CDBTable> data);
    CDBTable* Data(Item item) const;
    void NameCheck();
    // A picture chosen, then made the owner's only one.
    void SetOwnerImage(int (CDBDatabase::*clear)(long), long (CDBDatabase::*add)(long, const std::string&),
                       long ownerId);
    std::string ItemDimensionName(Item item) const;

    int m_labelEditAllowed = 0;
    int m_busy = 0;
    int m_editEnded = 0;
    int m_styleReloaded = 0;
    CAppData m_document;
    CModuleView* m_styleView = nullptr;
    CGridView* m_gridView = nullptr;
    CImageView* m_imageView = nullptr;
    int m_pending = 0;
    Item m_current = kNone;
    CDBDatabase* m_database = nullptr;
    std::string m_rootLevel;
    CDBSelection m_selection;
    // Each item's descriptor, by the item's handle (the control gives them ascending).
    std::vector<std::unique_ptr<CDBTable>> m_data;
};
