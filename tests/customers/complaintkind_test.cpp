// The complaint window's kind (投述类别) is stored in a column narrower than the list it is chosen
// from: however the text comes into the box (a paste from the context menu, a long entry of the
// list, a new entry added there), what the column cannot hold is refused by the caption the window
// shows, and nothing is written.
#include "customersfixture.h"

#include "customers/complaintform.h"
#include "support/contextpaste.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace {

class ComplaintKind : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        currentOperatorName = "管理员";
        writeElsewhere("insert into ygsj (ID, BH, MC, YWY, XS, QXZID) values (8, 'G8', '李四', '真', '假', '真')");
        // A kind the list holds, as wide as the list's column and twice what a complaint keeps.
        writeElsewhere("insert into jcxx (MC, LBBM) values ('" + std::string(100, 'k') + "', '3030')");
        complaintKindId = "35";
        complaintId.clear();
        complaintOrderId.clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        CustomersTest::TearDown();
    }
    static QLineEdit* kindBox(ComplaintForm& w) { return static_cast<QComboBox*>(w.组合框类别.widget())->lineEdit(); }
};

TEST_F(ComplaintKind, WhatTheKindsColumnCannotHoldIsRefusedByItsCaption)
{
    const std::string widest(50, 'a');
    whenModal([&](forms::Window& window) {
        auto& w = dynamic_cast<ComplaintForm&>(window);
        w.组合框受理人.choose(0);
        ASSERT_EQ("投述类别", w.标签类别.text());

        // Pasted from the context menu: refused by the caption, what fits put in for correction.
        w.组合框类别.setText("服务态度");
        kindBox(w)->end(false);
        platform::clearShownMessages();
        ASSERT_TRUE(testsupport::pasteFromContextMenu(kindBox(w), QString(93, u'x')));
        EXPECT_EQ(QStringLiteral("服务态度") + QString(42, u'x'), kindBox(w)->text());
        EXPECT_EQ("投述类别：过长（最多50字节，汉字占2字节；现有101字节），只放入了前42个字符", lastMessage());

        // Chosen from the list: the save refuses it by the caption, not by the column.
        for (int i = 0; i < w.组合框类别.count(); ++i)
            if (w.组合框类别.itemText(i) == std::string(100, 'k')) w.组合框类别.setCurrentIndex(i);
        ASSERT_EQ(std::string(100, 'k'), w.组合框类别.text());
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("投述类别：过长（最多50字节，汉字占2字节；现有100字节）", lastMessage());
        EXPECT_EQ("0", sqliteTool("select count(*) from ts"));

        w.组合框类别.setText(widest);
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", lastMessage());
    });
    openWindow("ComplaintForm");
    EXPECT_EQ(widest, sqliteTool("select LB from ts"));
}

}  // namespace
