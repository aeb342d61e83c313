// gaugen-db: makes a measurement database.
//
//   gaugen-db FILE            a new database with the measurement tables, empty
//   gaugen-db --sample FILE   the same, filled with the sample's countries, pattern types,
//                             size formats, measures and values, and the measures' pictures
//                             in the folder FILE's name gives beside it ("measuredb-pictures")
#include <cstdio>
#include <cstring>
#include <string>

#include <filesystem>
#include <system_error>

#include "gaugen/db/Queries.h"
#include "gaugen/db/SamplePictures.h"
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
    // The whole file in one transaction: a failure leaves no half-made database behind, nor
    // a picture folder this run made.
    const std::string pictures = gaugen::SamplePictureFolder(path);
    std::error_code ec;
    const bool picturesWere = std::filesystem::exists(pictures, ec);
    bool made = false;
    std::string why;
    {
        platform::db::Transaction transaction(*db);
        made = transaction.Began() && db->RunScript(gaugen::sql::Schema()) &&
               (!sample || db->RunScript(gaugen::sql::SampleData()));
        if (made && sample && !gaugen::AddSamplePictures(*db, pictures, &why))
            made = false;
        made = made && transaction.Commit();
    }
    if (!made) {
        std::fprintf(stderr, "gaugen-db: cannot fill %s: %s\n", path.c_str(),
                     why.empty() ? db->LastError().c_str() : why.c_str());
        db.reset();
        std::remove(path.c_str());
        if (sample && !picturesWere)
            std::filesystem::remove_all(pictures, ec);
        return 1;
    }
    return 0;
}
