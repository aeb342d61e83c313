// The suite's open and save dialog: the platform's file dialog with the child
// template 487 of utility_res (preview frame, older-version box, size list), a
// preview of design, marker, picture, rule library and fabric pattern files, and
// the last folder used for each extension remembered in velmora.ini [ExtPath].
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumdialogs/FilePreview.h"
#include "platform/image.h"
#include "platform/ui.h"

// One size of a made-to-measure design as the size list shows it.
struct CGenSizeEntry {
    platform::Color colour = 0;
    std::string name;
    int spare = -1;  // the dialog only copies it
};

// The callers' size list: the sizes and the index of the current one.
struct CGenSizeList {
    std::vector<CGenSizeEntry> sizes;
    int current = 0;
};

// File kinds of the dialog.
enum : int {
    LUMFILE_CALLER = 0,  // the caller's flags
    LUMFILE_ANY = 1,
    LUMFILE_DESIGN = 2,  // .dsn / .cus with sizes
    LUMFILE_DESIGNLIKE = 3,
    LUMFILE_PICTURE = 4,
    LUMFILE_NOPREVIEW = 5,
    LUMFILE_RULES = 6,
    LUMFILE_FABRIC = 7,
};

// Ids of the child template and its controls.
enum : int {
    IDD_LUMFILEDIALOG_PREVIEW = 487,
    IDC_LUMFILE_PREVIEW = 1411,
    IDC_LUMFILE_SAVE7 = 3000,
    IDC_LUMFILE_SIZES = 1375,
};

// A text of LumDialogs' own string table, or fallback when it is not there.
std::string LumDialogsString(int id, const char* fallback);

// Where a file dialog starts when neither its caller nor [ExtPath] names a folder: the
// program answers with the folder of the design it works on (empty: the platform's choice).
void SetFileDialogFallbackFolder(std::function<std::string()> folder);

class CLUMFileDialog : public platform::FileDialog {
public:
    CLUMFileDialog(const char* title, int open, const char* defaultExtension, const char* fileName,
                   unsigned long flags, const char* filter, platform::Window* parent, int filterIndex,
                   int preview, int offerOlderVersion, const char* initialFolder, int kind, int rightAligned);
    ~CLUMFileDialog() override;

    // The dialog flags of a kind; flags counts only for kind 0.
    static unsigned long FlagsForKind(int kind, unsigned long flags);
    // The [ExtPath] key of filter entry filterIndex (1-based): the pattern's
    // extension, at most 4 characters. Empty when the filter has no such entry.
    static std::string FilterExtensionKey(const char* filter, int filterIndex);

    // The [ExtPath] value of a chosen path: drive and folder without the trailing
    // separator (C:\DATA\X.DSN gives C:\DATA, C:\X.DSN gives C:); empty
    // for a bare name.
    static std::string ExtPathFolder(const std::string& path);
    // The initial file name: the path when the file exists, else its name and
    // extension (nothing when either holds a ':'). Null for a null path.
    char* alignFileName(const char* path);

    int DoModal() override;
    int GetSave7() const { return m_bSave7; }

    // The sizes a made-to-measure save offers, drawn in the size list.
    void SetSizeList(const CGenSizeList& sizes);

    // Reads the preview of a design or marker file's embedded picture; null when
    // the preview is off or there is none. size receives the block's buffer size.
    void* GetBitmapBlock(const std::string& path, long* size);

    // State, for the selection functions and tests.
    int Kind() const { return m_nKind; }
    bool PreviewEnabled() const { return m_bPreview != 0; }
    bool OlderVersionOffered() const { return m_bSave7Offered != 0; }
    bool CustomDesignFilter() const { return m_bCustomFilter != 0; }
    int ChosenSize() const { return m_nChosenSize; }
    const std::string& ExtensionKey() const { return m_szExtKey; }
    const std::string& RememberedFolder() const { return m_szExtPath; }
    const std::string& InitialFileName() const { return m_szInitFileName; }
    const std::string& FileTitleBuffer() const { return m_szFileTitle; }
    int PreviewWidth() const { return m_nPreviewWidth; }
    int PreviewHeight() const { return m_nPreviewHeight; }
    bool HasPicture() const { return m_picture.has_value(); }
    int NameCountA() const { return m_nCountA; }
    int NameCountB() const { return m_nCountB; }
    const PreviewNames& NamesA() const { return m_namesA; }
    const PreviewNames& NamesB() const { return m_namesB; }

    // Hooks of the platform dialog.
    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnTypeChange() override;
    void OnNotify(int code) override;
    bool OnFileNameOK() override;
    void OnFileNameChange() override;
    void OnPaint(platform::DC& dc) override;
    void OnDrawItem(platform::DrawItem& item) override;

private:
    bool KindHasTemplate() const;
    // The rectangle of the preview frame in this dialog's client coordinates.
    std::optional<platform::Rect> PreviewFrameRect() const;
    void PaintNames(platform::DC& dc, const platform::Rect& frame);
    void DrawSizeItem(platform::DrawItem& item);
    void FreePreview();

    platform::ResModule m_hPrevResource = nullptr;
    std::string m_szFileTitle;
    int m_bNoValidate = 0;
    std::string m_szExtKey;
    std::string m_szExtPath;
    std::string m_szInitFileName;
    int m_bPreview = 0;
    int m_bSave7Offered = 0;
    int m_bSave7 = 0;
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;
    std::optional<platform::Bitmap> m_picture;  // the preview picture ("handle" -1: none)
    std::optional<PictureBlock> m_previewBlock;
    int m_bUseEmbeddedBlock = 1;
    int m_nKind = 0;
    int m_nCountA = 0;
    int m_nCountB = 0;
    PreviewNames m_namesB;
    PreviewNames m_namesA;
    int m_bOpen = 0;
    int m_bRightAligned = 0;
    int m_bCustomFilter = 0;
    std::vector<CGenSizeEntry> m_sizeList;
    int m_nCurrentSize = 0;
    platform::Window* m_pSizeCombo = nullptr;
    int m_nChosenSize = 0;
};
