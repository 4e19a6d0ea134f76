/*
 * Puts a flat list (ListView) and a tree (TreeBox) on top of QTreeWidget, keeping each item's
 * value, picture number and tick memory in data roles of its column 0. Qt's signals are turned
 * into ev:: events in the two constructors, and counters and flags shared with the setters decide
 * whether a change came from the operator or from code. Handlers see items as indexes: the row in
 * a list, the place in a top-down walk in a tree. An index therefore holds only until items are
 * inserted or removed before it.
 */
#include "platform/forms/lists.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QPoint>
#include <QRect>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "platform/treelist.h"

#include <algorithm>

namespace forms {
namespace {

constexpr int ValueRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
// Stored and written back by TreeBox::itemList; the icon is made from ImageRole alone.
constexpr int SelectedImageRole = Qt::UserRole + 2;
constexpr int StateRole = Qt::UserRole + 3;
// The box state last seen, so that a change of text or data is not taken for a tick.
constexpr int SeenCheckRole = Qt::UserRole + 4;
// Counted in steps, not pixels: the delegate multiplies it by ListView::kIndentStep. An item
// without it reads as 0 and is not shifted.
constexpr int IndentRole = Qt::UserRole + 5;

// Draws and hit-tests the first column of a list item shifted right by its indent, so that its
// check box and picture move with the caption.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, shifted(option, index), index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The shift takes its room from the cell, so the wanted width grows by the same amount;
        // otherwise a column sized to its contents would cut the caption short.
        size.rwidth() += indent(index);
        return size;
    }
    // A click is tested against the rectangle passed in here. It must be shifted exactly as in
    // paint, or the box would be drawn in one place and answer to clicks in another.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return QStyledItemDelegate::editorEvent(event, model, shifted(option, index), index);
    }

private:
    static int indent(const QModelIndex& index)
    {
        return index.column() == 0 ? index.data(IndentRole).toInt() * ListView::kIndentStep : 0;
    }
    static QStyleOptionViewItem shifted(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        QStyleOptionViewItem moved(option);
        // Moves only the left edge. The right edge stays, so the cell gets narrower and does not
        // run into the next column.
        moved.rect.setLeft(moved.rect.left() + indent(index));
        return moved;
    }
};

// A right press reaches the tree's handlers but not the view, so it never moves the selection:
// the menu it opens works on the current item, as in the system's tree view, and an item that a
// menu action moved under the mouse is not selected by the press afterwards.
class RightPressKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
        // Returning true ends the event here, before the viewport handles it; other events, and
        // the other buttons, pass through.
        return mouse && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    }
};

// Marks the second press of a double-click, so that its release raises no second choice: the
// first click's handler may have moved another item under the pointer (a picked entry that
// leaves the list), and the operator meant one choice.
class DoublePressMarker : public QObject {
public:
    // The flag belongs to the ListView and is held by reference. The list's itemClicked handler
    // reads it.
    DoublePressMarker(QObject* parent, bool& marked) : QObject(parent), marked_(marked) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt reports a double-click as press, release, double-click, release. The first release
        // finds the flag clear and counts as a choice, the second finds it set and is dropped, and
        // the next plain press clears it again.
        if (event->type() == QEvent::MouseButtonPress) marked_ = false;
        if (event->type() == QEvent::MouseButtonDblClick) marked_ = true;
        return false;
    }

private:
    bool& marked_;
};

QTreeWidget* makeTree(QWidget* parent, bool list)
{
    auto* t = new QTreeWidget(parent);
    t->setColumnCount(1);
    t->setHeaderHidden(true);
    t->setRootIsDecorated(!list);
    // No click or key opens an editor; a label is edited only when editLabel asks for it.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

}  // namespace

