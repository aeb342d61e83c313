// How the style database is browsed as a tree: one descriptor per table, the levels
// (clients, styles, persons, a person's values) linked by the query that lists a row's
// children.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/db/database.h"

// A query parameter: its name as the statement spells it without ':' ("fid"), and its
// value, unset until a call gives one.
struct CDBParam {
    std::string name;
    std::optional<long> value;
};
using CDBParamArray = std::vector<CDBParam>;

class CDBQuery {
public:
    CDBQuery() = default;
    CDBQuery(platform::db::SqlText sql, std::vector<std::string> parameters)
        : m_sql(sql), m_parameters(std::move(parameters))
    {}
    const std::optional<platform::db::SqlText>& GetSQL() const { return m_sql; }
    void SetSQL(platform::db::SqlText sql)
    {
        m_sql = sql;
        m_parameters.clear();
    }
    const std::vector<std::string>& GetParameters() const { return m_parameters; }

private:
    std::optional<platform::db::SqlText> m_sql;
    std::vector<std::string> m_parameters;
};

class CDBTable;

class CDBChildQuery {
public:
    virtual void SetQuerySQL(platform::db::SqlText sql) { m_query.SetSQL(sql); }
    virtual void SetChild(CDBTable* child) { m_child = child; }
    virtual void SetQuery(const CDBQuery& query) { m_query = query; }
    virtual void SetChildAndSQL(CDBTable* child, platform::db::SqlText sql)
    {
        m_child = child;
        m_query.SetSQL(sql);
    }
    virtual CDBTable* GetChild() const { return m_child; }
    virtual const CDBQuery& GetQuery() const { return m_query; }

private:
    CDBTable* m_child = nullptr;  // not owned
    CDBQuery m_query;
};

class CDBTable {
public:
    CDBTable(int level, std::string table, int kind) : m_level(level), m_table(std::move(table)), m_kind(kind)
    {}
    // A copy is a plain descriptor: a tree level's statements and a table's field names
    // stay with the original (the tree keeps a copy per item).
    CDBTable(const CDBTable& other)
        : m_level(other.m_level), m_recordId(other.m_recordId), m_table(other.m_table), m_kind(other.m_kind),
          m_childLink(other.m_childLink)
    {}
    CDBTable& operator=(const CDBTable&) = delete;
    virtual ~CDBTable() = default;

    virtual long GetRecordId() const { return m_recordId; }
    virtual void SetRecordId(long id) { m_recordId = id; }
    virtual const std::string& GetTableName() const { return m_table; }
    virtual int GetKind() const { return m_kind; }
    virtual CDBTable* GetChild() const { return m_childLink.GetChild(); }
    virtual const CDBQuery& GetChildQuery() const { return m_childLink.GetQuery(); }
    virtual void SetChildQuerySQL(platform::db::SqlText sql) { m_childLink.SetQuerySQL(sql); }
    virtual void SetChild(CDBTable* child) { m_childLink.SetChild(child); }
    virtual void SetChildAndSQL(CDBTable* child, const CDBQuery& query)
    {
        m_childLink.SetChild(child);
        m_childLink.SetQuery(query);
    }
    // The statement that lists this level's own rows; none for plain descriptors.
    virtual std::optional<platform::db::SqlText> GetSelectStatement() const { return std::nullopt; }
    // Same table name, byte for byte.
    virtual bool IsSameTable(const CDBTable& other) const { return m_table == other.GetTableName(); }

    int GetLevel() const { return m_level; }
    // Kept by the value and relation descriptors; nothing reads them back.
    std::vector<std::string> m_fieldNames;

private:
    int m_level;
    long m_recordId = -1;
    std::string m_table;
    int m_kind;
    CDBChildQuery m_childLink;
};

class CDBTreeLevel : public CDBTable {
public:
    CDBTreeLevel(int level, std::string table, int kind, std::string nameField, std::string idField,
                 platform::db::SqlText selectAll)
        : CDBTable(level, std::move(table), kind), m_nameField(std::move(nameField)),
          m_idField(std::move(idField)), m_selectAll(selectAll)
    {}
    virtual const std::string& GetNameField() const { return m_nameField; }
    virtual const std::string& GetIdField() const { return m_idField; }
    std::optional<platform::db::SqlText> GetSelectStatement() const override { return m_selectAll; }

private:
    std::string m_nameField;
    std::string m_idField;
    platform::db::SqlText m_selectAll;
};
