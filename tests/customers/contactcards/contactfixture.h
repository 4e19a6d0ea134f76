#pragma once
// Contact cards on their own database: two orders, salesmen and one who is not, the two categories
// of a new database, cards of both orders; the operator 张三 (7) with every right.
#include "../customersfixture.h"

#include "customers/contactcardeditform.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

class ContactCardTest : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        writeElsewhere("insert into ygsj (ID, BH, MC, XS, YWY) values (7, 'G7', '张三', '假', '真'), (8, 'G8', '李四', '假', '真'), "
                       "(9, 'G9', '王五', '假', '假'), (10, 'G10', '离职', '真', '真')");
        writeElsewhere("insert into wxsj (ID, BH, KHXM, DQPP, DQXH, GDDH) values (5, 'WX-0005', '刘一', '格力', 'KFR-35', '020-1234'), "
                       "(6, 'WX-0006', '陈二', '美的', 'M1', '')");
        writeElsewhere("insert into khlx (ID, RQ, TZRQ, TZNR, HFRQ, HFNR, LB, DJID, YGID, ZDYG, ZDRQ, TXSZ) values "
                       "(3, '', '2026-03-01 09:00', '机器修好了', '2026-03-01 10:00', '明天来取', '取机通知', '5', '8', '李四', '2026-03-01 09:00', ''),"
                       "(4, '', '2026-03-02 09:00', '别的单', '0000-00-00 00:00', '', '报价通知', '6', '8', '李四', '2026-03-02 09:00', ''),"
                       "(7, '', '2026-03-03 09:00', '每周提醒', '0000-00-00 00:00', '', '报价通知', '5', '10', '王五', '2026-03-03 09:00', "
                       "'按周{星期三}按周{星期一}时间{09:30}'),"
                       "(9, '', '2026-03-04 09:00', '已删员工', '0000-00-00 00:00', '', '旧分类', '5', '99', '李四', '2026-03-04 09:00', '')");
        currentOperatorId = "7";
        currentOperatorName = "张三";
        contactCardId.clear();
        contactCardOrderId.clear();
        contactListOrderId.clear();
    }
    void TearDown() override
    {
        contactCardId.clear();
        contactCardOrderId.clear();
        contactListOrderId.clear();
        customerConflictRows = RecordList();
        customerConflictChoice = 0;
        CustomersTest::TearDown();
    }
    // The editor opened as its openers do: card (empty for a new one) and order named first.
    std::unique_ptr<ContactCardEditForm> openEditor(const std::string& cardId, const std::string& orderId)
    {
        contactCardId = cardId;
        contactCardOrderId = orderId;
        auto w = std::make_unique<ContactCardEditForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    // Typed into the reminder time box's own line, key by key.
    static void typeTime(ContactCardEditForm& w, const std::string& text)
    {
        auto* edit = static_cast<QComboBox*>(w.组合框提醒时间.widget())->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, forms::toQ(text));
        forms::pumpEvents();
    }
    static std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
};
