#include "fitora/database/DBDatabase.h"

#include "fitora/database/Statements.h"
#include "fitora/entry/QRServerApp.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui.h"

using platform::db::Statement;
using Step = platform::db::Statement::Step;

namespace {

const char* const kSection = "QRDB";
const char* const kFileNameKey = "FILE_NAME";

void Show(const std::string& text)
{
    platform::ShowMessage(text, QRServerApp().GetAppName(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// What a file that is no style database holds, for the message that refuses it.
std::string WhyNotADatabase(const std::string& path, const std::string& openError)
{
    switch (platform::db::ClassifyFile(path)) {
    case platform::db::FileKind::AccessJet:
        return "\"" + path +
               "\" is a Microsoft Access database (.mdb) of the original program, which is not read here.\n"
               "Export its tables with the importer of mdbtools (mdb-export) into a database made by "
               "\"fitora-db create\".";
    case platform::db::FileKind::Empty: return "\"" + path + "\" is empty: it is not a style database.";
    case platform::db::FileKind::Missing: return "\"" + path + "\" does not exist.";
    default: return "\"" + path + "\" is not a style database (" + openError + ").";
    }
}

}  // namespace

std::string DatabaseDamage(platform::db::Connection& connection)
{
    Statement check = connection.Prepare(fitora::sql::kQuickCheck);
    if (!check.IsValid())
        return connection.LastError();
    const Step step = check.Next();
    if (step == Step::Error)
        return check.Error();
    if (step == Step::Row && check.Text(0) != "ok")
        return check.Text(0);
    return {};
}

CDBDatabase::CDBDatabase()
{
    auto values = std::make_unique<CDBTable>(3, "DimValues", kValueKind);
    values->m_fieldNames = {"DimensionID", "FileId", "PersonId", "Value"};
    auto files =
        std::make_unique<CDBTreeLevel>(1, "Files", kFileKind, "FileName", "FileId", fitora::sql::kAllFiles);
    files->SetChildAndSQL(nullptr, CDBQuery(fitora::sql::kFileChildren, {"fid"}));
    auto persons = std::make_unique<CDBTreeLevel>(2, "Persons", kPersonKind, "PersonName", "PersonId",
                                                  fitora::sql::kAllPersons);
    persons->SetChildAndSQL(nullptr, CDBQuery(fitora::sql::kPersonChildren, {"fid", "xid"}));
    auto clients = std::make_unique<CDBTreeLevel>(0, "Clients", kClientKind, "ClientName", "ClientId",
                                                  fitora::sql::kAllClients);
    clients->SetChildAndSQL(nullptr, CDBQuery(fitora::sql::kClientChildren, {"cid"}));
    auto filePersons = std::make_unique<CDBTable>(-1, "FilePersonRelations", 8);
    filePersons->m_fieldNames = {"PersonId", "FileId"};
    auto clientFiles = std::make_unique<CDBTable>(-1, "ClientFileRelations", 6);
    clientFiles->m_fieldNames = {"FileId", "ClientId"};
    auto clientPersons = std::make_unique<CDBTable>(-1, "ClientPersonRelations", 9);
    clientPersons->m_fieldNames = {"PersonId", "ClientId"};

    clients->SetChild(files.get());
    files->SetChild(persons.get());
    persons->SetChild(values.get());
    m_tables.push_back(std::move(values));
    m_tables.push_back(std::move(files));
    m_tables.push_back(std::move(persons));
    m_tables.push_back(std::move(clients));
    m_tables.push_back(std::move(filePersons));
    m_tables.push_back(std::move(clientFiles));
    m_tables.push_back(std::move(clientPersons));
}

CDBDatabase::~CDBDatabase() = default;

std::string CDBDatabase::SettingsFile() { return QRServerApp().SettingsFile(); }

void CDBDatabase::Close()
{
    m_connection.reset();
    m_path.clear();
}

int CDBDatabase::Open(int useSavedPath)
{
    const std::string saved = platform::GetProfileString(SettingsFile(), kSection, kFileNameKey);
    // A saved database that is refused (said by OpenPath) is chosen anew, as one that is gone
    // is: the programs reach the manager's Set DB only through an open database.
    if (useSavedPath && !saved.empty() && platform::FileExists(saved) && OpenPath(saved))
        return 1;
    // The original databases (.mdb) are offered too, so that choosing one says what to do.
    platform::FileDialog dialog(true, "*.db", nullptr,
                                platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                                "Database Files(*.db;*.mdb)|*.db;*.mdb||", nullptr);
    const std::string folder = platform::SplitPath(saved).dir;
    if (!folder.empty())
        dialog.m_ofn.initialDir = platform::MapPath(folder);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    const std::string path = dialog.GetPathName();
    if (path.empty() || !OpenPath(path))
        return 0;
    // Only a path that opened is kept: a broken file is not tried again without asking.
    platform::WriteProfileString(SettingsFile(), kSection, kFileNameKey, path);
    return 1;
}

int CDBDatabase::OpenPath(const std::string& path)
{
    // The database open until now stays open until the new one is found good: a file refused
    // leaves the caller working on the one it had.
    std::string error;
    platform::db::Connection::OpenOptions options;
    options.busyTimeoutMs = m_busyTimeoutMs;
    auto connection = platform::db::Connection::OpenExisting(path, options, &error);
    if (!connection) {
        Show(WhyNotADatabase(path, error));
        return 0;
    }
    std::string missing;
    for (const char* table : fitora::sql::kTables)
        if (!connection->HasTable(table))
            missing += (missing.empty() ? "" : ", ") + std::string(table);
    if (!missing.empty()) {
        Show("\"" + path + "\" is not a style database: it has no table " + missing + ".");
        return 0;
    }
    if (const std::string damage = DatabaseDamage(*connection); !damage.empty()) {
        Show("\"" + path + "\" is a damaged style database: " + damage + ".");
        return 0;
    }
    Close();
    m_connection = std::move(connection);
    m_path = path;
    return 1;
}

bool CDBDatabase::Failed(const std::string& description)
{
    Show(description);
    return false;
}

bool CDBDatabase::Writable()
{
    if (!m_connection)
        return false;
    if (m_connection->ReadOnly())
        return Failed("The database \"" + m_path + "\" is read-only: nothing was changed.");
    return true;
}

// --- Levels ---

CDBTable* CDBDatabase::SelectLevel(const std::string& tableName)
{
    for (const auto& table : m_tables)
        if (table->GetTableName() == tableName)
            return m_current = table.get();
    return nullptr;
}

int CDBDatabase::OpenLevelRecordset(Statement& recordset, const CDBParamArray* values)
{
    recordset.Finalize();
    if (!m_connection || !m_current)
        return 0;
    if (!values) {
        const auto select = m_current->GetSelectStatement();
        if (!select)
            return 0;
        recordset = m_connection->Prepare(*select);
        return recordset.IsValid() ? 1 : Failed(m_connection->LastError().substr(0, 256));
    }
    const CDBQuery query = m_current->GetChildQuery();
    if (!query.GetSQL())
        return 0;
    Statement s = m_connection->Prepare(*query.GetSQL());
    if (!s.IsValid())
        return Failed(m_connection->LastError().substr(0, 256));
    if (static_cast<std::size_t>(s.ParameterCount()) != values->size())
        return 0;
    for (const CDBParam& p : *values)
        if (!p.value || !s.Bind((":" + p.name).c_str(), static_cast<std::int64_t>(*p.value)))
            return 0;
    recordset = std::move(s);
    return 1;
}

// --- Lookups ---

std::string CDBDatabase::LookupText(platform::db::SqlText sql, const char* parameter, long id)
{
    if (!m_connection)
        return {};
    Statement s = m_connection->Prepare(sql);
    if (!s.IsValid()) {
        Failed(m_connection->LastError());
        return {};
    }
    s.Bind(parameter, static_cast<std::int64_t>(id));
    const Step step = s.Next();
    if (step == Step::Error)
        Failed(s.Error());
    return step == Step::Row ? s.Text(0) : std::string();
}

long CDBDatabase::LookupId(platform::db::SqlText sql, const char* parameter, long id)
{
    if (!m_connection)
        return -1;
    Statement s = m_connection->Prepare(sql);
    if (!s.IsValid() || s.ParameterCount() == 0)
        return Failed(m_connection->LastError()), -1;
    s.Bind(parameter, static_cast<std::int64_t>(id));
    const Step step = s.Next();
    if (step == Step::Error)
        return Failed(s.Error()), -1;
    return step == Step::Row && !s.IsNull(0) ? static_cast<long>(s.Int(0)) : -1;
}

namespace {

std::string Trimmed(std::string text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

}  // namespace

std::string CDBDatabase::GetFileName(long fileId)
{
    return LookupText(fitora::sql::kFileName, ":fid", fileId);
}

std::string CDBDatabase::GetFilePath(long fileId)
{
    return Trimmed(LookupText(fitora::sql::kFilePath, ":fid", fileId));
}

std::string CDBDatabase::GetPersonName(long personId)
{
    return LookupText(fitora::sql::kPersonName, ":xid", personId);
}

std::string CDBDatabase::GetImagePath(long imageId)
{
    return Trimmed(LookupText(fitora::sql::kImagePath, ":Iid", imageId));
}

long CDBDatabase::GetFileImage(long fileId) { return LookupId(fitora::sql::kFileImage, ":fid", fileId); }

long CDBDatabase::GetPersonImage(long personId)
{
    return LookupId(fitora::sql::kPersonImage, ":xid", personId);
}

long CDBDatabase::GetDimensionImage(long dimensionId)
{
    return LookupId(fitora::sql::kDimensionImage, ":did", dimensionId);
}

int CDBDatabase::FindFileByPath(const std::string& path)
{
    if (!m_connection)
        return 0;
    Statement s = m_connection->Prepare(fitora::sql::kFileByPath);
    if (!s.IsValid())
        return Failed(m_connection->LastError());
    s.Bind(":path", path);
    const Step step = s.Next();
    if (step == Step::Error)
        return Failed(s.Error());
    return step == Step::Row ? 1 : 0;
}

// --- Rows ---

long CDBDatabase::Insert(platform::db::SqlText sql,
                         const std::vector<std::pair<const char*, std::string>>& texts,
                         const std::vector<std::pair<const char*, long>>& ids)
{
    Statement s = m_connection->Prepare(sql);
    if (!s.IsValid())
        return Failed(m_connection->LastError()), -1;
    for (const auto& [name, text] : texts)
        s.Bind(name, text);
    for (const auto& [name, id] : ids)
        s.Bind(name, static_cast<std::int64_t>(id));
    if (!s.Run())
        return Failed(s.Error()), -1;
    return static_cast<long>(m_connection->LastInsertId());
}

bool CDBDatabase::DeleteRows(platform::db::SqlText sql, const std::vector<std::pair<const char*, long>>& ids)
{
    Statement s = m_connection->Prepare(sql);
    if (!s.IsValid())
        return Failed(m_connection->LastError());
    for (const auto& [name, id] : ids)
        s.Bind(name, static_cast<std::int64_t>(id));
    return s.Run() || Failed(s.Error());
}

int CDBDatabase::UpdateText(platform::db::SqlText sql, const char* field, const std::string& text,
                            const char* idName, long id)
{
    auto t = BeginChange();
    if (!t)
        return 0;
    Statement s = m_connection->Prepare(sql);
    if (!s.IsValid())
        return Failed(m_connection->LastError());
    s.Bind(field, text);
    s.Bind(idName, static_cast<std::int64_t>(id));
    if (!s.Run())
        return Failed(s.Error());
    const bool found = m_connection->Changes() > 0;
    return Commit(*t) && found ? 1 : 0;
}

int CDBDatabase::RenameFile(long fileId, const std::string& name)
{
    return UpdateText(fitora::sql::kRenameFile, ":name", name, ":fid", fileId);
}

int CDBDatabase::SetFilePath(long fileId, const std::string& path)
{
    return UpdateText(fitora::sql::kSetFilePath, ":path", path, ":fid", fileId);
}

int CDBDatabase::RenamePerson(long personId, const std::string& name)
{
    return UpdateText(fitora::sql::kRenamePerson, ":name", name, ":xid", personId);
}