ListView::ListView(Window& window, std::string name)
    : Control(window, std::move(name), makeTree(window.widget(), true)), list_(static_cast<QTreeWidget*>(widget()))
{
    watch(list_->viewport());
    list_->viewport()->installEventFilter(new DoublePressMarker(list_, doublePress_));
    list_->setItemDelegate(new IndentDelegate(list_));
    // The event hangs on the click, not on a change of the current item, so clicking the chosen
    // row again raises it again, while setCurrentIndex and removeItem raise nothing.
    QObject::connect(list_, &QTreeWidget::itemClicked, connections(), [this](QTreeWidgetItem* item, int) {
        if (doublePress_) return;
        raise(ev::SelectionChanged, list_->indexOfTopLevelItem(item));
    });
    // Qt sends itemChanged for a new text, icon or role as well, so the box state is compared with
    // the one last seen. When the operator ticks a box, state is 1 and seen is 0: the 1 is stored,
    // the counter is back at 0 and the event is raised. Under setItemChecked the counter is still
    // 1 at that point, so the new state is remembered but no event follows.
    QObject::connect(list_, &QTreeWidget::itemChanged, connections(), [this](QTreeWidgetItem* changed, int column) {
        if (!checkBoxes_ || column != 0) return;
        const int state = changed->checkState(0) == Qt::Checked ? 1 : 0;
        const QVariant seen = changed->data(0, SeenCheckRole);
        if (seen.isValid() && seen.toInt() == state) return;
        ++settingChecks_;
        changed->setData(0, SeenCheckRole, state);
        --settingChecks_;
        if (settingChecks_ == 0) raise(ev::ItemChecked, list_->indexOfTopLevelItem(changed), state);
    });
}

int ListView::count() const { return list_->topLevelItemCount(); }

int ListView::itemHeight() const { return count() > 0 ? list_->visualItemRect(list_->topLevelItem(0)).height() : 0; }

int ListView::itemAt(int x, int y) const
{
    QTreeWidgetItem* item = list_->itemAt(QPoint(x, y));
    return item ? list_->indexOfTopLevelItem(item) : -1;
}

int ListView::columnAt(int x) const
{
    const int column = list_->header()->logicalIndexAt(x);
    return column < list_->columnCount() ? column : -1;
}

// Gives the row in coordinates of the whole widget, not of its viewport, hence the mapping. A row
// scrolled wholly out of view or a wrong index gives an empty area; a row partly in view gives its
// full rectangle.
ListView::Area ListView::itemArea(int index) const
{
    QTreeWidgetItem* item = list_->topLevelItem(index);
    if (!item) return {};
    const QRect row = list_->visualItemRect(item);
    if (!row.isValid() || !list_->viewport()->rect().intersects(row)) return {};
    const QPoint at = list_->viewport()->mapTo(list_, row.topLeft());
    return {at.x(), at.y(), row.width(), row.height()};
}

// Each row carries its page's index as its value, so a handler can go from the chosen row to the
// page through itemValue.
void ListView::listPages(const PageControl& pages)
{
    clear();
    for (int i = 0; i < pages.itemCount(); ++i) addItem(pages.itemCaption(i), i);
}

int ListView::insertItem(int before, const std::string& caption, int value)
{
    // Any position outside the list means the end: with three items, before = 1 inserts at 1,
    // while -1, 3 and 9 all append at 3.
    const int at = before >= 0 && before < count() ? before : count();
    auto* item = new QTreeWidgetItem(QStringList(toQ(caption)));
    item->setData(0, ValueRole, value);
    if (checkBoxes_) {
        // The item is not in the tree yet, so setting its box and the remembered state sends no
        // itemChanged.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, SeenCheckRole, 0);
    }
    list_->insertTopLevelItem(at, item);
    return at;
}

void ListView::setItemIndent(int index, int indent)
{
    if (QTreeWidgetItem* item = list_->topLevelItem(index)) item->setData(0, IndentRole, std::max(0, indent));
}

int ListView::itemIndent(int index) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return item ? item->data(0, IndentRole).toInt() : 0;
}

