/*
 * Counts the late work orders per category for a navigation menu and fills the list beside it with
 * one page of the clicked category. A click picks a statement, stores it in the shared page query
 * and calls the filler for that kind of row. The filler runs the query, and a page link later runs
 * the same stored statement with another page number. So the statement, the column keys and the
 * menu's current entry must describe the same category. Rows of orders and notices carry their ID
 * as the item value, which is how the menu command 修改 finds what to open.
 */
#include "orderlists/overduereminderform.h"

#include <QApplication>
#include <QCursor>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/notices.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "documents/opendocument.h"
#include "orderlists/overduereminders.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/htmlview.h"
#include "platform/ini.h"

PageQuery overduePageQuery;
RecordList overdueColumnKeys;

namespace {

constexpr int kOverdueWidth = 1000, kOverdueHeight = 640;
constexpr int kMenuWidth = 180, kPagerHeight = 24, kCheckWidth = 190, kEntryHeight = 28;

// The busy pointer while a page is read.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so each set needs one restore. The destructor gives it
    // on every way out of a filler, and the deleted copies keep a second restore from happening.
    BusyPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

struct FixedColumn {
    const char* caption;
    int width;
};

// Replaces the whole column set, because the list is shared by categories with different columns.
// The order given here fixes the column numbers the fillers write to.
void setColumns(forms::ListView& list, const std::vector<FixedColumn>& columns)
{
    list.removeAllColumns();
    for (const FixedColumn& c : columns) list.addColumn(c.caption, c.width);
}

}  // namespace

// The controls are reference members, so each must be bound here by add. The positions are
// starting values that layoutOverdueReminder replaces; the menu, pager and check box keep widths
// set here, which the layout reads back.
OverdueReminderForm::OverdueReminderForm()
    : forms::Window("OverdueReminderForm", kOverdueWidth, kOverdueHeight, "超期提醒"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, kOverdueWidth, kOverdueHeight)),
      卷帘式菜单1(add<forms::OutlookBar>("卷帘式菜单1", 8, 8, kMenuWidth, 300)),
      超级列表框1(add<forms::ListView>("超级列表框1", 194, 4, 800, 600)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 194, 610, 560, kPagerHeight)),
      选择框1(add<forms::CheckBox>("选择框1", 790, 614, kCheckWidth, 18)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    外形框1.setFillColour(0xF7F3F0);
    外形框1.setBackColour(0xF7F3F0);
    选择框1.setCaption("打开系统时自动弹出本窗口");
    卷帘式菜单1.setEntryHeight(kEntryHeight);
    // The pager line fills the bar's few pixels without a scroll bar.
    简单超文本框1.view().document()->setDocumentMargin(0);
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    右键.addItem("修改", [this](const forms::Event&) { openOverdueReminderItem(); return 0; });
    右键.addItem("新增", [this](const forms::Event&) { writeNewNotice(); return 0; });
    右键.addSeparator();
    // Export has no action of its own.
    右键.addItem("导出");

    on(forms::ev::Created, [this](const forms::Event&) { onOverdueReminderCreated(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutOverdueReminder(); return 0; });
    // The event's first number is the entry's position in the menu, not its category number;
    // loadOverdueCategory translates it.
    卷帘式菜单1.on(forms::ev::EntryClicked, [this](const forms::Event& e) { loadOverdueCategory(e.a); return 0; });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { onOverduePageLink(e.text); return 0; });
    超级列表框1.on(forms::ev::RightButtonDown, [this](const forms::Event& e) {
        // The menu acts on the row under the pointer, as the operator sees it; below the rows, on none.
        超级列表框1.setCurrentIndex(超级列表框1.itemAt(e.a, e.b));
        右键.popup();
        return 0;
    });
}

namespace {

// The orders the reminder counts and lists: those of the stores the operator may see.
std::string reminderStores() { return storeScopeCondition("wxsj.MDID", operatorStoreScope()); }

}  // namespace

// Fills the menu with the alarmed states first, then follow-ups, appointments, stock and, last,
// notices. The order counts are taken only here; later changes within the window refresh the
// notice count alone.
void OverdueReminderForm::onOverdueReminderCreated()
{
    const std::vector<overdue::NavigationEntry> entries =
        overdue::countOverdueEntries(lastCurrentTime, systemSettings.getVisitOverdueLimit(), reminderStores());
    卷帘式菜单1.clear();
    for (const overdue::NavigationEntry& e : entries) 卷帘式菜单1.addEntry(e.text, e.number);
    const overdue::NavigationEntry notices = overdue::noticeEntry(currentOperatorId);
    卷帘式菜单1.addEntry(notices.text, notices.number);
    const std::string index = platform::getPrivateProfileString("超期信息", "导航选中项", "2", sysIniPath);
    // The stored value is a position from 0, so the entries must be in place first. With two
    // alarmed states the default 2 selects the follow-ups, since the states take 0 and 1.
    卷帘式菜单1.setCurrentEntry(static_cast<int>(readNumber(index)));
    选择框1.setChecked(platform::getPrivateProfileString("其它设置", "超期弹出", "假", sysIniPath) == "真");
    // The height follows the number of entries: one alarmed state makes five entries, at 28 pixels
    // each 140. It is set before the layout, which moves the menu with the height it already has.
    卷帘式菜单1.setHeight(卷帘式菜单1.entryCount() * 卷帘式菜单1.entryHeight());
    layoutOverdueReminder();
}

