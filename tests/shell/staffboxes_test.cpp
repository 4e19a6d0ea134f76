// A branch's operator without right 5225 (shared base information) is offered his store's staff in
// every staff box the program opens by name or as a page: the lists' and reports' staff filters,
// the documents' and the customer-care windows' boxes. Staff of head office and staff of no store
// are offered nowhere, except where staff are administered.
#include "windowwalk.h"
#include "data/dbconnection.h"
#include "documents/opendocument.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"

#include <QComboBox>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace staffboxestest {

// Boxes that list the staff to administer them, not to choose one for a record or a filter.
const std::set<std::string>& administeringBoxes()
{
    static const std::set<std::string> boxes{
        "PermissionsForm 组合框1", "PermissionsForm 组合框2", "ClockInForm 组合框_员工编号",
        "WarehouseEditForm 管理员组合框", "WarehouseEditForm 员工组合框"};
    return boxes;
}

struct Seen {
    std::set<std::string> staffBoxes;  // "window box" of the boxes that offered the branch's staff
    std::set<std::string> faults;
};

void checkBoxes(forms::Window& window, Seen& seen)
{
    const std::string where = window.formName();
    for (QComboBox* box : window.widget()->findChildren<QComboBox*>()) {
        const std::string name = where + " " + forms::fromQ(box->objectName());
        bool branch = false, other = false;
        for (int i = 0; i < box->count(); ++i) {
            const std::string text = forms::fromQ(box->itemText(i));
            branch = branch || text == "分店乙";
            other = other || text == "总店甲" || text == "无店丙";
        }
        if (branch) seen.staffBoxes.insert(name);
        if (other && !administeringBoxes().count(name)) seen.faults.insert(name);
    }
}

class StaffBoxesTest : public WindowWalkTest {};

TEST_F(StaffBoxesTest, ABranchOperatorIsOfferedHisStoresStaffInEveryStaffBox)
{
    sql("insert or replace into mdxx (ID, BH, MC) values (1, '001', '总店'), (2, '002', '分店')");
    sql("insert into ygsj (ID, BH, MC, XS, CZY, YWY, QXZID, MDID) values (40, 'G40', '总店甲', '假', '真', '真', '真', '1'),"
        " (41, 'G41', '分店乙', '假', '真', '真', '真', '2'), (42, 'G42', '无店丙', '假', '真', '真', '真', '')");
    addOperatorWithRights(7, "#0000=1#5225=0#");
    sql("update ygsj set MDID = '2' where ID = 7");
    MainForm& main = logInAndOpen("op7", "pw");
    forms::pumpEvents();
    Seen seen;

    const auto look = [&seen](forms::Window& w) { checkBoxes(w, seen); };
    const std::set<std::string> pages = lookAtPages(look);
    const auto checkOpened = [&look](const std::function<void()>& open) { openAndLook(open, look); };
    // Each kind of document as a new one, in the window its kind opens in.
    for (const RecordRow& kind : dbConnection.query("select ID from klb where KMC<>'wxsj' order by ID")) {
        const std::string id = kind.get("ID");
        checkOpened([&] { openDocument(id, std::string(), 0, 1); });
    }
    for (const std::string& name : registeredWindowNames()) {
        if (pages.count(name) || name == "MainForm" || name == "NoticePopupForm" || name == "GenericDocumentForm") continue;
        checkOpened([&] { openWindow(name, {WindowPlacement::Modal, &main, std::string()}); });
    }
    // A follow-up visit and a contact card of a branch order, as the order list opens them.
    sql("insert into wxsj (ID, KID, BH, KHXM, MDID) values (90, '1', 'WX-90', '王先生', '2')");
    visitOrderId = "90";
    checkOpened([&] { openWindow("FollowUpVisitForm", {WindowPlacement::Modal, &main, std::string()}); });
    contactCardId.clear();
    contactCardOrderId = "90";
    checkOpened([&] { openWindow("ContactCardEditForm", {WindowPlacement::Modal, &main, std::string()}); });
    visitOrderId.clear();
    contactCardOrderId.clear();

    std::string met;
    for (const std::string& b : seen.staffBoxes) met += "  " + b + "\n";
    std::printf("boxes offering the branch's staff:\n%s", met.c_str());
    std::string faults;
    for (const std::string& f : seen.faults) faults += "  " + f + "\n";
    EXPECT_TRUE(seen.faults.empty()) << "boxes offering staff of another store or of none:\n" << faults;
    // The walk met the boxes it is about.
    for (const char* box : {"ComplaintListForm 组合框1", "FollowUpListForm 维修员组合框", "DocumentQueryForm 组合框_业务员",
                            "PayrollQueryForm 组合框1", "BatchOperationsForm 维修员组合框", "FollowUpVisitForm 回访人员组合框",
                            "ContactCardEditForm 经手人组合框", "PaymentDocumentForm 经手人组合框"})
        EXPECT_TRUE(seen.staffBoxes.count(box)) << box << " not met; met:\n" << met;
}

}  // namespace staffboxestest
