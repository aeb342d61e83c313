// The system clipboard through QClipboard: every format under its MIME type, text also
// as Qt's plain text so that other programs take it.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/clipboard.h"
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

// Reaches the application's QClipboard afresh on every call and keeps no state of its own. Put
// adds one format to what is already offered, so new contents are built by Clear followed by one
// Put per format. Get and Has look a format up under the same MIME name. Only IsAvailable tests
// for a null clipboard, so it must hold before the other calls.
class QtClipboard final : public ClipboardBackend {
public:
    bool IsAvailable() override { return QGuiApplication::clipboard() != nullptr; }
    void Clear() override { QGuiApplication::clipboard()->clear(); }
    bool Put(const std::string& format, const ClipboardBytes& bytes) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Qt replaces the whole offer: copy what is there, then add the format.
        auto* data = new QMimeData;
        // Must run before setMimeData, which ends the life of the old object. A format put twice
        // keeps the later bytes.
        if (const QMimeData* old = clipboard->mimeData())
            for (const QString& mime : old->formats())
                data->setData(mime, old->data(mime));
        const QByteArray payload(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size()));
        // Text must be valid UTF-8 to survive: a stray 0xFF byte becomes U+FFFD.
        if (format == kClipboardTextFormat)
            data->setText(QString::fromUtf8(payload));
        else
            data->setData(QString::fromStdString(ClipboardMimeType(format)), payload);
        // The clipboard takes ownership of data, so it is not deleted here.
        clipboard->setMimeData(data);
        return true;
    }
    std::optional<ClipboardBytes> Get(const std::string& format) override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QString mime = QString::fromStdString(ClipboardMimeType(format));
        // An absent format gives nullopt, while one present without bytes gives an empty vector.
        if (!data || !data->hasFormat(mime))
            return std::nullopt;
        const QByteArray payload = format == kClipboardTextFormat ? data->text().toUtf8() : data->data(mime);
        return ClipboardBytes(payload.begin(), payload.end());
    }
    bool Has(const std::string& format) override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(QString::fromStdString(ClipboardMimeType(format)));
    }
};

}  // namespace

void InstallClipboard() { SetClipboardBackend(std::make_unique<QtClipboard>()); }

}  // namespace platform::qt
