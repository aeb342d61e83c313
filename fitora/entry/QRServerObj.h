// The style selection object behind the library's exported functions: one lives for one
// call, with the database it opens for that call.
#pragma once
#include <memory>
#include <string>

class CAllData;
class CDBDatabase;
class CGenStrArray;

namespace platform {
class Window;
}

class CQRServerObj {
public:
    CQRServerObj();
    CQRServerObj(const CQRServerObj&) = delete;
    CQRServerObj& operator=(const CQRServerObj&) = delete;
    virtual ~CQRServerObj();

    // Runs the database manager window over parent; the paths of the style files that Load
    // Style wrote are appended to paths. 1 when any was appended.
    int GetMultiDimSet(CGenStrArray& paths, platform::Window* parent);
    // The new style's FileId, 0 when nothing was stored, -1 when storing failed.
    int StoreData(const char* path, CAllData* document);
    // 1 when a file or folder of the path exists.
    int CheckPath(const std::string& path);

    CDBDatabase* GetDatabase() { return m_database.get(); }

private:
    std::unique_ptr<CDBDatabase> m_database;
};
