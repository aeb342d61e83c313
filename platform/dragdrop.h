// Drag and drop onto windows. A window accepts drops while a drop target is registered
// for it; the target hears what a drag over the window offers and takes the drop. The
// data offers formats named as clipboard formats are (a registered name, or a MIME type)
// and the bytes of each; the Qt backend reads them from the drag's MIME data, each format
// under its clipboard MIME type, and delivers drops through DropOnWindow, which tests
// call as a user's drop would arrive.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/clipboard.h"
#include "platform/types.h"

namespace platform {

// What a drop would do (DROPEFFECT_ codes).
enum DropEffect : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1 };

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

class Window;

class DropTarget {
public:
    virtual ~DropTarget() = default;
    // What a drop of the data at the point (the window's client coordinates) would do.
    virtual int OnDragOver(const DropData& data, Point pt) = 0;
    // Takes the drop; true when it did.
    virtual bool OnDrop(const DropData& data, Point pt) = 0;
};

// Registers the window's drop target (null: the window takes no drops). The target is
// not owned; it is unregistered before it or the window goes.
void RegisterDropTarget(const Window& w, DropTarget* target);
DropTarget* DropTargetOf(const Window& w);
// What a user's drop of the data at the point does: nothing unless the window is an
// enabled window with a drop target whose OnDragOver accepts the data, else OnDrop.
bool DropOnWindow(Window& w, const DropData& data, Point pt);

}  // namespace platform