void ListView::setCheckBoxes(bool v)
{
    // The counter is raised for the whole loop so that unticking raises no ev::ItemChecked.
    // Switching the boxes on unticks every item, even if they were on already.
    ++settingChecks_;
    checkBoxes_ = v;
    for (int i = 0; i < count(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (v) {
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, SeenCheckRole, 0);
        } else {
            // An unticked box is still drawn; only an invalid check state removes it.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    --settingChecks_;
}

bool ListView::itemChecked(int index) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return checkBoxes_ && item && item->checkState(0) == Qt::Checked;
}

void ListView::setItemChecked(int index, bool v)
{
    QTreeWidgetItem* item = list_->topLevelItem(index);
    if (!item || !checkBoxes_) return;
    ++settingChecks_;
    item->setCheckState(0, v ? Qt::Checked : Qt::Unchecked);
    --settingChecks_;
}

void ListView::removeItem(int index)
{
    if (index < 0 || index >= count()) return;
    // Must be read before the item is taken out, because Qt then makes a neighbour current.
    const bool wasCurrent = currentIndex() == index;
    delete list_->takeTopLevelItem(index);
    // As in the platform's list, removing the chosen item chooses no other.
    if (wasCurrent) {
        list_->setCurrentItem(nullptr);
        list_->clearSelection();
    }
}

void ListView::clear() { list_->clear(); }
std::string ListView::itemCaption(int index) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return item ? fromQ(item->text(0)) : std::string();
}
std::string ListView::itemText(int index, int column) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return item && column >= 0 ? fromQ(item->text(column)) : std::string();
}
void ListView::setItemText(int index, int column, const std::string& text)
{
    QTreeWidgetItem* item = list_->topLevelItem(index);
    if (!item || column < 0) return;
    // The tree gains columns as texts need them. These do not count as captioned, so a later
    // addColumn still starts with the first column that has no caption.
    if (list_->columnCount() <= column) list_->setColumnCount(column + 1);
    item->setText(column, toQ(text));
}
int ListView::itemValue(int index) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return item ? item->data(0, ValueRole).toInt() : 0;
}
void ListView::setItemValue(int index, int value)
{
    if (QTreeWidgetItem* item = list_->topLevelItem(index)) item->setData(0, ValueRole, value);
}
void ListView::setImageList(const ImageList& images)
{
    images_ = images;
    list_->setIconSize(QSize(images.imageWidth(), images.imageHeight()));
    // Icons are built from the list when they are set, so each item is given its number again to
    // draw it from the new pictures. images_ must already hold the new list, since setItemImage
    // reads it.
    for (int i = 0; i < count(); ++i) setItemImage(i, itemImage(i));
}
void ListView::setItemImage(int index, int image)
{
    QTreeWidgetItem* item = list_->topLevelItem(index);
    if (!item) return;
    // The number is kept even when the image list has no such picture. The item then shows no icon
    // until setImageList brings a list that has one.
    item->setData(0, ImageRole, image);
    item->setIcon(0, image >= 0 && image < images_.count() ? QIcon(QPixmap::fromImage(images_.at(image).image())) : QIcon());
}
int ListView::itemImage(int index) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return item && item->data(0, ImageRole).isValid() ? item->data(0, ImageRole).toInt() : -1;
}
int ListView::currentIndex() const
{
    QTreeWidgetItem* item = list_->currentItem();
    // Qt can keep a current item that is not selected, for keyboard focus; that counts as no
    // choice here.
    return item && item->isSelected() ? list_->indexOfTopLevelItem(item) : -1;
}
void ListView::setCurrentIndex(int index)
{
    if (QTreeWidgetItem* item = list_->topLevelItem(index))
        list_->setCurrentItem(item);
    else
        list_->setCurrentItem(nullptr);
}
int ListView::columnWidth(int column) const { return column >= 0 && column < list_->columnCount() ? list_->columnWidth(column) : -1; }
void ListView::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= list_->columnCount()) return;
    // A width of its own: the last column no longer stretches to the list's width.
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(column, std::max(0, width));
}

// Takes the items away too. One column stays, without a caption and hidden header, because
// captions and item data live in column 0.
void ListView::removeAllColumns()
{
    list_->clear();
    list_->setColumnCount(1);
    list_->setHeaderLabels(QStringList(QString()));
    list_->setHeaderHidden(true);
    list_->header()->setStretchLastSection(true);
    captionedColumns_ = 0;
}

// Captions are given from the left, whatever columns exist already. If item texts have made three
// columns, the first call captions column 0 and the count stays 3; the fourth call adds column 3.
int ListView::addColumn(const std::string& caption, int width)
{
    const int column = captionedColumns_++;
    if (list_->columnCount() < captionedColumns_) list_->setColumnCount(captionedColumns_);
    list_->headerItem()->setText(column, toQ(caption));
    list_->setHeaderHidden(false);
    setColumnWidth(column, width);
    return column;
}

