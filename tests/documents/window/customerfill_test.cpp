// The generic document window takes a picked partner's phones and address, as the work order does.
#include "common/picker/pickerform.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/window/windowfixture.h"
#include "support/documentstate.h"
#include "support/panelinput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The checks sit in the callbacks given to open, because text() and the field lookups read
// whatever panel documentState() holds at the moment of the call.
class DocumentCustomerFill : public DocumentWindowTest {
protected:
    static std::string text(const std::string& key)
    {
        return testsupport::documentState().fieldPanel.getFieldText(testsupport::documentState().fieldPanel.findField(key));
    }
};

TEST_F(DocumentCustomerFill, APartnerChosenInTheHeaderFillsItsPhonesAndAddress)
{
    // The row is filled in before the window opens, so the values expected below can be traced to
    // partner 7. The blacklist entry in DJ gives the balloon check at the end something to prove.
    run("update khsj set GDDH = '0571-8800', YDDH = '13800138000', LXDZ = '杭州市西湖区', DJ = '黑名单' where ID = 7");
    open("3", "", [&](GenericDocumentForm& form) {
        // Typing part of the name and pressing Enter brings up the drop-down; picking 李四家电 there
        // is what sets the partner.
        testsupport::typeAndEnter(testsupport::documentState().fieldPanel, "DWID", "李四");
        testsupport::chooseInDropDown("李四家电");
        // The field keeps an ID beside its text, and the ID is what ties it to the partner row.
        EXPECT_EQ("7", testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("DWID")));
        EXPECT_EQ("0571-8800", text("GDDH"));
        EXPECT_EQ("13800138000", text("YDDH"));
        EXPECT_EQ("杭州市西湖区", text("LXDZ"));
        // A sales header shows no customer type, so it gives no blacklist warning.
        EXPECT_FALSE(form.气球提示框1.shown());
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(DocumentCustomerFill, APartnerPickedInThePickerWindowFillsItsPhonesAndAddressInEveryTradingKind)
{
    run("update khsj set GDDH = '0571-8800', YDDH = '13800138000', LXDZ = '杭州市西湖区' where ID = 7");
    run("update khsj set CJBZ = '真', KFBZ = '真' where ID = 7");
    // Purchase, sales and the two returns.
    for (const char* kind : {"2", "33", "3", "34"}) {
        open(kind, "", [&](GenericDocumentForm&) {
            // The step has to be queued before the click, since the click opens the picker as a
            // modal window and returns after it closes. The step leaves its result in
            // pickerResultIds and then closes the picker.
            platform::scriptedModalSteps().push_back([](forms::Window& picker) {
                pickerResultIds = "7";
                picker.close();
            });
            testsupport::clickField(testsupport::documentState().fieldPanel, "DWID", true);
            EXPECT_EQ("7", testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("DWID"))) << kind;
            EXPECT_EQ("0571-8800", text("GDDH")) << kind;
            EXPECT_EQ("13800138000", text("YDDH")) << kind;
            EXPECT_EQ("杭州市西湖区", text("LXDZ")) << kind;
        });
    }
    EXPECT_TRUE(messages().empty());
}

}  // namespace
