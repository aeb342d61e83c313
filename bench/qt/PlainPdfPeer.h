#pragma once
// The plain PDF peer of the printing benchmark: Qt's own PDF writer and painter, one
// page after another, each page's outlines as one polyline apiece in a black one-pixel
// pen and nothing else. What a printed page costs at the least.

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygon>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/types.h"

namespace benchpeer {

using PageOutlines = std::vector<std::vector<platform::Point>>;

// The runs of the outline's lines that meet the page (0, 0)-(width, height), each run a
// polyline of its own, added to the page: a line wholly beyond the page draws nothing on it.
inline void AddLinesOnPage(PageOutlines& page, const std::vector<platform::Point>& outline,
                           platform::Size pixels)
{
    const auto meets = [&](const platform::Point& a, const platform::Point& b) {
        return std::max(a.x, b.x) >= 0 && std::min(a.x, b.x) <= pixels.cx && std::max(a.y, b.y) >= 0 &&
               std::min(a.y, b.y) <= pixels.cy;
    };
    std::vector<platform::Point> run;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        if (!meets(outline[i], outline[i + 1])) {
            if (run.size() > 1)
                page.push_back(std::move(run));
            run.clear();
            continue;
        }
        if (run.empty())
            run.push_back(outline[i]);
        run.push_back(outline[i + 1]);
    }
    if (run.size() > 1)
        page.push_back(std::move(run));
}

// Writes the pages (device pixels of width x height at dpi) into path; false on failure.
inline bool WritePlainPdf(const std::string& path, platform::Size pixels, int dpi,
                          const std::vector<PageOutlines>& pages)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(pixels.cx * 72.0 / dpi, pixels.cy * 72.0 / dpi), QPageSize::Point,
                                 QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QPen pen(Qt::black);
    pen.setWidth(0);
    painter.setPen(pen);
    QPolygon polygon;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !writer.newPage())
            return false;
        for (const std::vector<platform::Point>& outline : pages[i]) {
            polygon.clear();
            for (const platform::Point& p : outline)
                polygon << QPoint(p.x, p.y);
            painter.drawPolyline(polygon);
        }
    }
    return painter.end();
}

}  // namespace benchpeer
