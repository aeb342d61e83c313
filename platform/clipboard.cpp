/*
 * Forwards text and named byte formats to one process-wide backend, which starts as an in-memory
 * map and can be swapped at run time. The text calls are thin wrappers over the data calls, using
 * the plain-text format name. The data calls ask the backend whether it can be opened before they
 * touch its contents, and answer false or nothing when it cannot.
 */
#include "platform/clipboard.h"

#include <cctype>
#include <map>

namespace platform {

namespace {

// Formats are kept in a map keyed by name: the clipboard of a headless run.
class MemoryClipboard final : public ClipboardBackend {
public:
    void Clear() override { m_formats.clear(); }
    bool Put(const std::string& format, const ClipboardBytes& bytes) override
    {
        m_formats[format] = bytes;
        return true;
    }
    std::optional<ClipboardBytes> Get(const std::string& format) override
    {
        const auto it = m_formats.find(format);
        if (it == m_formats.end())
            return std::nullopt;
        return it->second;
    }
    bool Has(const std::string& format) override { return m_formats.count(format) != 0; }

private:
    std::map<std::string, ClipboardBytes> m_formats;
};

// The function-local static is built on first use, so a caller running during static
// initialisation already finds a backend here.
std::unique_ptr<ClipboardBackend>& Slot()
{
    static std::unique_ptr<ClipboardBackend> backend = std::make_unique<MemoryClipboard>();
    return backend;
}

}  // namespace

void SetClipboardBackend(std::unique_ptr<ClipboardBackend> backend)
{
    // The slot is never left null, because Clipboard() dereferences it unchecked. The old backend
    // is destroyed here, so references taken from Clipboard() earlier must not be used afterwards.
    Slot() = backend ? std::move(backend) : std::make_unique<MemoryClipboard>();
}

ClipboardBackend& Clipboard() { return *Slot(); }

std::string ClipboardMimeType(const std::string& format)
{
    if (format.find('/') != std::string::npos)
        return format;
    std::string mime = "application/x-velmora-";
    // Works byte by byte: "Piece Data" ends as "piece-data", and in the default C locale each byte
    // of a multi-byte UTF-8 character becomes a '-' of its own.
    for (const char c : format) {
        const auto u = static_cast<unsigned char>(c);
        mime += std::isalnum(u) || c == '.' || c == '-' ? static_cast<char>(std::tolower(u)) : '-';
    }
    return mime;
}

void SetClipboardText(const std::string& text)
{
    SetClipboardData(kClipboardTextFormat, ClipboardBytes(text.begin(), text.end()), true);
}

std::string GetClipboardText()
{
    const std::optional<ClipboardBytes> bytes = GetClipboardData(kClipboardTextFormat);
    // Missing text and empty text look alike here; ClipboardHasText tells them apart.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool ClipboardHasText() { return ClipboardHasFormat(kClipboardTextFormat); }

void EmptyClipboard()
{
    if (Clipboard().IsAvailable())
        Clipboard().Clear();
}

bool SetClipboardData(const std::string& format, const ClipboardBytes& bytes, bool replace)
{
    ClipboardBackend& clipboard = Clipboard();
    if (!clipboard.IsAvailable())
        return false;
    if (replace)
        clipboard.Clear();
    return clipboard.Put(format, bytes);
}

std::optional<ClipboardBytes> GetClipboardData(const std::string& format)
{
    ClipboardBackend& clipboard = Clipboard();
    if (!clipboard.IsAvailable())
        return std::nullopt;
    return clipboard.Get(format);
}

bool ClipboardHasFormat(const std::string& format)
{
    ClipboardBackend& clipboard = Clipboard();
    return clipboard.IsAvailable() && clipboard.Has(format);
}

bool IsClipboardAvailable() { return Clipboard().IsAvailable(); }

}  // namespace platform