std::string ListView::columnCaption(int column) const
{
    return column >= 0 && column < captionedColumns_ ? fromQ(list_->headerItem()->text(column)) : std::string();
}

void ListView::choose(int index)
{
    QTreeWidgetItem* item = list_->topLevelItem(index);
    if (!item || !enabled()) return;
    // Made current before the signal, so that a handler asking currentIndex gets the item just
    // chosen.
    list_->setCurrentItem(item);
    emit list_->itemClicked(item, 0);
}

TreeBox::TreeBox(Window& window, std::string name)
    : Control(window, std::move(name), makeTree(window.widget(), false)), tree_(static_cast<QTreeWidget*>(widget()))
{
    // Installed first, so it runs after the handlers' watch.
    tree_->viewport()->installEventFilter(new RightPressKeeper(tree_));
    watch(tree_->viewport());
    // Follows every move of the current item, by mouse, keyboard or choose. loading_ keeps it
    // quiet while code fills, clears or selects, and losing the current item raises nothing.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, connections(), [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (!loading_ && now) raise(ev::SelectionChanged, indexOf(now));
    });
    QObject::connect(tree_, &QTreeWidget::itemChanged, connections(), [this](QTreeWidgetItem* changed, int) {
        if (!checkBoxes_) return;
        const int state = changed->checkState(0) == Qt::Checked ? 1 : 0;
        const QVariant seen = changed->data(0, SeenCheckRole);
        if (seen.isValid() && seen.toInt() == state) return;
        ++settingChecks_;
        changed->setData(0, SeenCheckRole, state);
        --settingChecks_;
        if (settingChecks_ == 0 && !loading_) raise(ev::ItemChecked, indexOf(changed), state);
    });
    QObject::connect(tree_, &QTreeWidget::itemExpanded, connections(),
                     [this](QTreeWidgetItem* opened) { raise(ev::ItemExpanded, indexOf(opened)); });
    QObject::connect(tree_->itemDelegate(), &QAbstractItemDelegate::closeEditor, connections(),
                     [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         // Cleared before the event is raised, because the handler may call
                         // editLabel, which sets it again.
                         editing_ = false;
                         QTreeWidgetItem* item = tree_->currentItem();
                         // This hint comes when the operator gives the edit up, as with Escape.
                         // Any other ending raises the event, even if the caption is unchanged;
                         // the item already holds the new text by then.
                         if (hint == QAbstractItemDelegate::RevertModelCache || !item) return;
                         // The handler may open the label again; that edit starts from the old caption too.
                         const std::string before = captionBeforeEdit_;
                         const int index = indexOf(item);
                         if (raise(ev::LabelEditEnded, index, 0, fromQ(item->text(0))) != ev::RefuseLabel) return;
                         // Looked up again by index, since the handler may have rebuilt the tree
                         // and the old pointer would be dead.
                         if (QTreeWidgetItem* refused = this->item(index)) refused->setText(0, toQ(before));
                         // Suppose "A" was changed to "B" and the handler refuses it and calls
                         // editLabel again. That call saved "B" as the caption before the edit;
                         // this puts "A" back, so a second refusal restores "A" as well.
                         captionBeforeEdit_ = before;
                     });
    QObject::connect(tree_, &QTreeWidget::itemCollapsed, connections(), [this](QTreeWidgetItem* closed) {
        // The branch has already closed when the handler is asked. An answer of 0 opens it again,
        // which in turn raises ev::ItemExpanded.
        if (raise(ev::ItemCollapsing, indexOf(closed), 0, std::string(), 1) == 0) closed->setExpanded(true);
    });
}

// Counts down along a walk that visits each parent before its children, closed branches included.
// With A holding B and C, followed by D, the indexes are A 0, B 1, C 2, D 3. Each lookup walks
// from the top, so a loop over indexes gets slow in a big tree.
QTreeWidgetItem* TreeBox::item(int index) const
{
    if (index < 0) return nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (index-- == 0) return *it;
    return nullptr;
}

int TreeBox::indexOf(const QTreeWidgetItem* wanted) const
{
    int i = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it, ++i)
        if (*it == wanted) return i;
    return -1;
}

