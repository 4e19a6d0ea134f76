/*
 * Translates paper codes into Qt page sizes and layouts, and from those works out how much room a
 * page leaves for printing. Codes 1 to 16 are fixed, while codes above 999 come from a paper's
 * position in the list that paperList builds from the default printer and workstationCustomPapers.
 * pageSizeOf resolves a code, pageLayoutOf adds orientation and margins, and the two printable
 * functions measure the result.
 */
#include "printing/paper.h"

#include "platform/datasrc.h"
#include "platform/forms/qtbridge.h"

#include <QList>
#include <QMarginsF>
#include <QPrinterInfo>
#include <QSizeF>

#include <algorithm>

std::vector<CustomPaper> workstationCustomPapers;

const std::vector<PaperEntry>& standardPapers()
{
    static const std::vector<PaperEntry> papers = [] {
        // The code is the position in this table, and pageSizeOf indexes the list with code - 1. A
        // new order would give codes already stored another paper.
        const std::pair<const char*, QPageSize::PageSizeId> sizes[] = {
            {"A3", QPageSize::A3},         {"A4", QPageSize::A4},          {"A5", QPageSize::A5},
            {"B4", QPageSize::JisB4},      {"B5 (JIS)", QPageSize::JisB5}, {"四开", QPageSize::Quarto},
            {"十六开", QPageSize::Prc16K}, {"三十二开", QPageSize::Prc32K}, {"信纸", QPageSize::Letter},
            {"法律专用纸", QPageSize::Legal}, {"行政用纸", QPageSize::Executive}, {"声明", QPageSize::Statement},
            {"小报", QPageSize::Tabloid},  {"笔记", QPageSize::Note},      {"帐本", QPageSize::Ledger},
            {"对开纸", QPageSize::Folio}};
        std::vector<PaperEntry> list;
        int code = 0;
        for (const auto& [name, id] : sizes) list.push_back({name, ++code, QPageSize(id)});
        return list;
    }();
    return papers;
}

std::vector<PaperEntry> paperList()
{
    std::vector<PaperEntry> list;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QList<QPageSize> sizes = printer.isNull() ? QList<QPageSize>() : printer.supportedPageSizes();
    if (sizes.isEmpty()) {
        list = standardPapers();
    } else {
        for (const QPageSize& size : sizes) {
            const auto& standard = standardPapers();
            auto it = std::find_if(standard.begin(), standard.end(), [&](const PaperEntry& p) { return p.size.id() == size.id(); });
            // Sizes without a standard identity share the id Custom, so a match on it would say
            // nothing about the real size.
            if (it != standard.end() && size.id() != QPageSize::Custom)
                list.push_back(*it);
            else
                list.push_back({forms::fromQ(size.name()), 999 + static_cast<int>(list.size()) + 1, size});
        }
    }
    // Positions count every entry before them: after the sixteen standard papers the first custom
    // one gets 999 + 16 + 1 = 1016.
    for (const CustomPaper& p : workstationCustomPapers)
        list.push_back({p.name, 999 + static_cast<int>(list.size()) + 1,
                        QPageSize(QSizeF(p.width / 10.0, p.height / 10.0), QPageSize::Millimeter, forms::toQ(p.name))});
    return list;
}

QPageSize pageSizeOf(const platform::PrintInf& inf)
{
    if (inf.paper == -1 && inf.customWidth > 0 && inf.customHeight > 0)
        return QPageSize(QSizeF(inf.customWidth / 10.0, inf.customHeight / 10.0), QPageSize::Millimeter);
    if (inf.paper >= 1 && inf.paper <= 16) return standardPapers()[inf.paper - 1].size;
    // Positional codes have meaning only against the current list, so it is built anew here;
    // another printer or other custom papers can change what such a code finds.
    if (inf.paper > 999) {
        const std::vector<PaperEntry> list = paperList();
        for (const PaperEntry& p : list)
            if (p.code == inf.paper) return p.size;
    }
    return QPageSize(QPageSize::A4);
}

QPageLayout pageLayoutOf(const platform::PrintInf& inf)
{
    const QMarginsF margins(std::max(0, inf.left) / 10.0, std::max(0, inf.top) / 10.0, std::max(0, inf.right) / 10.0,
                            std::max(0, inf.bottom) / 10.0);
    QPageLayout layout(pageSizeOf(inf), inf.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // Margins larger than the paper leave a sliver rather than being refused as a whole.
    layout.setMode(QPageLayout::FullPageMode);
    // In full-page mode Qt accepts margins that standard mode would refuse. Standard mode is set
    // again afterwards because paintRect leaves the margins out in that mode alone.
    layout.setMargins(margins);
    layout.setMode(QPageLayout::StandardMode);
    return layout;
}

int printableWidth(const platform::PrintInf& inf)
{
    // A4 upright with 15 mm on either side gives (210 - 30) * 10 = 1800. The floor of 10 keeps the
    // result positive when the margins use up the paper, so callers may divide by it.
    return std::max(10, static_cast<int>(pageLayoutOf(inf).paintRect(QPageLayout::Millimeter).width() * 10));
}

int printableHeight(const platform::PrintInf& inf)
{
    return std::max(10, static_cast<int>(pageLayoutOf(inf).paintRect(QPageLayout::Millimeter).height() * 10));
}
