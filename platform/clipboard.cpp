#include "platform/clipboard.h"

#include <optional>

namespace platform {

namespace {
std::optional<std::string>& Store()
{
    static std::optional<std::string> text;
    return text;
}
}  // namespace

void SetClipboardText(const std::string& text) { Store() = text; }

std::string GetClipboardText() { return Store().value_or(std::string()); }

bool ClipboardHasText() { return Store().has_value(); }

void EmptyClipboard() { Store().reset(); }

}  // namespace platform