void OverdueReminderForm::layoutOverdueReminder()
{
    // The list takes what the fixed-size controls leave. A client area of 1000 by 640 gives a list
    // of 1000 - 180 - 18 = 802 by 640 - 24 - 8 = 608, and a pager width of 802 - 190 - 30 = 582.
    const overdue::OverdueLayout l =
        overdue::overdueLayout(clientWidth(), clientHeight(), 卷帘式菜单1.width(), 简单超文本框1.height(), 选择框1.width());
    外形框1.move(0, 0, clientWidth(), clientHeight());
    卷帘式菜单1.move(l.menuLeft, l.menuTop, 卷帘式菜单1.width(), 卷帘式菜单1.height());
    超级列表框1.move(l.listLeft, l.listTop, l.listWidth, l.listHeight);
    简单超文本框1.move(l.pagerLeft, l.pagerTop, l.pagerWidth, 简单超文本框1.height());
    选择框1.move(l.checkLeft, l.checkTop, 选择框1.width(), 选择框1.height());
}

void OverdueReminderForm::loadOverdueCategory(int index)
{
    if (index < 0 || index >= 卷帘式菜单1.entryCount()) return;
    const int number = 卷帘式菜单1.entryNumber(index);
    const std::string text = 卷帘式菜单1.entryText(index);
    // Numbers below 100 are order states, numbered by their state record's ID. Their entry text
    // still ends in the count, and the statement cuts it at the underscore: 待修_12 searches for 待修.
    if (number < 100) {
        // The column keys and the statement must both be set before the page is filled, since
        // fillOverdueOrderPage reads the one and runs the other.
        overdueColumnKeys = buildOverdueOrderColumns();
        overduePageQuery.setSql(overdue::stateListStatement(text, reminderStores()));
        fillOverdueOrderPage(1);
    } else if (number == overdue::kFollowUps) {
        const std::string limit = systemSettings.getVisitOverdueLimit();
        overdueColumnKeys = buildOverdueOrderColumns();
        overduePageQuery.setSql(overdue::followUpListStatement(lastCurrentTime, limit, reminderStores()));
        fillOverdueOrderPage(1);
    } else if (number == overdue::kAppointments) {
        overdueColumnKeys = buildOverdueOrderColumns();
        overduePageQuery.setSql(overdue::appointmentListStatement(lastCurrentTime, reminderStores()));
        fillOverdueOrderPage(1);
    } else if (number == overdue::kStockAlarm) {
        // The operator's stock: the warehouses he may use, as the stock views count it.
        overduePageQuery.setSql(overdue::stockAlarmStatement(visibleWarehouseCondition("pjkc.KFID")));
        fillStockAlarmPage(1);
    } else if (number == overdue::kMessages) {
        overduePageQuery.setSql(overdue::messageListStatement(currentOperatorId));
        fillOverdueMessagePage(1);
    }
    // Saves the position for the next opening; an index outside the menu has returned above and
    // never reaches the file.
    platform::writePrivateProfileString("超期信息", "导航选中项", std::to_string(index), sysIniPath);
}

void OverdueReminderForm::onOverduePageLink(const std::string& link)
{
    int page = 0;
    // A link that is no page link leaves the list as it is.
    if (!pageLinkTarget(link, page)) return;
    // The current entry only chooses the filler; the rows come from the statement already stored,
    // so no SQL is built again here.
    const int number = 卷帘式菜单1.entryNumber(卷帘式菜单1.currentEntry());
    if (number == overdue::kStockAlarm)
        fillStockAlarmPage(page);
    else if (number == overdue::kMessages)
        fillOverdueMessagePage(page);
    else
        fillOverdueOrderPage(page);
}

// Adds a column and its key in the same pass, so that key j, counted from 1, belongs to list
// column j - 1. fillOverdueOrderPage relies on this pairing.
RecordList OverdueReminderForm::buildOverdueOrderColumns()
{
    超级列表框1.removeAllColumns();
    RecordList keys;
    for (const overdue::OrderColumn& c : overdue::overdueOrderColumns()) {
        超级列表框1.addColumn(c.caption, c.width);
        RecordRow key;
        key.set("LM", c.key);
        keys.add(key);
    }
    return keys;
}

// Changes only the page number, so the caller must have set the statement. The pager bar is
// written even when the page has no rows.
RecordList OverdueReminderForm::runPage(int page)
{
    overduePageQuery.setPage(page);
    Pager result = documentTables.queryPage(overduePageQuery);
    简单超文本框1.setContent(renderPagerHtml(result));
    return result.getRows();
}

