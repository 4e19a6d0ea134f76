/*
 * Shows a category tree and hands the choice made in it to one of two moves of goodsrules. Shared
 * inputs decide table and mode: creating the window loads the tree from them, destroying it
 * empties them. In node mode the selected entry is the target for moveCategoryNode. In row mode
 * the marks exist only as image numbers in the tree, flipped by a double click and collected by
 * moveToCategory for assignRowsToCategories. A refused move leaves the window open, and after a
 * row-mode failure the tree is reloaded with its marks put back.
 */
#include "stock/movetocategoryform.h"

#include "common/modules/windowinputs.h"
#include "common/toolbar/toolbarimages.h"
#include "data/generictables.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "stock/goodsrules.h"

#include <string>
#include <vector>

namespace {

constexpr int kNodeImage = 4;

// The position in this list is the image number the tree uses, so the order must stay: kMarked (1)
// has to meet the ticked box, kUnmarked (0) an empty one and kNodeImage (4) a folder.
forms::ImageList moveTreeImages()
{
    forms::ImageList images(16, 16);
    images.add(tickBoxPicture(false));
    images.add(tickBoxPicture(true));
    images.add(tickBoxPicture(false));
    images.add(folderPicture());
    images.add(folderPicture());
    return images;
}

}  // namespace

MoveToCategoryForm::MoveToCategoryForm()
    : forms::Window("MoveToCategoryForm", 300, 440, "移动到..."),
      pages(add<forms::PageControl>("高级选择夹1", 4, 4, 292, 390)),
      tree(add<forms::TreeBox>("树型框1", 2, 2, 286, 360)),
      okButton(add<forms::Button>("按钮_确定", 126, 404, 80, 28)),
      cancelButton(add<forms::Button>("按钮_取消", 212, 404, 80, 28))
{
    pages.addItem("分类信息");
    tree.placeIn(pages, 0);
    tree.setImageList(moveTreeImages());
    okButton.setCaption("确定");
    cancelButton.setCaption("取消");

    on(forms::ev::Created, [this](const forms::Event&) { return initMoveToCategoryForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutMoveToCategoryForm(), 0; });
    // The inputs outlive the window, so a mode, row list or node left here would carry over into
    // the next move.
    on(forms::ev::Destroyed, [](const forms::Event&) {
        moveToIds.clear();
        moveToRows.clear();
        moveToMode.clear();
        moveToTable.clear();
        moveToNodeName.clear();
        moveToNodeParent = 0;
        return 0;
    });
    okButton.on(forms::ev::Clicked, [this](const forms::Event&) { return moveToCategory(), 0; });
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { return close(), 0; });
    tree.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onMoveTreeDoubleClick(), 0; });
    // Every category stays in view, in both modes.
    tree.on(forms::ev::ItemCollapsing, [](const forms::Event&) { return 0; });
}

MoveToCategoryForm::~MoveToCategoryForm() = default;

bool MoveToCategoryForm::nodeMode() const { return moveToMode == "树"; }

std::string MoveToCategoryForm::table() { return moveToTable == "khlbsj" ? "khlbsj" : "pjlbsj"; }

// Also called by reloadMarked, hence the clear first. Loading resets every image, so marks are
// lost here and must be put back by the caller.
void MoveToCategoryForm::initMoveToCategoryForm()
{
    tree.clear();
    const std::vector<int> images = nodeMode() ? std::vector<int>{kNodeImage, kNodeImage, kNodeImage}
                                               : std::vector<int>{kUnmarked, kMarked, 2};
    if (table() == "khlbsj")
        genericTables.loadTree("khlbsj", tree, {"所有分类", "维修自分类"}, {-1, -6}, images);
    else
        genericTables.loadTree("pjlbsj", tree, {"配件资料中心"}, {-1}, images);
    for (int i = 0; i < tree.count(); ++i) tree.expand(i);
    // With the first root selected from the start, confirming at once in node mode targets that
    // root.
    tree.setSelectedIndex(0);
    layoutMoveToCategoryForm();
}

void MoveToCategoryForm::layoutMoveToCategoryForm()
{
    const int w = clientWidth();
    const int h = clientHeight();
    // Placed from the bottom right corner inwards: OK needs the left edge of cancel, the pages its
    // top. In a client area of 300 by 440 cancel lands at 212, 404 and OK at 126, 404.
    cancelButton.move(w - cancelButton.width() - 8, h - cancelButton.height() - 8, cancelButton.width(), cancelButton.height());
    okButton.move(cancelButton.left() - okButton.width() - 6, cancelButton.top(), okButton.width(), okButton.height());
    pages.move(4, 4, w - 8, cancelButton.top() - 12);
    tree.move(2, pages.pageTop() + 2, pages.width() - 6, pages.height() - pages.pageTop() - 6);
}

void MoveToCategoryForm::onMoveTreeDoubleClick()
{
    if (nodeMode()) return;
    const int index = tree.selectedIndex();
    if (index < 0) return;
    tree.setItemImage(index, tree.itemImage(index) == kUnmarked ? kMarked : kUnmarked);
}

void MoveToCategoryForm::moveToCategory()
{
    std::string error;
    if (nodeMode()) {
        // The entry's value is the new parent; for a fixed root that is its negative key, such as
        // -1.
        const int index = tree.selectedIndex();
        if (index < 0) {
            showMessageBox("请选择一个分类", 0);
            return;
        }
        // Only the first entry is moved.
        if (!moveToIds.empty())
            error = moveCategoryNode(table(), static_cast<int>(readNumber(moveToIds.front())), tree.itemValue(index),
                                     moveToNodeName, moveToNodeParent);
        if (!error.empty()) {
            showMessageBox(error, 0);
            return;
        }
        close();
        return;
    }
    std::vector<MarkedCategory> marked;
    for (int i = 0; i < tree.count(); ++i)
        if (tree.itemImage(i) == kMarked) marked.push_back({tree.itemValue(i), tree.itemCaption(i)});
    if (marked.empty()) {
        showMessageBox("请选择一个分类", 0);
        return;
    }
    // Nothing was written when failure is set, so the marks can be corrected and the move tried
    // again. Rows merely left out are told, and the window still closes.
    const RowsMoved moved = assignRowsToCategories(table(), moveToRows, marked);
    if (!moved.failure.empty()) {
        showMessageBox(moved.failure, 0);
        // A marked category gone or renamed elsewhere: the tree shows them as they stand, the
        // marks kept on those still there.
        reloadMarked(marked);
        return;
    }
    if (const std::string told = moved.told(); !told.empty()) showMessageBox(told, 0);
    close();
}

void MoveToCategoryForm::reloadMarked(const std::vector<MarkedCategory>& marked)
{
    initMoveToCategoryForm();
    // Value and name must both match: a category marked as 5 "A" that now reads 5 "B" comes back
    // unmarked, so the operator has to choose it again.
    for (int i = 0; i < tree.count(); ++i)
        for (const MarkedCategory& category : marked)
            if (tree.itemValue(i) == category.value && tree.itemCaption(i) == category.name) tree.setItemImage(i, kMarked);
}
