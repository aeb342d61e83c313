// The library's one way into the style and measurement database: opening it, the tree's
// levels, and every operation that reads or changes rows. Ids are -1 for no record;
// operations give an id or -1, a flag 1 or 0, or an empty text when they fail, and show
// every database error in a message box first. Each operation that changes rows is one
// transaction: it is kept whole or not at all.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "fitora/database/DBTable.h"
#include "platform/db/database.h"

class CAllData;
class CDimensionArray;
class CVariableArray;

namespace platform {
class Window;
}

// What SQLite's check finds damaged in the database's pages, or empty when it finds nothing:
// a damaged page may read as fewer or other rows without any error.
std::string DatabaseDamage(platform::db::Connection& connection);

class CDBDatabase {
public:
    enum : int { kClientKind = 1, kFileKind = 2, kPersonKind = 3, kValueKind = 4 };

    CDBDatabase();
    CDBDatabase(const CDBDatabase&) = delete;
    CDBDatabase& operator=(const CDBDatabase&) = delete;
    virtual ~CDBDatabase();

    // Opening: with the saved path ([QRDB] FILE_NAME of the library's settings) or, when
    // there is none, it no longer exists, it is refused, or useSavedPath is 0, the path chosen
    // in the file dialog. The path is saved only when the database opened.
    int Open(int useSavedPath);
    // Opens the file at path without asking; what Open does after its dialog.
    int OpenPath(const std::string& path);
    int IsOpen() const { return m_connection != nullptr; }
    // Whether changes are refused (a read-only file or folder).
    int IsReadOnly() const { return m_connection && m_connection->ReadOnly(); }
    void Close();
    const std::string& GetPath() const { return m_path; }
    platform::db::Connection* GetConnection() { return m_connection.get(); }
    // How long an operation waits for another user's lock (ms); 5 s unless set.
    void SetBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Levels.
    CDBTable* SelectLevel(const std::string& tableName);
    CDBTable* GetCurrentLevel() const { return m_current; }
    int OpenLevelRecordset(platform::db::Statement& recordset, const CDBParamArray* values);

    // Lookups.
    std::string GetFileName(long fileId);
    std::string GetFilePath(long fileId);
    std::string GetPersonName(long personId);
    std::string GetImagePath(long imageId);
    long GetFileImage(long fileId);
    long GetPersonImage(long personId);
    long GetDimensionImage(long dimensionId);

    // Styles.
    long StoreFile(const std::string& path, CAllData* document);
    long AddFileRecord(const std::string& path);
    int FindFileByPath(const std::string& path);
    // The new dimensions' ids, in the order of the named variables; 0 when the array holds
    // none, -1 on failure.
    long AddDimensions(const CVariableArray& variables, std::vector<long>* ids);
    int AddFileDimensions(long fileId, const std::vector<long>& dimensionIds);
    int RemoveFile(long fileId);
    int RenameFile(long fileId, const std::string& name);
    int SetFilePath(long fileId, const std::string& path);

    // Values.
    int LoadFileDefaults(long fileId, CDimensionArray* dimensions);
    int LoadPersonValues(long fileId, long personId, CDimensionArray* dimensions);
    // A value edited where the (name, value) rows are shown: the style's default (person -1)
    // or the person's value of the dimension of that name, in centimetres; 1 when a row had it.
    int SetDimensionValue(long fileId, long personId, const std::string& name, double centimetres);

    // Persons.
    long AddPersonToFile(long fileId, const std::string& name);
    int CopyDefaultsToPerson(long fileId, long personId);
    int RemovePersonFromFile(long fileId, long personId);
    int RenamePerson(long personId, const std::string& name);

    // Pictures.
    long AddImage(const std::string& path);
    long AddFileImage(long fileId, const std::string& path);
    long AddPersonImage(long personId, const std::string& path);
    long AddDimensionImage(long dimensionId, const std::string& path);
    int ClearFileImage(long fileId);
    int ClearPersonImage(long personId);
    int ClearDimensionImage(long dimensionId);
    // The owner's pictures (cleared by `clear`) replaced by the one at path (added by `add`)
    // as one change: the new picture's id, or -1 with the old pictures kept.
    long ReplaceImage(int (CDBDatabase::*clear)(long), long (CDBDatabase::*add)(long, const std::string&),
                      long ownerId, const std::string& path);

    // The settings file and section that keep the saved path.
    static std::string SettingsFile();

private:
    // A change may go on: the database is open and may be written (said once when not).
    bool Writable();
    // The transaction of one change, or null (and the reason shown once) when the database is
    // not open, is read-only, or is locked past the busy timeout.
    std::unique_ptr<platform::db::Transaction> BeginChange();
    bool Commit(platform::db::Transaction& t);
    // Shows the database's description of a failure; always false.
    bool Failed(const std::string& description);
    std::string LookupText(platform::db::SqlText sql, const char* parameter, long id);
    long LookupId(platform::db::SqlText sql, const char* parameter, long id);
    long Insert(platform::db::SqlText sql, const std::vector<std::pair<const char*, std::string>>& texts,
                const std::vector<std::pair<const char*, long>>& ids);
    bool DeleteRows(platform::db::SqlText sql, const std::vector<std::pair<const char*, long>>& ids);
    int UpdateText(platform::db::SqlText sql, const char* field, const std::string& text, const char* idName,
                   long id);
    long AddImageTo(platform::db::SqlText relation, const char* ownerName, long ownerId,
                    const std::string& path);
    int ClearImages(platform::db::SqlText sql, const char* ownerName, long ownerId);
    int LoadValues(platform::db::SqlText sql, long fileId, long personId, CDimensionArray* dimensions);

    std::vector<std::unique_ptr<CDBTable>> m_tables;
    CDBTable* m_current = nullptr;
    std::unique_ptr<platform::db::Connection> m_connection;
    std::string m_path;
    int m_busyTimeoutMs = 5000;
};
