// fitora-db: makes an empty style database and lists what one holds.
//
//   fitora-db create FILE   a new database with the style database's tables
//   fitora-db list FILE     its styles, each with its dimensions and persons
#include <cstdio>
#include <cstring>
#include <string>

#include "fitora/database/Statements.h"
#include "platform/db/database.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: fitora-db create FILE\n       fitora-db list FILE\n");
    return 2;
}

int Create(const std::string& path)
{
    std::string error;
    auto db = platform::db::Connection::CreateNew(path, &error);
    if (!db) {
        std::fprintf(stderr, "fitora-db: cannot create %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (!db->RunScript(fitora::sql::Schema())) {
        std::fprintf(stderr, "fitora-db: cannot make the tables of %s: %s\n", path.c_str(),
                     db->LastError().c_str());
        db.reset();
        std::remove(path.c_str());
        return 1;
    }
    return 0;
}

int List(const std::string& path)
{
    std::string error;
    platform::db::Connection::OpenOptions options;
    options.readOnly = true;
    auto db = platform::db::Connection::OpenExisting(path, options, &error);
    if (!db) {
        std::fprintf(stderr, "fitora-db: cannot open %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    for (const char* table : fitora::sql::kTables)
        if (!db->HasTable(table)) {
            std::fprintf(stderr, "fitora-db: %s is not a style database: it has no table %s\n", path.c_str(),
                         table);
            return 1;
        }
    using Step = platform::db::Statement::Step;
    platform::db::Statement files = db->Prepare(fitora::sql::kAllFiles);
    platform::db::Statement values = db->Prepare(fitora::sql::kFileDefaults);
    platform::db::Statement persons = db->Prepare(fitora::sql::kFileChildren);
    while (files.Next() == Step::Row) {
        const std::int64_t id = files.Int(0);
        std::printf("style %lld\t%s\t%s\n", static_cast<long long>(id), files.Text(1).c_str(),
                    files.Text(2).c_str());
        values.Reset();
        values.Bind(":fid", id);
        while (values.Next() == Step::Row)
            std::printf("  dimension\t%s\t%.10g\n", values.Text(0).c_str(), values.Double(1));
        persons.Reset();
        persons.Bind(":fid", id);
        while (persons.Next() == Step::Row)
            std::printf("  person %lld\t%s\n", static_cast<long long>(persons.Int(1)),
                        persons.Text(0).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    if (std::strcmp(argv[1], "create") == 0)
        return Create(argv[2]);
    if (std::strcmp(argv[1], "list") == 0)
        return List(argv[2]);
    return Usage();
}
