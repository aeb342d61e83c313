// The operations that change rows: styles, persons, pictures, and the values loaded into
// and written back from a document.
#include <cmath>

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Variable.h"
#include "fitora/database/DBDatabase.h"
#include "fitora/database/Statements.h"
#include "platform/paths.h"

using platform::db::Statement;
using Step = platform::db::Statement::Step;
namespace sql = fitora::sql;

std::unique_ptr<platform::db::Transaction> CDBDatabase::BeginChange()
{
    if (!Writable())
        return nullptr;
    auto t = std::make_unique<platform::db::Transaction>(*m_connection);
    if (t->Began())
        return t;
    Failed("The database \"" + m_path + "\" could not be changed: " + t->Error() + ".");
    return nullptr;
}

bool CDBDatabase::Commit(platform::db::Transaction& t)
{
    return t.Commit() || Failed("The database \"" + m_path + "\" could not be changed: " + t.Error() + ".");
}

// --- Styles ---

long CDBDatabase::AddFileRecord(const std::string& path)
{
    auto t = BeginChange();
    if (!t)
        return -1;
    if (FindFileByPath(path)) {
        Failed("File name exists in db, please choose another name!");
        return -1;
    }
    const std::string title = platform::SplitPath(path).fname;
    if (title.empty())
        return -1;
    const long id = Insert(sql::kAddFile, {{":name", title}, {":path", path}}, {});
    return id != -1 && Commit(*t) ? id : -1;
}

long CDBDatabase::AddDimensions(const CVariableArray& variables, std::vector<long>* ids)
{
    auto t = BeginChange();
    if (!t)
        return -1;
    Statement s = m_connection->Prepare(sql::kAddDimension);
    if (!s.IsValid())
        return Failed(m_connection->LastError()), -1;
    std::vector<long> added;
    for (int i = 0; i < variables.GetSize(); ++i) {
        const CVariable* v = variables.GetVar(i);
        if (!v || v->IsNumeric())
            continue;
        const char* name = v->GetName();
        s.Reset();
        s.Bind(":name", std::string_view(name ? name : ""));
        s.Bind(":val", variables.GetUnits().UnitsToReal(v->GetValue()));
        if (!s.Run())
            return Failed(s.Error()), -1;
        added.push_back(static_cast<long>(m_connection->LastInsertId()));
    }
    if (!Commit(*t))
        return -1;
    if (ids)
        *ids = added;
    return added.empty() ? 0 : added.front();
}

int CDBDatabase::AddFileDimensions(long fileId, const std::vector<long>& dimensionIds)
{
    if (fileId == -1)
        return 0;
    auto t = BeginChange();
    if (!t)
        return 0;
    Statement s = m_connection->Prepare(sql::kAddFileDimension);
    if (!s.IsValid())
        return Failed(m_connection->LastError());
    // Each relation names the id its own dimension was given: another writer's rows may lie
    // between them.
    for (long id : dimensionIds) {
        if (id == -1)
            continue;
        s.Reset();
        s.Bind(":fid", static_cast<std::int64_t>(fileId));
        s.Bind(":did", static_cast<std::int64_t>(id));
        if (!s.Run())
            return Failed(s.Error());
    }
    return Commit(*t) ? 1 : 0;
}

long CDBDatabase::StoreFile(const std::string& path, CAllData* document)
{
    if (!document)
        return -1;
    auto t = BeginChange();
    if (!t)
        return -1;
    const long fileId = AddFileRecord(path);
    if (fileId == -1)
        return -1;
    if (CDimensionArray* dimensions = document->GetDimensionArray()) {
        std::vector<long> ids;
        const long first = AddDimensions(*dimensions->GetVariableArray(), &ids);
        if (first == -1)
            return -1;
        if (first != 0 && !AddFileDimensions(fileId, ids))
            return -1;
    }
    return Commit(*t) ? fileId : -1;
}

int CDBDatabase::RemoveFile(long fileId)
{
    if (fileId == -1)
        return 0;
    auto t = BeginChange();
    if (!t)
        return 0;
    const std::vector<std::pair<const char*, long>> id = {{":fid", fileId}};
    for (platform::db::SqlText statement :
         {sql::kDeleteFilePersons, sql::kDeleteFileDimensions, sql::kDeleteFileValues,
          sql::kDeleteFileClients, sql::kDeleteFile})
        if (!DeleteRows(statement, id))
            return 0;
    return Commit(*t) ? 1 : 0;
}

