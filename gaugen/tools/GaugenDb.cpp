// gaugen-db: makes a measurement database.
//
//   gaugen-db FILE            a new database with the measurement tables, empty
//   gaugen-db --sample FILE   the same, filled with the sample's countries, pattern types,
//                             size formats, measures and values
#include <cstdio>
#include <cstring>
#include <string>

#include "gaugen/db/Queries.h"
#include "platform/db/database.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: gaugen-db [--sample] FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool sample = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sample") == 0)
            sample = true;
        else if (argv[i][0] == '-' || !path.empty())
            return Usage();
        else
            path = argv[i];
    }
    if (path.empty())
        return Usage();
    std::string error;
    auto db = platform::db::Connection::CreateNew(path, &error);
    if (!db) {
        std::fprintf(stderr, "gaugen-db: cannot create %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    // The whole file in one transaction: a failure leaves no half-made database behind.
    bool made = false;
    {
        platform::db::Transaction transaction(*db);
        made = transaction.Began() && db->RunScript(gaugen::sql::Schema()) &&
               (!sample || db->RunScript(gaugen::sql::SampleData())) && transaction.Commit();
    }
    if (!made) {
        std::fprintf(stderr, "gaugen-db: cannot fill %s: %s\n", path.c_str(), db->LastError().c_str());
        db.reset();
        std::remove(path.c_str());
        return 1;
    }
    return 0;
}