// The caller must add the item to the tree, which then owns it. Everything is set before that, so
// no change signal is sent.
QTreeWidgetItem* TreeBox::makeItem(const std::string& caption, int image, int selectedImage, int value, int state)
{
    auto* item = new QTreeWidgetItem(QStringList(toQ(caption)));
    // Without this flag editLabel could not open the editor on the item.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, ValueRole, value);
    item->setData(0, ImageRole, image);
    item->setData(0, SelectedImageRole, selectedImage);
    item->setData(0, StateRole, state);
    if (image >= 0 && image < images_.count()) item->setIcon(0, QIcon(QPixmap::fromImage(images_.at(image).image())));
    if (checkBoxes_) {
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, SeenCheckRole, 0);
    }
    return item;
}

// Writes the items parents first, with top-level items at depth 1, which is the order and
// numbering setItemList builds from. The state written is the number the item was made with, not
// whether it is open now.
std::string TreeBox::itemList() const
{
    std::string out;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QTreeWidgetItem* i = *it;
        int depth = 1;
        for (const QTreeWidgetItem* p = i->parent(); p; p = p->parent()) ++depth;
        platform::appendTreeListItem(out, fromQ(i->text(0)), i->data(0, ImageRole).toInt(),
                                     i->data(0, SelectedImageRole).toInt(), i->data(0, ValueRole).toInt(),
                                     i->data(0, StateRole).toInt(), depth);
    }
    return out;
}

void TreeBox::setItemList(const std::string& bytes)
{
    loading_ = true;
    tree_->clear();
    std::vector<QTreeWidgetItem*> open;  // the last item of each depth on the way down
    for (const platform::TreeListItem& t : platform::readTreeList(bytes)) {
        QTreeWidgetItem* item = makeItem(t.caption, t.image, t.selectedImage, t.value, t.state);
        // A level may go at most one deeper than the item before it. Levels 1, 2, 3, 2 give A, B
        // under A, C under B, and D under A again, since open is cut to [A] before D is pushed. A
        // 5 straight after a 1 is taken as 2, and a 0 as 1.
        const int depth = std::clamp(t.level, 1, static_cast<int>(open.size()) + 1);
        if (depth == 1)
            tree_->addTopLevelItem(item);
        else
            open[static_cast<std::size_t>(depth - 2)]->addChild(item);
        open.resize(static_cast<std::size_t>(depth - 1));
        open.push_back(item);
    }
    tree_->setCurrentItem(nullptr);
    loading_ = false;
}

int TreeBox::count() const
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) ++n;
    return n;
}

void TreeBox::clear()
{
    loading_ = true;
    tree_->clear();
    loading_ = false;
}

std::string TreeBox::itemCaption(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i ? fromQ(i->text(0)) : std::string();
}
void TreeBox::setItemCaption(int index, const std::string& caption)
{
    if (QTreeWidgetItem* i = item(index)) i->setText(0, toQ(caption));
}
int TreeBox::itemValue(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i ? i->data(0, ValueRole).toInt() : 0;
}
// Top-level items have depth 1, as in itemList; 0 means there is no such item.
int TreeBox::itemDepth(int index) const
{
    const QTreeWidgetItem* i = item(index);
    if (!i) return 0;
    int depth = 1;
    for (const QTreeWidgetItem* p = i->parent(); p; p = p->parent()) ++depth;
    return depth;
}
int TreeBox::parentIndex(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i && i->parent() ? indexOf(i->parent()) : -1;
}

int TreeBox::insertItem(int parent, const std::string& caption, int value, int image)
{
    // No item at that index, as with -1, puts the new one at the top level. It goes last among its
    // siblings, and the index of every item below it in the walk grows by one.
    QTreeWidgetItem* under = item(parent);
    QTreeWidgetItem* i = makeItem(caption, image, image, value, 0);
    if (under)
        under->addChild(i);
    else
        tree_->addTopLevelItem(i);
    return indexOf(i);
}

