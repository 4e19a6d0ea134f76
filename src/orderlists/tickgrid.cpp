/*
 * Locks a tick-box grid except for its ticks, collects the IDs of the ticked rows and trims a
 * pager bar.
 */
#include "orderlists/tickgrid.h"

#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"

#include <QTextDocument>

#include <cstdlib>

void lockAllButTicks(forms::EGrid& grid)
{
    // With the heading row alone the range would run from row 1 to row 0.
    if (grid.rowCount() > 1) grid.setReadOnly(1, 1, grid.rowCount() - 1, grid.colCount() - 1, true);
}

std::vector<std::string> tickedGridIds(const forms::EGrid& grid)
{
    std::vector<std::string> ids;
    const int last = grid.colCount() - 1;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string id = grid.cellText(r, last);
        if (grid.cellChecked(r, 0) && std::atof(id.c_str()) > 0) ids.push_back(id);
    }
    return ids;
}

void fitPagerBar(forms::SimpleHtml& bar)
{
    bar.view().document()->setDocumentMargin(0);
    bar.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
