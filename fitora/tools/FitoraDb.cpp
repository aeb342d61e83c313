// fitora-db: makes an empty style database and lists what one holds.
//
//   fitora-db create FILE   a new database with the style database's tables
//   fitora-db list FILE     its styles, each with its dimensions and persons
#include <cstdio>
#include <cstring>
#include <string>

#include "fitora/database/DBDatabase.h"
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
    if (const std::string damage = DatabaseDamage(*db); !damage.empty()) {
        std::fprintf(stderr, "fitora-db: %s is damaged: %s\n", path.c_str(), damage.c_str());
        return 1;
    }
    // The listing is printed only when every row of it was read: a statement the file's
    // tables do not take (a database of another program) or a step that fails (a damaged
    // page) refuses the file with the reason, never a part of the list as the whole.
    const auto unreadable = [&path](const std::string& reason) {
        std::fprintf(stderr, "fitora-db: cannot read %s: %s\n", path.c_str(), reason.c_str());
        return 1;
    };
    using Step = platform::db::Statement::Step;
    platform::db::Statement files = db->Prepare(fitora::sql::kAllFiles);
    if (!files.IsValid())
        return unreadable(db->LastError());
    platform::db::Statement values = db->Prepare(fitora::sql::kFileDefaults);
    if (!values.IsValid())
        return unreadable(db->LastError());
    platform::db::Statement persons = db->Prepare(fitora::sql::kFileChildren);
    if (!persons.IsValid())
        return unreadable(db->LastError());
    std::string listing;
    char line[64];
    Step step;
    while ((step = files.Next()) == Step::Row) {
        const std::int64_t id = files.Int(0);
        std::snprintf(line, sizeof line, "style %lld\t", static_cast<long long>(id));
        listing += line + files.Text(1) + "\t" + files.Text(2) + "\n";
        values.Reset();
        values.Bind(":fid", id);
        Step inner;
        while ((inner = values.Next()) == Step::Row) {
            std::snprintf(line, sizeof line, "\t%.10g\n", values.Double(1));
            listing += "  dimension\t" + values.Text(0) + line;
        }
        if (inner == Step::Error)
            return unreadable(values.Error());
        persons.Reset();
        persons.Bind(":fid", id);
        while ((inner = persons.Next()) == Step::Row) {
            std::snprintf(line, sizeof line, "%lld\t", static_cast<long long>(persons.Int(1)));
            listing += std::string("  person ") + line + persons.Text(0) + "\n";
        }
        if (inner == Step::Error)
            return unreadable(persons.Error());
    }
    if (step == Step::Error)
        return unreadable(files.Error());
    std::fputs(listing.c_str(), stdout);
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
