/*
 * Builds the data and the simulated operator's hands for tests of the shipping desk. Each test
 * starts from the catalogue its base class lays down, then fixes the clock, clears the desk's
 * shared variables and writes customers, warehouses, stock and seven documents with their lines as
 * plain SQL. The static helpers drive real widgets with mouse and keys and let pending events run
 * before returning, so a test can read the grid or the database straight afterwards.
 */
#pragma once
// The shipping desk on its own copy of the new database, with the goods catalogue of StockTest, a
// customer, two logistics companies, a salesman and a retired one, two warehouses with stock, and
// documents in every shipping state; the clock stands at 2026-12-14 15:42.
#include "stock/stockfixture.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"

#include "platform/datetime.h"
#include "platform/forms/bars.h"
#include "platform/forms/egrid.h"

#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

namespace shippingtest {

class ShippingTest : public StockTest {
protected:
    void SetUp() override
    {
        // Must come first: it opens the database that run() writes to and inserts parts 20 to 24,
        // which the update and the stock rows below refer to.
        StockTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 12, 14, 15, 42, 10); });
        // These variables outlive a test, so a document chosen in an earlier one would otherwise
        // still be selected here.
        shipmentEditMode = 0;
        shipmentDocumentId.clear();
        signOffDocumentId.clear();
        freightSettlementDocumentId.clear();
        run("update pjsj set PJCB = 'C-' || ID, XH = 'X-' || ID, JLDW = '个' where ID in (20, 21, 22, 24)");
        // WLBZ tells the rows apart: 假 for customer 11, 真 for the logistics companies 31 and 32,
        // which 103 and 104 name in BFHR.
        run("insert into khsj (ID, BH, MC, GDDH, LXDZ, LXR, WLBZ, XS, YE) values (11, 'DW-11', '华达电器', '0571-1234', '杭州市西湖路1号', "
            "'张先生', '假', '假', 0), (31, 'WL-31', '顺丰物流', '', '', '', '真', '假', 0), (32, 'WL-32', '德邦物流', '', '', '', '真', '假', 0)");
        run("update khsj set LBBM = '', YDDH = '' where ID in (11, 31, 32)");
        run("insert into ygsj (ID, BH, MC, YWY, XS) values (7, 'YG-7', '王业务', '真', '假'), (8, 'YG-8', '李离职', '真', '真')");
        // Clears the warehouses the database brings along, so that IDs 1 and 2 are free and just
        // these two exist.
        run("delete from kfsj where ID > 0");
        run("insert into kfsj (ID, BH, MC, SX1, SX2, XS) values (1, 'KF-1', '总仓', '0', '0', '假'), (2, 'KF-2', '分仓', '0', '0', '假')");
        run("insert into pjkc (PJID, KFID, Qty, Price) values ('20', '1', 10, 0), ('21', '1', 10, 0), ('22', '2', 10, 0), ('24', '1', 10, 0)");
        run("insert or replace into klb (ID, MC, XT, PX) values (9100, '杂项单', '0', 99)");
        // 101 waits with three marked lines (one returns line 1900) and one plain line; 102 is not
        // audited; 103 is a shipped sale, 104 a shipped purchase, 105 a signed sale; 106 is older
        // than 30 days; 107 waits and is of a kind outside the generic window.
        document(101, "3", "2026-12-14 09:00", "3", "");
        document(102, "3", "2026-12-13 09:00", "1", "");
        // The doubled quote is SQL escaping: the stored waybill is SF'9, which breaks a statement
        // that pastes it in unescaped.
        document(103, "3", "2026-12-10 08:00", "3", "2", "BFHR = '31', FJPH = 'SF''9', FJRQ = '2026-12-10 18:00', HFXS = '快递'");
        document(104, "2", "2026-12-12 08:00", "3", "2", "BFHR = '32', FJPH = 'DB-1'");
        document(105, "3", "2026-12-10 08:00", "3", "3", "WGRQ = '2026-12-11 10:40', HFRY = '王业务', FJRQ = '2026-12-10 12:00'");
        // With the clock at 2026-12-14 this is 43 days old, outside a 30-day range, while the
        // other documents are at most four days old.
        document(106, "3", "2026-11-01 09:00", "3", "");
        document(107, "9100", "2026-12-13 10:00", "3", "");
        run("insert into wxmx (ID, DJID, PJID, KFID, SL, XSL, XHY, TYSL, TYDID) values "
            "(1001, '101', '20', '1', 0, -2, '真', 0, ''), (1002, '101', '21', '1', 0, 1, '真', 0, '1900'),"
            "(1003, '101', '22', '2', 0, -3, '真', 0, ''), (1004, '101', '24', '1', -1, 0, '假', 0, ''),"
            "(1900, '90', '21', '1', -4, 0, '假', 0, ''),"
            "(1021, '102', '20', '1', 0, -1, '真', 0, ''), (1031, '103', '20', '1', -1, -1, '真', 0, ''),"
            "(1032, '103', '21', '1', -5, -5, '真', 0, ''),"
            "(1041, '104', '20', '1', 2, 2, '真', 0, ''), (1051, '105', '21', '1', -5, -5, '真', 0, ''),"
            "(1061, '106', '20', '1', 0, -1, '真', 0, ''), (1071, '107', '20', '1', 0, -1, '真', 0, '')");
    }
    void TearDown() override
    {
        // An empty function takes the fixed clock away, so that it does not reach tests of other
        // fixtures.
        platform::setClockForTesting({});
        StockTest::TearDown();
    }

    // Inserts one document for customer 11, its number made from the ID: 101 becomes D-101. The
    // shipping columns start as empty strings, not null. The texts go into the SQL as they are, so
    // a quote in them must already be doubled.
    void document(int id, const std::string& kind, const std::string& date, const std::string& audit, const std::string& state,
                  const std::string& extra = std::string())
    {
        const std::string key = std::to_string(id);
        run("insert into wxsj (ID, BH, KID, DWID, KHXM, GDDH, LXDZ, RQ, SH, HFJG, FJPH, HFNR, HFSM, HFXS, BFHR, FJRQ, YYRQ, HFRY, WGRQ) "
            "values (" + key + ", 'D-" + key + "', '" + kind + "', '11', '华达电器', '0571-1234', '杭州市西湖路1号', '" + date + "', '" +
            audit + "', '" + state + "', '', '', '', '', '', '', '', '', '')");
        // Runs after the insert, so what extra sets replaces the empty defaults; it is a raw list
        // of assignments.
        if (!extra.empty()) run("update wxsj set " + extra + " where ID = " + key);
    }

    // The sqlite3 program opens this file on its own connection, so it sees committed data only,
    // not the rows of a transaction still open.
    std::string db() const { return dir.file("kv_data.wdb"); }
    // What the sqlite3 program reads in the database file.
    std::string says(const std::string& sql) const { return testsupport::sqlite3Says(db(), sql); }

    // Queue the step before the press that opens the window: a modal window holds up the caller
    // until it closes.
    static void whenModal(platform::ModalStep step) { platform::scriptedModalSteps().push_back(std::move(step)); }
    static void clickButton(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // Replaces the box's text as the operator would: select all, type (GBK text).
    static void typeInto(forms::Control& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.widget(), Qt::Key_Delete);
        testsupport::typeGbk(box.widget(), gbk);
        forms::pumpEvents();
    }
    // The toolbar button by index, pressed with the mouse.
    static void press(forms::ToolBar& bar, int index)
    {
        // The index counts the toolbar's actions, separators included. A separator has no
        // QToolButton, so the cast yields null and the assertion fails; that ends this helper
        // only, and the calling test goes on.
        auto* tb = static_cast<QToolBar*>(bar.widget());
        auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(tb->actions().at(index)));
        ASSERT_NE(nullptr, button);
        testsupport::click(button);
        forms::pumpEvents();
    }
    // Picks the first entry whose data matches. Without a match the test is marked failed but
    // continues, with the combo unchanged.
    static void chooseByData(forms::ComboBox& combo, int data)
    {
        for (int i = 0; i < combo.count(); ++i)
            if (combo.itemData(i) == data) {
                combo.choose(i);
                forms::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no entry " << data;
    }
    static void chooseByText(forms::ComboBox& combo, const std::string& text)
    {
        for (int i = 0; i < combo.count(); ++i)
            if (combo.itemText(i) == text) {
                combo.choose(i);
                forms::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    }
    // Row 0 holds the headings, so reading starts at 1 and a grid without data gives an empty
    // vector.
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    // The last column holds the row's ID. Returns -1 when the ID is not listed, so check the
    // result before using it as a row.
    static int rowOf(const forms::EGrid& g, const std::string& id)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, g.colCount() - 1) == id) return r;
        return -1;
    }
    // Hides the base class's helper of the same name, so these pictures go under "shipping"
    // instead of "goods".
    static std::string renderingPath(const std::string& name) { return testsupport::renderingPath("shipping", name); }
};

}  // namespace shippingtest
