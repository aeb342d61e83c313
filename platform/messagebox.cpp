/*
 * Answers a message box through the installed function or, with none, on stderr with the type's
 * default button; the count goes up before either, whoever answers.
 */
#include "platform/messagebox.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace platform {

namespace {
using MessageSink = std::function<int(const std::string&, const std::string&, unsigned)>;
MessageSink& Sink()
{
    static MessageSink sink;
    return sink;
}
std::atomic<unsigned long> shown{0};
}  // namespace

unsigned long MessagesShown() { return shown.load(); }

int ShowMessage(const std::string& text, const std::string& caption, unsigned type)
{
    ++shown;
    if (Sink())
        return Sink()(text, caption, type);
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    return DefaultAnswer(type);
}

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

int DefaultAnswer(unsigned type)
{
    static const std::vector<std::vector<int>> buttons = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL},
    };
    unsigned kind = type & MB_TYPEMASK;
    const auto& b = kind < buttons.size() ? buttons[kind] : buttons[0];
    // The default button is a zero-based index: MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103, so kind 3
    // and def 1 give IDNO. An index past the row's last button falls back to the first.
    size_t def = (type & MB_DEFMASK) >> 8;
    return def < b.size() ? b[def] : b[0];
}

}  // namespace platform
