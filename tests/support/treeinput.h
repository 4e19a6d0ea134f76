#pragma once
// Clicks on the check box of a tree or list item, where the operator's mouse would land.
#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/forms/lists.h"
#include "support/operatorinput.h"

namespace testsupport {

inline QTreeWidgetItem* treeItem(forms::TreeBox& tree, int index)
{
    auto* view = static_cast<QTreeWidget*>(tree.widget());
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (index-- == 0) return *it;
    return nullptr;
}

// Opens the item's ancestors and scrolls it into view first, as the operator would.
inline bool clickTreeCheckBox(forms::TreeBox& tree, int index)
{
    auto* view = static_cast<QTreeWidget*>(tree.widget());
    QTreeWidgetItem* item = treeItem(tree, index);
    if (!item) return false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    view->scrollToItem(item);
    QApplication::processEvents();
    const QRect rect = view->visualItemRect(item);
    if (!rect.isValid()) return false;
    const int box = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
    click(view->viewport(), QPoint(rect.left() + 3 + box / 2, rect.center().y()));
    QApplication::processEvents();
    return true;
}

// The box of a list item sits after the item's indent.
inline bool clickListCheckBox(forms::ListView& list, int index)
{
    auto* view = static_cast<QTreeWidget*>(list.widget());
    QTreeWidgetItem* item = view->topLevelItem(index);
    if (!item) return false;
    view->scrollToItem(item);
    QApplication::processEvents();
    const QRect rect = view->visualItemRect(item);
    if (!rect.isValid()) return false;
    const int box = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
    const int left = rect.left() + list.itemIndent(index) * forms::ListView::kIndentStep;
    click(view->viewport(), QPoint(left + 3 + box / 2, rect.center().y()));
    QApplication::processEvents();
    return true;
}

}  // namespace testsupport