void OverdueReminderForm::fillOverdueOrderPage(int page)
{
    超级列表框1.clear();
    const RecordList rows = runPage(page);
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& order = rows.at(i);
        // The order's ID becomes the item value, which openOverdueReminderItem hands to
        // openDocument. Column 0 starts empty and is filled by the loop below.
        const int item = 超级列表框1.addItem(std::string(), static_cast<int>(readNumber(order.get("ID"))));
        for (long long j = 1; j <= overdueColumnKeys.count(); ++j)
            超级列表框1.setItemText(item, static_cast<int>(j - 1), order.get(overdueColumnKeys.at(j).get("LM")));
    }
}

void OverdueReminderForm::fillStockAlarmPage(int page)
{
    BusyPointer busy;
    setColumns(超级列表框1, {{"配件编号", 80}, {"配件名称", 150}, {"型号", 100}, {"单位", 70}, {"库存", 80}, {"高报警", 90}, {"低报警", 80}});
    const RecordList rows = runPage(page);
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& part = rows.at(i);
        // The statement only asks that the two limits differ; the quantity is compared here. With
        // a high limit of 10 and a low one of 2, quantities of 11 and 1 are listed, while 5, 10
        // and 2 are not.
        if (!overdue::stockInAlarm(part)) continue;
        const int item = 超级列表框1.addItem(part.get("BH"));
        // These texts go to columns 1 to 6, after the part number in column 0, so their order must
        // match the captions above.
        const std::vector<std::string> texts = {part.get("MC"), part.get("XH"), part.get("JLDW"),
                                                overdue::leadingNumberText(part.get("xs")), part.get("ZDKC"), part.get("ZXKC")};
        for (std::size_t c = 0; c < texts.size(); ++c) 超级列表框1.setItemText(item, static_cast<int>(c + 1), texts[c]);
    }
}

void OverdueReminderForm::fillOverdueMessagePage(int page)
{
    BusyPointer busy;
    setColumns(超级列表框1, {{"编号", 100}, {"标题", 300}, {"发布人", 130}, {"发布日期", 130}, {"状态", 60}});
    const RecordList rows = runPage(page);
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& message = rows.at(i);
        // The visible number counts the rows of this page from 1; the notice's ID is kept as the
        // item value for opening it.
        const int item = 超级列表框1.addItem(std::to_string(i), static_cast<int>(readNumber(message.get("ID"))));
        超级列表框1.setItemText(item, 1, message.get("MC"));
        超级列表框1.setItemText(item, 2, genericTables.lookupValue("ygsj", "MC", "ID =" + quoteSql(message.get("YGID"))));
        超级列表框1.setItemText(item, 3, message.get("RQ"));
        // Read or unread is judged for the operator now logged in, not for the notice as a whole.
        超级列表框1.setItemText(item, 4, noticeRead(message, currentOperatorId) ? "已读" : "未读");
    }
}

void OverdueReminderForm::openOverdueReminderItem()
{
    const int number = 卷帘式菜单1.entryNumber(卷帘式菜单1.currentEntry());
    const int item = 超级列表框1.currentIndex();
    if (overdue::isOrderCategory(number)) {
        if (item < 0) {
            showMessageBox("操作失败！", 0);
            return;
        }
        if (!checkModuleRight("913102", 1)) return;
        // The list stays disabled until openDocument returns. A return added between these lines
        // would leave it disabled.
        超级列表框1.setEnabled(false);
        openDocument("1", std::to_string(超级列表框1.itemValue(item)), 0, 0);
        超级列表框1.setEnabled(true);
    } else if (number == overdue::kMessages && item >= 0) {
        // The ID is set before the window opens, and the notice's row is read first because it
        // decides the mode the window opens in.
        messageEditId = std::to_string(超级列表框1.itemValue(item));
        const RecordRow notice = documentTables.queryRow("select * from xx where ID=" + quoteSql(messageEditId));
        openWindow("MessageEditForm", {WindowPlacement::Modal, this, noticeOpenMode(notice, currentOperatorId)});
        refreshNotices();
    }
}

void OverdueReminderForm::writeNewNotice()
{
    // A new notice has no row yet: no file may be handed to another notice's ID.
    messageEditId.clear();
    openWindow("MessageEditForm", {WindowPlacement::Modal, this, "新增"});
    refreshNotices();
}

// Renews the notice count in the menu, and the list only when notices are the current category.
void OverdueReminderForm::refreshNotices()
{
    const overdue::NavigationEntry notices = overdue::noticeEntry(currentOperatorId);
    // The entry is found by its number, as its position shifts with the number of alarmed states.
    for (int i = 0; i < 卷帘式菜单1.entryCount(); ++i)
        if (卷帘式菜单1.entryNumber(i) == overdue::kMessages) 卷帘式菜单1.setEntryText(i, notices.text);
    // Without this stop the notice statement would replace the one of the order or stock list on
    // show, and its page links would then run the wrong query.
    if (卷帘式菜单1.entryNumber(卷帘式菜单1.currentEntry()) != overdue::kMessages) return;
    overduePageQuery.setSql(overdue::messageListStatement(currentOperatorId));
    fillOverdueMessagePage(1);
}

void registerOverdueReminderWindow()
{
    registerWindow("OverdueReminderForm", [](const WindowRequest&) { return std::make_unique<OverdueReminderForm>(); });
}