void TreeBox::removeItem(int index)
{
    // Deleting an item takes it out of the tree together with its children; a wrong index deletes
    // nothing. loading_ is not set, so if Qt moves the current item on, ev::SelectionChanged is
    // raised.
    delete item(index);
}
void TreeBox::setItemValue(int index, int value)
{
    if (QTreeWidgetItem* i = item(index)) i->setData(0, ValueRole, value);
}
int TreeBox::childCount(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i ? i->childCount() : 0;
}
int TreeBox::firstChild(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i && i->childCount() > 0 ? indexOf(i->child(0)) : -1;
}
void TreeBox::collapse(int index)
{
    if (QTreeWidgetItem* i = item(index)) i->setExpanded(false);
}

int TreeBox::selectedIndex() const
{
    QTreeWidgetItem* i = tree_->currentItem();
    return i ? indexOf(i) : -1;
}
void TreeBox::setSelectedIndex(int index)
{
    // Selecting from code is silent, unlike choose, which leaves loading_ alone. An index without
    // an item clears the current one.
    loading_ = true;
    tree_->setCurrentItem(item(index));
    loading_ = false;
}

void TreeBox::expand(int index)
{
    if (QTreeWidgetItem* i = item(index)) i->setExpanded(true);
}
bool TreeBox::expanded(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i && i->isExpanded();
}

int TreeBox::itemAt(int x, int y) const
{
    const QTreeWidgetItem* i = tree_->itemAt(QPoint(x, y));
    return i ? indexOf(i) : -1;
}

bool TreeBox::itemBold(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i && i->font(0).bold();
}

void TreeBox::setItemBold(int index, bool bold)
{
    QTreeWidgetItem* i = item(index);
    if (!i) return;
    QFont f = i->font(0);
    f.setBold(bold);
    i->setFont(0, f);
}

void TreeBox::setCheckBoxes(bool v)
{
    // As in ListView, the counter holds back ev::ItemChecked while all the boxes are unticked or
    // removed.
    ++settingChecks_;
    checkBoxes_ = v;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if (v) {
            (*it)->setCheckState(0, Qt::Unchecked);
            (*it)->setData(0, SeenCheckRole, 0);
        } else {
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    --settingChecks_;
}
bool TreeBox::checked(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return checkBoxes_ && i && i->checkState(0) == Qt::Checked;
}
void TreeBox::setChecked(int index, bool v)
{
    QTreeWidgetItem* i = item(index);
    if (!i || !checkBoxes_) return;
    ++settingChecks_;
    i->setCheckState(0, v ? Qt::Checked : Qt::Unchecked);
    --settingChecks_;
}


void TreeBox::setImageList(const ImageList& images)
{
    images_ = images;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const int image = (*it)->data(0, ImageRole).toInt();
        (*it)->setIcon(0, image >= 0 && image < images_.count() ? QIcon(QPixmap::fromImage(images_.at(image).image()))
                                                                : QIcon());
    }
}

int TreeBox::itemImage(int index) const
{
    const QTreeWidgetItem* i = item(index);
    return i ? i->data(0, ImageRole).toInt() : -1;
}

void TreeBox::setItemImage(int index, int image)
{
    QTreeWidgetItem* i = item(index);
    if (!i) return;
    i->setData(0, ImageRole, image);
    // Both numbers change together, as in insertItem, so itemList writes the same picture for the
    // selected state.
    i->setData(0, SelectedImageRole, image);
    i->setIcon(0, image >= 0 && image < images_.count() ? QIcon(QPixmap::fromImage(images_.at(image).image())) : QIcon());
}

void TreeBox::editLabel(int index)
{
    QTreeWidgetItem* i = item(index);
    if (!i) return;
    // The handler for the end of the edit works on the current item, so the edited one has to be
    // current first. This raises no ev::SelectionChanged.
    setSelectedIndex(index);
    editing_ = true;
    captionBeforeEdit_ = fromQ(i->text(0));
    tree_->editItem(i, 0);
}

void TreeBox::beginLoad() { showWaitCursor(); }
void TreeBox::endLoad()
{
    // Pumped while the wait cursor is still up; it goes back only afterwards.
    pumpEvents();
    restoreCursor();
}

void TreeBox::choose(int index)
{
    // Raises ev::SelectionChanged through currentItemChanged, so choosing the item that is already
    // current raises nothing.
    if (QTreeWidgetItem* i = item(index); i && enabled()) tree_->setCurrentItem(i);
}

}  // namespace forms
