// The clipboard as the suite uses it: text, and data under formats registered by
// name (the design streams of copied pieces, pictures). One process-wide clipboard;
// the backend behind it is an in-process store (headless and tests) or, under the Qt
// backend, the system clipboard, where each format travels under a MIME type of its
// own so that another process can read it.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using ClipboardBytes = std::vector<unsigned char>;

// Text (UTF-8) and pictures (PNG, SVG) go under these names; any other name is a format of
// the suite's own.
inline constexpr const char* kClipboardTextFormat = "text/plain";
inline constexpr const char* kClipboardPictureFormat = "image/png";
// Vector drawings (SVG) that other programs scale without loss.
inline constexpr const char* kClipboardVectorFormat = "image/svg+xml";

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Whether the clipboard can be opened now.
    virtual bool IsAvailable() { return true; }
    virtual void Clear() = 0;
    // Puts one format, keeping the others; false when the clipboard refused it.
    virtual bool Put(const std::string& format, const ClipboardBytes& bytes) = 0;
    virtual std::optional<ClipboardBytes> Get(const std::string& format) = 0;
    virtual bool Has(const std::string& format) = 0;
};

// Installs a backend; null puts the in-process store back (emptied).
void SetClipboardBackend(std::unique_ptr<ClipboardBackend> backend);
ClipboardBackend& Clipboard();

// The MIME type a format name travels under on the system clipboard: names that are
// MIME types already stay, others become "application/x-velmora-" and the name in lower
// case with every character but letters, digits, '.' and '-' turned into '-'.
std::string ClipboardMimeType(const std::string& format);

void SetClipboardText(const std::string& text);
// The text on the clipboard; empty when it holds none.
std::string GetClipboardText();
bool ClipboardHasText();
void EmptyClipboard();

// Data formats. SetClipboardData with replace empties the clipboard first; without it
// the format joins what is there (one copy offers several formats at once).
bool SetClipboardData(const std::string& format, const ClipboardBytes& bytes, bool replace);
std::optional<ClipboardBytes> GetClipboardData(const std::string& format);
bool ClipboardHasFormat(const std::string& format);
bool IsClipboardAvailable();

// Data offered in formats named as the clipboard's are: what a drag carries (dragdrop.h)
// and what a paste reads, so that the code taking it need not know which it was.
class DropData {
public:
    virtual ~DropData() = default;
    virtual bool Has(const std::string& format) const = 0;
    // The bytes under the format; nothing when it is not offered.
    virtual std::optional<ClipboardBytes> Get(const std::string& format) const = 0;
};

// Drop data held in memory: what a test drops, or a copy of a drag's data.
class MemoryDropData : public DropData {
public:
    MemoryDropData() = default;
    MemoryDropData(const std::string& format, ClipboardBytes bytes) { Put(format, std::move(bytes)); }
    void Put(const std::string& format, ClipboardBytes bytes) { m_formats[format] = std::move(bytes); }
    const std::map<std::string, ClipboardBytes>& Formats() const { return m_formats; }
    bool Has(const std::string& format) const override { return m_formats.count(format) != 0; }
    std::optional<ClipboardBytes> Get(const std::string& format) const override
    {
        auto it = m_formats.find(format);
        if (it == m_formats.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, ClipboardBytes> m_formats;
};

}  // namespace platform
