#include "printing/gridpainter.h"

#include "platform/files.h"
#include "platform/forms/qtbridge.h"
#include "printing/paper.h"

#include <QFont>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <set>
#include <utility>

using platform::CellArea;
using platform::DataSrc;

namespace {

// Font sizes are half-points, so 22 prints at 11 pt. The face is not the windows' Noto Sans CJK:
// that font draws 目, 金, 门 and many more with the glyphs of the radicals U+2F00 and U+2E80 on,
// and the PDF writer then names those radicals as the text, so a PDF's text could not be found or
// copied. Without this face installed the windows' face stands in.
const char* const kPrintFace = "WenQuanYi Micro Hei";
// A size from an imported template is kept within what a page can show (200 pt).
constexpr int kLargestFontSize = 400;

// Offsets of rows (or columns) from the first one: prefix[i] is the sum of the sizes before i.
std::vector<long long> prefixSums(int count, int (DataSrc::*size)(int) const, const DataSrc& grid)
{
    std::vector<long long> sums(static_cast<std::size_t>(count) + 2, 0);
    for (int i = 1; i <= count; ++i) sums[i + 1] = sums[i] + (grid.*size)(i);
    return sums;
}

// Bands of whole lines from first to last, each at most `room` long (a longer line stands alone).
std::vector<std::pair<int, int>> bands(int first, int last, double room, double scale, const std::vector<long long>& sums)
{
    std::vector<std::pair<int, int>> out;
    for (int start = first; start <= last;) {
        int end = start;
        while (end < last && (sums[end + 2] - sums[start]) * scale <= room) ++end;
        out.push_back({start, end});
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<GridPage> layoutGridPages(const DataSrc& grid, const GridPrintOptions& options)
{
    const double scale = options.scale > 0 ? options.scale : 1.0;
    const int header = std::clamp(options.headerRows, 0, grid.rowCount());
    const auto rows = prefixSums(grid.rowCount(), &DataSrc::rowHeight, grid);
    const auto cols = prefixSums(grid.colCount(), &DataSrc::columnWidth, grid);
    const double height = printableHeight(grid.printInf()) - rows[header + 1] * scale;
    auto rowBands = bands(header + 1, grid.rowCount(), height, scale, rows);
    if (rowBands.empty()) rowBands.push_back({header + 1, header});
    std::vector<GridPage> pages;
    for (const auto& [firstCol, lastCol] : bands(1, grid.colCount(), printableWidth(grid.printInf()), scale, cols))
        for (const auto& [firstRow, lastRow] : rowBands) pages.push_back({firstRow, lastRow, firstCol, lastCol});
    return pages;
}

void paintGridPage(QPainter& painter, const DataSrc& grid, const GridPage& page, const GridPrintOptions& options)
{
    const double k = painter.device()->logicalDpiX() / 254.0 * (options.scale > 0 ? options.scale : 1.0);
    const int header = std::clamp(options.headerRows, 0, grid.rowCount());
    const auto rows = prefixSums(grid.rowCount(), &DataSrc::rowHeight, grid);
    const auto cols = prefixSums(grid.colCount(), &DataSrc::columnWidth, grid);
    auto yOf = [&](int r) { return double(r <= header ? rows[r] : rows[header + 1] + rows[r] - rows[page.firstRow]); };
    auto xOf = [&](int c) { return double(cols[c] - cols[page.firstCol]); };
    const double width = xOf(page.lastCol + 1);
    const QRectF headerZone(0, 0, width * k, rows[header + 1] * k);
    const QRectF bodyZone(0, headerZone.bottom(), width * k,
                          page.lastRow >= page.firstRow ? (rows[page.lastRow + 1] - rows[page.firstRow]) * k : 0);
    // A header row's next row is not below it on a later page: sizes come from the sums alone.
    auto rectOf = [&](const CellArea& a) {
        return QRectF(xOf(a.col) * k, yOf(a.row) * k, double(cols[a.lastCol() + 1] - cols[a.col]) * k,
                      double(rows[a.lastRow() + 1] - rows[a.row]) * k);
    };
    std::vector<int> shownRows;
    for (int r = 1; r <= header; ++r) shownRows.push_back(r);
    for (int r = page.firstRow; r <= page.lastRow; ++r) shownRows.push_back(r);

    std::set<std::pair<int, int>> drawn;
    for (int r : shownRows)
        for (int c = page.firstCol; c <= page.lastCol; ++c) {
            const CellArea area = grid.areaAt(r, c);
            if (!drawn.insert({area.row, area.col}).second) continue;
            const QRectF rect = rectOf(area);
            const QRectF clip = rect.intersected(area.row <= header ? headerZone : bodyZone);
            if (clip.isEmpty()) continue;
            const platform::GridCell& cell = grid.cell(area.row, area.col);
            painter.save();
            painter.setClipRect(clip);
            if (cell.background != platform::kNoColour)
                painter.fillRect(rect, forms::toQColour(static_cast<int>(cell.background & 0xFFFFFF)));
            if (cell.kind == platform::kCellPicture && !cell.picture.empty()) {
                QImage image;
                if (image.loadFromData(reinterpret_cast<const uchar*>(cell.picture.data()), static_cast<int>(cell.picture.size()))) {
                    QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
                }
            } else if (!cell.text.empty()) {
                QFont font(QString::fromLatin1(kPrintFace));
                font.setPointSizeF(std::clamp(cell.fontSize, 1, kLargestFontSize) / 2.0 * (options.scale > 0 ? options.scale : 1.0));
                font.setBold(cell.fontStyle & 1);
                font.setItalic(cell.fontStyle & 2);
                font.setUnderline(cell.fontStyle & 4);
                painter.setFont(font);
                painter.setPen(forms::toQColour(static_cast<int>(cell.textColour & 0xFFFFFF)));
                const int horizontal = cell.alignment == 5 ? Qt::AlignHCenter : cell.alignment == 6 ? Qt::AlignRight : Qt::AlignLeft;
                const double pad = 5 * k;
                painter.drawText(rect.adjusted(pad, 0, -pad, 0), horizontal | Qt::AlignVCenter | Qt::TextWordWrap,
                                 forms::toQ(cell.text));
            }
            painter.restore();
        }

    // Lines: a cell's side is drawn where it lies on the edge of its merged area.
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 1.5 * k));
    painter.setPen(pen);
    for (int r : shownRows)
        for (int c = page.firstCol; c <= page.lastCol; ++c) {
            const int lines = grid.cell(r, c).borders;
            if (lines == 0) continue;
            const CellArea area = grid.areaAt(r, c);
            const QRectF rect = rectOf({r, c, 1, 1});
            painter.setClipRect((r <= header ? headerZone : bodyZone).adjusted(-pen.widthF(), -pen.widthF(), pen.widthF(), pen.widthF()));
            if ((lines & platform::border::Left) && c == area.col) painter.drawLine(rect.topLeft(), rect.bottomLeft());
            if ((lines & platform::border::Right) && c == area.lastCol()) painter.drawLine(rect.topRight(), rect.bottomRight());
            if ((lines & platform::border::Top) && r == area.row) painter.drawLine(rect.topLeft(), rect.topRight());
            if ((lines & platform::border::Bottom) && r == area.lastRow()) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    painter.restore();
}

bool paintGridPages(QPagedPaintDevice& device, const DataSrc& grid, const GridPrintOptions& options)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const std::vector<GridPage> pages = layoutGridPages(grid, options);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) device.newPage();
        paintGridPage(painter, grid, pages[i], options);
    }
    return painter.end();
}

bool writeGridPdf(const DataSrc& grid, const std::string& gbkPath, const GridPrintOptions& options)
{
    QPdfWriter writer(QString::fromStdString(platform::toNativePath(gbkPath)));
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Korvel"));
    if (!writer.setPageLayout(pageLayoutOf(grid.printInf()))) return false;
    return paintGridPages(writer, grid, options);
}
