#pragma once
// A shop's month for the payroll: members, their rewards and deductions, orders with staff rows
// and order-taker formulas, written past the program.
#include "../stafffixture.h"

#include "data/systemsettings.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "support/operatorinput.h"

#include <string>

class PayrollTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        systemSettings.setPayrollDay("");
        systemSettings.setPayrollReferenceDate("");
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        systemSettings.setPayrollDay("");
        systemSettings.setPayrollReferenceDate("");
        StaffTest::TearDown();
    }

    // Replaces the box's text with keys, as the operator does.
    static void retype(forms::EditBox& box, const char* text)
    {
        testsupport::click(box.widget());
        testsupport::key(box.widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::type(box.widget(), text);
        forms::pumpEvents();
    }
    static void press(forms::Button& b)
    {
        testsupport::click(b.widget());
        forms::pumpEvents();
    }

    static void clockAt(int year, int month, int day)
    {
        platform::setClockForTesting([=] { return platform::makeDateTime(year, month, day, 10, 30, 0); });
    }

    // A member with base pay, commission formula (TCID) and left flag.
    void payee(const std::string& id, const std::string& bh, const std::string& mc, const std::string& basePay,
               const std::string& tcid = "", const std::string& left = "假")
    {
        member(id, bh, mc, "JBGZ = '" + basePay + "', TCID = '" + tcid + "', XS = '" + left + "'");
    }
    void reward(const std::string& ygid, const std::string& type, const std::string& je, const std::string& rq)
    {
        run("insert into ygjlcf (DJID, RQ, YGID, TYPE, JE, BZ) values ('', '" + rq + "', '" + ygid + "', '" + type + "', '" + je +
            "', '')");
    }
    struct Order {
        std::string id, kid, taker, rq, wgrq, shrq, fjrq, hjje, jcf = "0", clf = "0";
    };
    void order(const Order& o)
    {
        run("insert into wxsj (ID, KID, YGID, RQ, WGRQ, SHRQ, FJRQ, HJJE, JCF, CLF) values (" + o.id + ", '" + o.kid + "', '" +
            o.taker + "', '" + o.rq + "', '" + o.wgrq + "', '" + o.shrq + "', '" + o.fjrq + "', '" + o.hjje + "', '" + o.jcf +
            "', '" + o.clf + "')");
    }
    void staffRow(const std::string& djid, const std::string& ygid, const std::string& tc, const std::string& other)
    {
        run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('" + djid + "', '" + ygid + "', '" + tc + "', '" + other + "')");
    }
    void partLine(const std::string& kid, const std::string& ygid, const std::string& rq, const std::string& dj,
                  const std::string& cbdj, const std::string& sl)
    {
        run("insert into wxmx (KID, YGID, RQ, DJ, CBDJ, SL) values ('" + kid + "', '" + ygid + "', '" + rq + "', '" + dj + "', '" +
            cbdj + "', '" + sl + "')");
    }
    void formulaRow(const std::string& bh, const std::string& text)
    {
        run("insert into tcgs (BH, MC, GSMX) values ('" + bh + "', 'F" + bh + "-" + scalar("select count(*) from tcgs") + "', '" +
            text + "')");
    }

    // The month of March 2024 with payroll day 25: the period runs from 2024-02-26 to 2024-03-25.
    // 11 has attendance -10 and -20 on the bounds, a penalty of -20 and a reward of 100 inside, and
    // a reward and a penalty just outside; 12 a reward of 100 and a penalty of -100; 13 has left;
    // 14 has nothing of its own but a sales formula. Order 101 is completed in the period, 102 taken
    // in it, completed after it and audited on its first minute; 103 is a sale.
    void seedMonth()
    {
        payee("11", "A01", "张三", "3000", "5");
        payee("12", "A02", "李四", "2500.5");
        payee("13", "A03", "王五", "4000", "5", "真");
        payee("14", "A04", "赵六", "1800", "6");
        reward("11", "5", "-10", "2024-02-26 00:00");
        reward("11", "5", "-20", "2024-03-25 23:59");
        reward("11", "1", "-20", "2024-03-10 09:00");
        reward("11", "2", "100", "2024-03-01 08:00");
        reward("11", "4", "500", "2024-02-25 23:59");
        reward("11", "1", "-70", "2024-03-26 00:00");
        reward("12", "4", "100", "2024-03-02 10:00");
        reward("12", "3", "-100", "2024-03-03 10:00");
        reward("13", "1", "300", "2024-03-03 10:00");
        order({"101", "1", "11", "2024-02-01 09:00", "2024-03-05 10:00", "2024-04-01 09:00", "", "200"});
        order({"102", "1", "11", "2024-03-01 09:00", "2024-03-26 08:00", "2024-02-26 00:00", "", "400"});
        order({"103", "3", "14", "2024-03-10 11:00", "2024-03-10 11:00", "", "", "1000"});
        staffRow("101", "11", "50", "5");
        staffRow("101", "12", "-30", "-8");
        staffRow("101", "13", "999", "99");
        staffRow("102", "11", "90", "0");
        staffRow("103", "14", "20", "0");
        formulaRow("5", "受理员_维修+<收用户费>×10%");
        formulaRow("6", "受理员_销售+<收用户费>×3%+<配件利润>×10%");
        partLine("3", "14", "2024-03-10 11:00", "30", "20", "-2");
    }
};
