#pragma once
// The two order lists on the work-order window's fixture (clock at 5 March 2024 10:30, the super
// user of store 2, sys.ini in the test's folder): a few orders of both kinds, two stores, and
// helpers that open a list as the module does and drive its controls with real events.
#include "workorders/window/workorderfixture.h"

#include "orderlists/orderlistforms.h"
#include "support/operatorinput.h"

#include <QTableView>
#include <QPoint>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

class OrderListTest : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        registerOrderListWindows();
        listPageSize = 100;
        // A date window of 30 days back from 5 March: both lists' ranges hold every order below.
        setIni("日期", "维修日期", "30");
        setIni("日期", "维修日期1", "30");
        run("insert into mdxx (ID, BH, MC) values (2, 'MD2', '城东店'), (3, 'MD3', '城西店')");
        // Repair orders 1-4 and installation orders 5-6.
        run("insert into wxsj (ID, KID, BH, KHXM, GDDH, YDDH, LXDZ, DQPP, HHZT, SH, RQ, WGRQ, QJRQ, MDID, WXYXM, YGID, ZH, "
            "JCF, CLF, QTF, HJJE) values"
            " (1, '1', 'WX-001', '李四', '0571-111', '13900000001', '文三路1号', '格力', '待修', '0', '2024-03-04 09:00', '', '', '2', '张三 ', '9', '', 10, 20, 0, 30),"
            " (2, '1', 'WX-002', '王小二', '0571-222', '13900000002', '文二路2号', '美的', '在修', '3', '2024-03-01 09:00', '2024-03-02 10:00', '', '3', '王五 ', '9', '0', 5, 0, 1.5, 6.5),"
            " (3, '1', 'WX-003', 'O''Neil', '0571-333', '0571-999', '文一路3号', '海尔', '已完工', '0', '2024-02-20 08:00', '2024-02-21 08:00', '', '3', '张三 ', '', null, 0, 0, 0, 0),"
            " (4, '1', 'WX-004', '赵六', '0571-444', '', '古墩路4号', '格力', '取消', '0', '2024-03-05 08:00', '', '2024-03-05', '2', '', '', '', 0, 0, 0, 0),"
            " (5, '1', 'AZ-005', '钱七', '0571-555', '', '天目山路5号', '海信', '待修', '0', '2024-03-03 09:00', '', '', '2', '', '', '1', 0, 0, 0, 0),"
            " (6, '1', 'AZ-006', '孙八', '0571-666', '', '天目山路6号', 'TCL', '在修', '0', '2024-03-04 09:00', '', '', '3', '', '', '1', 0, 0, 0, 0)");
    }
    void TearDown() override
    {
        form.reset();
        forms::pumpEvents();
        WorkOrderWindowTest::TearDown();
    }

    // A three-field header: the dates and the store.
    void useStoreHeader()
    {
        run("insert into sysinfo (BH, MC, SZ) values ('维修搜索头1', '', '{\"H\":{\"RQ\":{\"c\":\"\",\"w\":100,\"t\":\"6\"},"
            "\"RQ2\":{\"c\":\"至\",\"w\":100,\"t\":\"6\"},\"MDID\":{\"c\":\"门店\",\"w\":120}}}')");
    }
    static void setIni(const std::string& section, const std::string& key, const std::string& value)
    {
        platform::writePrivateProfileString(section, key, value, sysIniPath);
    }
    static std::string ini(const std::string& section, const std::string& key)
    {
        return platform::getPrivateProfileString(section, key, "<none>", sysIniPath);
    }

    template <class Form>
    Form& openList()
    {
        auto made = std::make_unique<Form>();
        Form& f = *made;
        form = std::move(made);
        f.load();
        f.showNormal();
        forms::pumpEvents();
        f.setOuterSize(1100, 700);
        forms::pumpEvents();
        return f;
    }
    WorkOrderListForm& repairList() { return openList<WorkOrderListForm>(); }
    InstallationListForm& installationList() { return openList<InstallationListForm>(); }

    // The order IDs the grid lists, top to bottom.
    static std::vector<std::string> listed(const forms::EGrid& grid)
    {
        std::vector<std::string> ids;
        for (int r = 1; r < grid.rowCount(); ++r) ids.push_back(grid.cellText(r, grid.colCount() - 1));
        return ids;
    }
    // The grid's column of the template column named key (-1 when none).
    static int column(const WorkOrderListPanel& panel, const std::string& key) { return panel.findColumn(key); }

    static forms::CheckBox* stateBox(const WorkOrderListPanel& panel, const std::string& caption)
    {
        for (const auto& ref : panel.states())
            if (forms::CheckBox* box = ref.get(); box && box->caption() == caption) return box;
        return nullptr;
    }
    static void clickBox(forms::CheckBox& box)
    {
        testsupport::click(box.widget(), QPoint(6, box.height() / 2));
        forms::pumpEvents();
    }
    static void clickSearch(OrderListForm& f)
    {
        testsupport::click(f.超级按钮_搜索.widget());
        forms::pumpEvents();
    }
    static QTableView* view(OrderListForm& f) { return static_cast<QTableView*>(f.高级表格1.widget()); }
    static QRect cellRect(OrderListForm& f, int r, int c)
    {
        view(f)->scrollTo(view(f)->model()->index(r - 1, c));
        return view(f)->visualRect(view(f)->model()->index(r - 1, c));
    }
    static void selectRow(OrderListForm& f, int r)
    {
        QTest::mouseClick(view(f)->viewport(), Qt::LeftButton, {}, cellRect(f, r, 1).center());
        forms::pumpEvents();
    }
    // Chooses the context-menu item as the operator does: a right click on the current row (below
    // the rows when there is none), then the item.
    static void chooseMenu(OrderListForm& f, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        const int row = f.高级表格1.focusRow();
        const QPoint at = row > 0 && row < f.高级表格1.rowCount() ? cellRect(f, row, 1).center()
                                                               : QPoint(20, view(f)->viewport()->height() - 5);
        QTest::mouseClick(view(f)->viewport(), Qt::RightButton, {}, at);
        forms::pumpEvents();
    }
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }

    std::unique_ptr<forms::Window> form;
};