// --- Persons ---

long CDBDatabase::AddPersonToFile(long fileId, const std::string& name)
{
    if (fileId == -1)
        return -1;
    auto t = BeginChange();
    if (!t)
        return -1;
    const long personId = Insert(sql::kAddPerson, {{":name", name}}, {});
    if (personId == -1)
        return -1;
    if (Insert(sql::kAddFilePerson, {}, {{":fid", fileId}, {":xid", personId}}) == -1)
        return -1;
    if (!CopyDefaultsToPerson(fileId, personId))
        return -1;
    const long image = GetFileImage(fileId);
    if (image != -1 && Insert(sql::kAddPersonImage, {}, {{":xid", personId}, {":Iid", image}}) == -1)
        return -1;
    return Commit(*t) ? personId : -1;
}

int CDBDatabase::CopyDefaultsToPerson(long fileId, long personId)
{
    if (fileId == -1 || personId == -1)
        return 0;
    auto t = BeginChange();
    if (!t)
        return 0;
    Statement defaults = m_connection->Prepare(sql::kFileDefaultIds);
    Statement add = m_connection->Prepare(sql::kAddDimValue);
    if (!defaults.IsValid() || !add.IsValid())
        return Failed(m_connection->LastError());
    defaults.Bind(":fid", static_cast<std::int64_t>(fileId));
    Step step;
    while ((step = defaults.Next()) == Step::Row) {
        add.Reset();
        add.Bind(":xid", static_cast<std::int64_t>(personId));
        add.Bind(":fid", static_cast<std::int64_t>(fileId));
        add.Bind(":did", defaults.Int(0));
        add.Bind(":val", defaults.Double(1));
        if (!add.Run())
            return Failed(add.Error());
    }
    if (step == Step::Error)
        return Failed(defaults.Error());
    return Commit(*t) ? 1 : 0;
}

int CDBDatabase::RemovePersonFromFile(long fileId, long personId)
{
    if (fileId == -1 || personId == -1)
        return 0;
    auto t = BeginChange();
    if (!t)
        return 0;
    const std::vector<std::pair<const char*, long>> ids = {{":fid", fileId}, {":xid", personId}};
    if (!DeleteRows(sql::kDeletePersonOfFile, ids) || !DeleteRows(sql::kDeletePersonValues, ids))
        return 0;
    return Commit(*t) ? 1 : 0;
}

// --- Pictures ---

long CDBDatabase::AddImage(const std::string& path)
{
    const std::string title = platform::SplitPath(path).fname;
    if (title.empty())
        return -1;
    auto t = BeginChange();
    if (!t)
        return -1;
    const long id = Insert(sql::kAddImage, {{":name", title}, {":path", path}}, {});
    return id != -1 && Commit(*t) ? id : -1;
}

long CDBDatabase::AddImageTo(platform::db::SqlText relation, const char* ownerName, long ownerId,
                             const std::string& path)
{
    auto t = BeginChange();
    if (!t)
        return -1;
    const long image = AddImage(path);
    if (image == -1)
        return -1;
    if (ownerId != -1 && Insert(relation, {}, {{ownerName, ownerId}, {":Iid", image}}) == -1)
        return -1;
    return Commit(*t) ? image : -1;
}

long CDBDatabase::AddFileImage(long fileId, const std::string& path)
{
    return AddImageTo(sql::kAddFileImage, ":fid", fileId, path);
}

long CDBDatabase::AddPersonImage(long personId, const std::string& path)
{
    return AddImageTo(sql::kAddPersonImage, ":xid", personId, path);
}

long CDBDatabase::AddDimensionImage(long dimensionId, const std::string& path)
{
    return AddImageTo(sql::kAddDimensionImage, ":did", dimensionId, path);
}

int CDBDatabase::ClearImages(platform::db::SqlText statement, const char* ownerName, long ownerId)
{
    auto t = BeginChange();
    if (!t)
        return 0;
    return DeleteRows(statement, {{ownerName, ownerId}}) && Commit(*t) ? 1 : 0;
}

int CDBDatabase::ClearFileImage(long fileId) { return ClearImages(sql::kDeleteFileImages, ":fid", fileId); }

