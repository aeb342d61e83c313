// The file dialogs of the common cases. Each runs one CLUMFileDialog and returns 1
// when the user confirmed, else 0; results are written only after a confirmation.
// The folder remembered in velmora.ini [ExtPath] is the one of the default extension.
#pragma once
#include <string>

#include "lumdialogs/LUMFileDialog.h"

// Any file (kind 1).
int SelectAllFile(int open, const char* fileName, const char* title, const char* filter,
                  const char* defaultExtension, platform::Window* parent, std::string& path,
                  std::string& extension, const char* initialFolder = nullptr);

// A picture to open (kind 4), previewed unless [Preview] NoBitmap.
int SelectBitmap(const char* fileName, const char* title, platform::Window* parent, std::string& path,
                 const char* initialFolder = nullptr);

// A design file (kind 2): .dsn, or .cus with a size for made-to-measure designs.
// size receives -1, or with the .cus filter 0 when opening and the chosen size when saving.
int SelectFileDsn(int open, const char* fileName, const char* title, int* olderVersion,
                  platform::Window* parent, std::string& path, const char* initialFolder = nullptr,
                  CGenSizeList* sizes = nullptr, int* size = nullptr);

// A rule library (kind 6), always previewed.
int SelectFileRul(int open, const char* fileName, const char* title, const char* filter,
                  const char* defaultExtension, int* olderVersion, platform::Window* parent,
                  std::string& path, std::string& extension, const char* initialFolder = nullptr,
                  int rightAligned = 0);

// A fabric pattern file (kind 7), always previewed.
int SelectFileFpf(int open, const char* fileName, const char* title, const char* filter,
                  const char* defaultExtension, platform::Window* parent, std::string& path,
                  std::string& extension, const char* initialFolder = nullptr, int rightAligned = 0);

// The older interface: path holds the initial name and receives the chosen path
// (at least 260 characters; at most 259 and a terminating zero are written).
// kind 0 to 4 chooses dialog kind 1 to 5.
int SelectFile(char* path, platform::Window* owner, const char* filter, const char* defaultExtension,
               const char* title, int open, unsigned long kind, int* olderVersion);
