// The surfaces of PainterDC: pictures in memory and PDF documents (SVG drawings: SvgDC.cpp).
// Files are written through QSaveFile: the target appears only when complete.
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QSaveFile>
#include <cerrno>

#include "platform/qt/QtPrivate.h"

namespace platform::qt {

PainterDC::Impl::Impl() = default;

// Members go in the reverse of the order they depend on each other: the painter draws on pdf, and
// pdf writes into file, so file is dealt with last. After a successful commit the file is closed
// and cancelWriting has nothing left to undo.
PainterDC::Impl::~Impl()
{
    ReleaseHeldPainter(*this);
    // The painter ends before its device goes; an unfinished file is discarded.
    if (painter && painter->isActive())
        painter->end();
    painter.reset();
    pdf.reset();
    if (file)
        file->cancelWriting();
}

// The picture drawn on, whichever of the three this surface was built with. A PDF surface gives
// null when its file could not be opened, and again once Finish or Discard has reset pdf.
const QPaintDevice* PainterDC::Impl::Device() const
{
    if (image)
        return image.get();
    if (target)
        return target.get();
    if (pdf)
        return pdf.get();
    return nullptr;
}

bool PainterDC::Impl::Finish()
{
    // A repeated call reports the first result and commits nothing again, so a destructor may call
    // Finish after an explicit one.
    if (finished)
        return !failed;
    // Held lines need the painter still active, so they are drawn before it ends.
    DrawPendingLines(*this);
    finished = true;
    if (painter && painter->isActive()) {
        if (!painter->end())
            failed = true;
    }
    painter.reset();
    pdf.reset();  // flushes the document into the file
    if (!file)
        return false;
    // A write the disk did not take (a full disk, the file-size limit) fails the file: the
    // device's buffer went out short, and the save would otherwise keep what did fit.
    if (!failed && (!file->flush() || file->error() != QFileDevice::NoError))
        failed = true;
    if (failed) {
        // cancelWriting can make system calls that change errno; the value is carried across it so
        // the caller can still read why the write failed.
        const int error = errno;
        file->cancelWriting();
        errno = error;
        return false;
    }
    if (!file->commit())
        failed = true;
    return !failed;
}

namespace {

QString QPath(const std::string& path) { return PathToQ(path); }

std::unique_ptr<PainterDC::Impl> RasterImpl(std::shared_ptr<QImage> image, int dpi)
{
    // No painter is begun here, unlike in VectorImpl and PageImpl. The size comes from the image
    // itself, not from what was asked for, and is read before the image is moved away.
    auto impl = std::make_unique<PainterDC::Impl>();
    impl->kind = PainterDC::Impl::Kind::Image;
    impl->dpi = dpi > 0 ? dpi : 96;
    if (image && !image->isNull()) {
        impl->width = image->width();
        impl->height = image->height();
    }
    impl->image = std::move(image);
    return impl;
}

std::shared_ptr<QImage> NewImage(int width, int height, Color background, int dpi)
{
    if (width <= 0 || height <= 0)
        return std::make_shared<QImage>();
    auto img = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (img->isNull())
        return img;  // too large to allocate
    img->fill(ToQColor(background));
    // PNG and QImage keep resolution in dots per metre: 96 dpi / 0.0254 is 3779.5, stored as 3780.
    // MakeSurfaceDC turns it back: 3780 * 0.0254 is 96.01, rounded to 96.
    const int dpm = int(std::lround((dpi > 0 ? dpi : 96) / 0.0254));
    img->setDotsPerMeterX(dpm);
    img->setDotsPerMeterY(dpm);
    return img;
}

std::shared_ptr<QImage> ImageOf(const Bitmap& picture)
{
    QImage img = ToQImage(picture);
    if (img.isNull())
        return std::make_shared<QImage>();
    // The same pixel format as NewImage, so both RasterDC constructors give an opaque 32-bit
    // picture.
    return std::make_shared<QImage>(img.convertToFormat(QImage::Format_RGB32));
}

std::unique_ptr<PainterDC::Impl> VectorImpl(PainterDC::Impl::Kind kind, const std::string& path, int width,
                                            int height, int dpi, const std::string& title)
{
    auto impl = std::make_unique<PainterDC::Impl>();
    impl->kind = kind;
    impl->width = std::max(1, width);
    impl->height = std::max(1, height);
    impl->dpi = dpi > 0 ? dpi : 96;
    impl->file = std::make_unique<QSaveFile>(QPath(path));
    // The arguments are tested, not impl->width and impl->height, which were already raised to at
    // least 1. An empty size fails before the file is opened, and painter and pdf then stay null.
    if (width <= 0 || height <= 0 || !impl->file->open(QIODevice::WriteOnly)) {
        impl->failed = true;
        return impl;
    }
    impl->painter = std::make_unique<QPainter>();
    impl->pdf = std::make_unique<QPdfWriter>(impl->file.get());
    // Resolution, margins and page size are set before begin(), which starts the first page with
    // them.
    impl->pdf->setResolution(impl->dpi);
    impl->pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    // Pixels become points of 1/72 inch: 960 pixels at 96 dpi give 720 points, or 10 inches.
    // ExactMatch keeps that size; the default fuzzy match could swap in a standard paper size a
    // few points off.
    impl->pdf->setPageSize(QPageSize(QSizeF(impl->width * 72.0 / impl->dpi, impl->height * 72.0 / impl->dpi),
                                     QPageSize::Point, QString(), QPageSize::ExactMatch));
    impl->pdf->setTitle(ToQ(title));
    impl->pdf->setCreator(QStringLiteral("Velmora"));
    const bool begun = impl->painter->begin(impl->pdf.get());
    if (!begun)
        impl->failed = true;
    return impl;
}

}  // namespace

RasterDC::RasterDC(int width, int height, Color background, int dpi)
    : PainterDC(RasterImpl(NewImage(width, height, background, dpi), dpi))
{}

RasterDC::RasterDC(const Bitmap& picture, int dpi) : PainterDC(RasterImpl(ImageOf(picture), dpi)) {}

RasterDC::RasterDC(std::unique_ptr<Impl> impl) : PainterDC(std::move(impl)) {}

int RasterDC::Width() const { return m_impl->width; }
int RasterDC::Height() const { return m_impl->height; }

Bitmap RasterDC::ToBitmap() const
{
    if (!m_impl->image)
        return {};
    return FromQImage(*m_impl->image);
}

// Writes through a temporary file, so on failure a file already at the path keeps its content.
// errno is cleared first so that a failure without a system error does not show an older one.
bool RasterDC::SavePng(const std::string& path) const
{
    if (!m_impl->image || m_impl->image->isNull())
        return false;
    QSaveFile file(QPath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The last of the picture waits in the file's buffer: a flush the disk does not take
    // (a full disk, the file-size limit) fails the save, which would otherwise keep what fit.
    errno = 0;
    if (!m_impl->image->save(&file, "PNG") || !file.flush() || file.error() != QFileDevice::NoError) {
        const int error = errno;
        file.cancelWriting();
        errno = error;
        return false;
    }
    return file.commit();
}

std::unique_ptr<RasterDC> MakeSurfaceDC(std::shared_ptr<QImage> image, QPoint origin,
                                        std::optional<QRegion> clip, std::function<void()> onDraw)
{
    // Must come before the image is moved into RasterImpl. An image that is null or has no
    // resolution counts as 96 dpi.
    const int dpi =
        image && image->dotsPerMeterX() > 0 ? int(std::lround(image->dotsPerMeterX() * 0.0254)) : 96;
    auto impl = RasterImpl(std::move(image), dpi);
    impl->origin = origin;
    impl->systemClip = std::move(clip);
    impl->onDraw = std::move(onDraw);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        impl->screenPixels = screen->size();
        impl->screenMm = ScreenMillimetres(screen);
    }
    return std::make_unique<RasterDC>(std::move(impl));
}

namespace {

// Drawing uses the page's own pixels and dpi, while the picture in memory has the size shown. A
// page of 800 x 1200 shown at 400 x 600 gets a pageScale of 0.5 both ways. A shown size of zero or
// less makes NewImage return a null image, which the test below turns into a failure.
std::unique_ptr<PainterDC::Impl> PageImpl(Size page, int dpi, Size shown, Color background)
{
    auto impl = std::make_unique<PainterDC::Impl>();
    impl->kind = PainterDC::Impl::Kind::Pdf;
    impl->width = std::max(1, page.cx);
    impl->height = std::max(1, page.cy);
    impl->dpi = dpi > 0 ? dpi : 96;
    impl->target = NewImage(shown.cx, shown.cy, background, impl->dpi);
    if (page.cx <= 0 || page.cy <= 0 || impl->target->isNull()) {
        impl->failed = true;
        return impl;
    }
    impl->pageScale = QTransform::fromScale(double(shown.cx) / impl->width, double(shown.cy) / impl->height);
    impl->painter = std::make_unique<QPainter>();
    if (!impl->painter->begin(impl->target.get()))
        impl->failed = true;
    return impl;
}

}  // namespace

PagePictureDC::PagePictureDC(Size page, int dpi, Size shown, Color background)
    : PainterDC(PageImpl(page, dpi, shown, background))
{}
bool PagePictureDC::IsOk() const { return !m_impl->failed && !m_impl->finished; }
// Gives the picture once: it marks the surface finished, so a second call, like one on a failed
// surface, returns an empty Bitmap.
Bitmap PagePictureDC::Finish()
{
    if (!IsOk())
        return {};
    DrawPendingLines(*m_impl);
    m_impl->finished = true;
    m_impl->painter->end();
    return FromQImage(*m_impl->target);
}

PdfDC::PdfDC(const std::string& path, int width, int height, int dpi, const std::string& title)
    : PainterDC(VectorImpl(Impl::Kind::Pdf, path, width, height, dpi, title))
{}
// A document not finished by hand is completed and committed here. To drop it, call Discard first.
PdfDC::~PdfDC() { m_impl->Finish(); }
bool PdfDC::IsOk() const { return !m_impl->failed && !m_impl->finished; }
bool PdfDC::NewPage()
{
    if (!IsOk())
        return false;
    // Held lines belong to the page being left; drawn after newPage() they would land on the next
    // one.
    DrawPendingLines(*m_impl);
    return m_impl->pdf->newPage();
}
bool PdfDC::Finish() { return m_impl->Finish(); }
void PdfDC::Discard()
{
    if (m_impl->finished)
        return;
    // Setting both flags makes the later Finish of the destructor return false at once, without a
    // commit. The held lines are dropped undrawn.
    m_impl->finished = true;
    m_impl->failed = true;
    m_impl->lines = PendingLines{};
    if (m_impl->painter && m_impl->painter->isActive())
        m_impl->painter->end();
    m_impl->painter.reset();
    m_impl->pdf.reset();
    if (m_impl->file)
        m_impl->file->cancelWriting();
}

// The result is that of Finish, so true means the file was committed. An empty draw still gives a
// document with one blank page.
bool RenderToPdf(const std::string& path, Size page, const std::function<void(DC&)>& draw, int dpi)
{
    PdfDC dc(path, page.cx, page.cy, dpi);
    if (!dc.IsOk())
        return false;
    if (draw)
        draw(dc);
    return dc.Finish();
}

bool RenderToSvg(const std::string& path, Size size, const std::function<void(DC&)>& draw, int dpi)
{
    SvgDC dc(path, size.cx, size.cy, dpi);
    if (!dc.IsOk())
        return false;
    if (draw)
        draw(dc);
    return dc.Finish();
}

bool RenderToPng(const std::string& path, Size size, const std::function<void(DC&)>& draw)
{
    RasterDC dc(size.cx, size.cy);
    if (dc.Width() <= 0)
        return false;
    if (draw)
        draw(dc);
    return dc.SavePng(path);
}

}  // namespace platform::qt
