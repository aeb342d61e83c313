// The clipboard as the suite uses it for text: one process-wide store that cut,
// copy and paste of tables and fields go through.
#pragma once
#include <string>

namespace platform {

void SetClipboardText(const std::string& text);
// The text on the clipboard; empty when it holds none.
std::string GetClipboardText();
bool ClipboardHasText();
void EmptyClipboard();

}  // namespace platform
