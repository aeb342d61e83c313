#include "lumdialogs/FileSelect.h"

#include <algorithm>
#include <cstring>

#include "lumdialogs/LumDialogsDLL.h"
#include "platform/profile.h"

namespace {

bool PreviewSwitchedOff()
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Preview", "NoBitmap", 0) != 0;
}

int DialogKindOf(unsigned long kind) { return kind <= 4 ? int(kind) + 1 : LUMFILE_ANY; }

}  // namespace

int SelectAllFile(int open, const char* fileName, const char* title, const char* filter,
                  const char* defaultExtension, platform::Window* parent, std::string& path,
                  std::string& extension, const char* initialFolder)
{
    CLUMFileDialog dlg(title, open, defaultExtension, fileName, 0, filter, parent, 0, 0, 0, initialFolder,
                       LUMFILE_ANY, 0);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    path = dlg.GetPathName();
    extension = dlg.GetFileExt();
    return 1;
}

int SelectBitmap(const char* fileName, const char* title, platform::Window* parent, std::string& path,
                 const char* initialFolder)
{
    const std::string filter = LumDialogsString(
        IDS_LUM_PICTURE_FILTER,
        "Windows Bitmap (BMP)|*.bmp|TIFF|*.tif|PaintBrush (PCX)|*.pcx|TrueVision (TGA)|*.tga|"
        "Amiga (IFF)|*.iff|PostScript (EPS)|*.eps|PhotoShop (PSD)|*.psd|JPEG-Image (JPG)|*.jpg|");
    CLUMFileDialog dlg(title, 1, "bmp", fileName, 0, filter.c_str(), parent, 0, !PreviewSwitchedOff(), 0,
                       initialFolder, LUMFILE_PICTURE, 0);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    path = dlg.GetPathName();
    return 1;
}

int SelectFileDsn(int open, const char* fileName, const char* title, int* olderVersion,
                  platform::Window* parent, std::string& path, const char* initialFolder, CGenSizeList* sizes,
                  int* size)
{
    const std::string filter =
        "(*.dsn)|*.dsn|(*.cus)|*.cus|" + LumDialogsString(IDS_LUM_ALL_FILES, "All Files(*.*)|*.*||");
    const int offerOlder = !open && olderVersion;
    CLUMFileDialog dlg(title, open, "dsn", fileName, 0, filter.c_str(), parent, 0, !PreviewSwitchedOff(),
                       offerOlder, initialFolder, LUMFILE_DESIGN, 0);
    if (sizes)
        dlg.SetSizeList(*sizes);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    path = dlg.GetPathName();
    if (offerOlder)
        *olderVersion = dlg.GetSave7();
    if (size) {
        *size = -1;
        if (dlg.CustomDesignFilter())
            *size = open ? 0 : dlg.ChosenSize();
    }
    return 1;
}

int SelectFileRul(int open, const char* fileName, const char* title, const char* filter,
                  const char* defaultExtension, int* olderVersion, platform::Window* parent,
                  std::string& path, std::string& extension, const char* initialFolder, int rightAligned)
{
    const int offerOlder = !open && olderVersion;
    CLUMFileDialog dlg(title, open, defaultExtension, fileName, 0, filter, parent, 0, 1, offerOlder,
                       initialFolder, LUMFILE_RULES, rightAligned);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    path = dlg.GetPathName();
    extension = dlg.GetFileExt();
    if (offerOlder)
        *olderVersion = dlg.GetSave7();
    return 1;
}

int SelectFileFpf(int open, const char* fileName, const char* title, const char* filter,
                  const char* defaultExtension, platform::Window* parent, std::string& path,
                  std::string& extension, const char* initialFolder, int rightAligned)
{
    CLUMFileDialog dlg(title, open, defaultExtension, fileName, 0, filter, parent, 0, 1, 0, initialFolder,
                       LUMFILE_FABRIC, rightAligned);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    path = dlg.GetPathName();
    extension = dlg.GetFileExt();
    return 1;
}

int SelectFile(char* path, platform::Window* owner, const char* filter, const char* defaultExtension,
               const char* title, int open, unsigned long kind, int* olderVersion)
{
    const int preview = kind != 0 && !PreviewSwitchedOff();
    const int offerOlder = !open && olderVersion && kind == 2;
    CLUMFileDialog dlg(title, open, defaultExtension, path, 0, filter, owner, 0, preview, offerOlder, nullptr,
                       DialogKindOf(kind), 0);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    if (path) {
        const std::string chosen = dlg.GetPathName();
        const size_t n = std::min<size_t>(chosen.size(), 259);
        std::memcpy(path, chosen.data(), n);
        path[n] = '\0';
    }
    if (offerOlder)
        *olderVersion = dlg.GetSave7();
    return 1;
}
