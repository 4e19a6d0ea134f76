/*
 * Keeps a tree in a flat list, with the structure held only in each row's indent, icon and item
 * value. showRoot lays down row 0, loadLevel inserts one level of children below a row, and
 * collapse takes out everything deeper than a row. Parents and open groups are worked out from the
 * indents each time, so no separate node table has to be kept in step. Callers supply the reading
 * and the texts through a LevelReader.
 */
#include "customers/pointtree.h"

#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/forms/lists.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace pointtree {

forms::ImageList pointIcons()
{
    forms::ImageList images(16, 16);
    // The loop order matters: the pictures are added as 0 and 1, the same numbers rows later carry
    // as kGroupIcon and kPointIcon.
    for (int kind : {kGroupIcon, kPointIcon}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (kind == kGroupIcon) {
            p.setPen(QColor(0xB0, 0x80, 0x20));
            p.setBrush(QColor(0xF4, 0xC8, 0x4A));
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
            p.drawRect(QRectF(1.5, 2.5, 6, 2));
        } else {
            p.setPen(QColor(0x30, 0x60, 0xA0));
            p.setBrush(QColor(0xE8, 0xF0, 0xFF));
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
            p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
            p.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
        }
        // Painting has to be finished before the image is copied into a picture.
        p.end();
        images.add(forms::Picture(image));
    }
    return images;
}

RecordRow findRoot() { return masterTables.findFollowUpItem(" where IsGroup = '1' order by ID limit 0,1"); }

bool showRoot(forms::ListView& list)
{
    list.clear();
    const RecordRow root = findRoot();
    if (root.getId() <= 0) return false;
    // An older file's root has no name and shows as an empty row.
    const int row = list.addItem(root.get("MC"), static_cast<int>(root.getId()));
    list.setItemImage(row, kGroupIcon);
    list.setItemIndent(row, 0);
    list.setCurrentIndex(row);
    return true;
}

// For the path "7" this keeps "7.12", drops "7.12.3" through the second pattern, and never meets
// "70.1" because the dot belongs to the prefix.
std::string levelCondition(const std::string& parentPath, const std::string& filter)
{
    return " where nodeid like " + quoteSql(parentPath + ".%") + " and nodeid not like " + quoteSql(parentPath + ".%.%") +
           filter;
}

bool isDirectChild(const std::string& parentPath, const std::string& nodeid)
{
    const std::string prefix = parentPath + ".";
    // The length test rejects a bare "7.", which has the prefix but no part of its own behind it.
    return nodeid.size() > prefix.size() && nodeid.compare(0, prefix.size(), prefix) == 0 &&
           nodeid.find('.', prefix.size()) == std::string::npos;
}

bool isGroupRow(const forms::ListView& list, int row)
{
    return row >= 0 && row < list.count() && list.itemImage(row) == kGroupIcon;
}

bool childrenShown(const forms::ListView& list, int row)
{
    const int next = row + 1 < list.count() ? list.itemIndent(row + 1) : 0;
    return next > list.itemIndent(row);
}

int parentRow(const forms::ListView& list, int row)
{
    if (row < 0 || row >= list.count()) return -1;
    const int indent = list.itemIndent(row);
    // Siblings and deeper rows are stepped over. With indents 0, 1, 2, 2, 1 the search from row 4
    // passes rows 3, 2 and 1 and answers row 0.
    for (int r = row - 1; r >= 0; --r)
        if (list.itemIndent(r) < indent) return r;
    return -1;
}

int loadLevel(forms::ListView& list, int row, const LevelReader& reader)
{
    // Without the test for shown children a second call would insert the same level twice. A group
    // that turned out empty still looks closed and is read again next time.
    if (row < 0 || row >= list.count() || childrenShown(list, row)) return 0;
    const std::string path = genericTables.lookupValue("hfxx", "nodeid", "ID =" + quoteSql(std::to_string(list.itemValue(row))));
    if (path.empty()) return 0;
    const int depth = list.itemIndent(row) + 1;
    int at = row + 1;
    for (const RecordRow& record : reader.read(levelCondition(path, reader.filter))) {
        // The database condition is checked again in memory, so a row from another level never
        // gets this level's indent.
        if (!isDirectChild(path, record.get("nodeid"))) continue;
        list.insertItem(at, "", static_cast<int>(record.getId()));
        list.setItemImage(at, record.view("isgroup") == "1" ? kGroupIcon : kPointIcon);
        list.setItemIndent(at, depth);
        reader.show(list, at, record);
        ++at;
    }
    // After three inserts below row 2, at stands on 6, and 6 - 2 - 1 gives 3.
    return at - row - 1;
}

void collapse(forms::ListView& list, int row)
{
    if (!isGroupRow(list, row)) return;
    const int indent = list.itemIndent(row);
    // The row below moves up after each removal, so the same position is removed again until the
    // indent falls back. Opened subgroups go too, being indented deeper still. The counter n caps
    // the passes at the starting row count.
    for (int n = list.count(); n > 0 && row + 1 < list.count() && list.itemIndent(row + 1) > indent; --n)
        list.removeItem(row + 1);
}

void reloadLevel(forms::ListView& list, const std::function<void()>& expand)
{
    const int current = list.currentIndex();
    if (current < 0) return;
    const int parent = parentRow(list, current);
    // expand takes no row and works on the current one, so the parent has to be current before it
    // runs.
    if (parent >= 0) list.setCurrentIndex(parent);
    collapse(list, list.currentIndex());
    expand();
    // The position is restored, not the ID: if the level was read back with rows added or gone,
    // another row may now stand there.
    list.setCurrentIndex(current);
}

}  // namespace pointtree