int CDBDatabase::ClearPersonImage(long personId)
{
    return ClearImages(sql::kDeletePersonImages, ":xid", personId);
}

int CDBDatabase::ClearDimensionImage(long dimensionId)
{
    return ClearImages(sql::kDeleteDimensionImages, ":did", dimensionId);
}

long CDBDatabase::ReplaceImage(int (CDBDatabase::*clear)(long),
                               long (CDBDatabase::*add)(long, const std::string&), long ownerId,
                               const std::string& path)
{
    auto t = BeginChange();
    if (!t)
        return -1;
    if (!(this->*clear)(ownerId))
        return -1;
    const long image = (this->*add)(ownerId, path);
    return image != -1 && Commit(*t) ? image : -1;
}

// --- Values ---

int CDBDatabase::LoadFileDefaults(long fileId, CDimensionArray* dimensions)
{
    return LoadValues(sql::kFileDefaults, fileId, -1, dimensions);
}

int CDBDatabase::LoadPersonValues(long fileId, long personId, CDimensionArray* dimensions)
{
    if (fileId == -1 || personId == -1)
        return 0;
    return LoadValues(sql::kPersonValues, fileId, personId, dimensions);
}

int CDBDatabase::SetDimensionValue(long fileId, long personId, const std::string& name, double centimetres)
{
    if (fileId == -1)
        return 0;
    auto t = BeginChange();
    if (!t)
        return 0;
    Statement write = m_connection->Prepare(personId == -1 ? sql::kWriteFileDefault : sql::kWritePersonValue);
    if (!write.IsValid())
        return Failed(m_connection->LastError());
    write.Bind(":val", centimetres);
    write.Bind(":name", std::string_view(name));
    write.Bind(":fid", static_cast<std::int64_t>(fileId));
    if (personId != -1)
        write.Bind(":xid", static_cast<std::int64_t>(personId));
    if (!write.Run())
        return Failed(write.Error());
    const bool found = m_connection->Changes() > 0;
    return Commit(*t) && found ? 1 : 0;
}

int CDBDatabase::LoadValues(platform::db::SqlText statement, long fileId, long personId,
                            CDimensionArray* dimensions)
{
    if (!m_connection || !dimensions)
        return 0;
    Statement s = m_connection->Prepare(statement);
    if (!s.IsValid())
        return Failed(m_connection->LastError());
    s.Bind(":fid", static_cast<std::int64_t>(fileId));
    if (personId != -1)
        s.Bind(":xid", static_cast<std::int64_t>(personId));
    struct Row {
        std::string name;
        double centimetres;
    };
    std::vector<Row> rows;
    Step step;
    while ((step = s.Next()) == Step::Row)
        rows.push_back({s.Text(0), s.Double(1)});
    if (step == Step::Error)
        return Failed(s.Error());

    CVariableArray& variables = *dimensions->GetVariableArray();
    const CUnitInputOutput& units = variables.GetUnits();
    CVariableArray work(&variables, &units);
    for (const Row& row : rows)
        work.ChangeVariableVal(CVariable(CGenString(row.name.c_str()), units.RealToUnits(row.centimetres)));
    variables.ChangeVariableVals(work);
    dimensions->VariableValChanged();
    if (rows.empty() || m_connection->ReadOnly())
        return 1;

    // What the document's own recomputation changed goes back into the database.
    auto t = BeginChange();
    if (!t)
        return 0;
    Statement write = m_connection->Prepare(personId == -1 ? sql::kWriteFileDefault : sql::kWritePersonValue);
    if (!write.IsValid())
        return Failed(m_connection->LastError());
    for (const Row& row : rows) {
        const CVariable* v = variables.Find(CGenString(row.name.c_str()));
        if (!v)
            continue;
        const double value = units.UnitsToReal(v->GetValue());
        if (std::fabs(value - row.centimetres) <= CVariableArray::kChangeTolerance)
            continue;
        write.Reset();
        write.Bind(":val", value);
        write.Bind(":name", std::string_view(row.name));
        write.Bind(":fid", static_cast<std::int64_t>(fileId));
        if (personId != -1)
            write.Bind(":xid", static_cast<std::int64_t>(personId));
        if (!write.Run())
            return Failed(write.Error());
    }
    return Commit(*t) ? 1 : 0;
}
