// A customer picked into a header panel brings its phones, contact, address and type along.
#include "common/fieldpanel/fieldpanel.h"
#include "data/tables/freshdb.h"
#include "documents/customerfill.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CustomerFillTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        run("insert into khsj (ID, BH, MC, GDDH, YDDH, LXR, LXDZ, DJ) values "
            "(7, 'DW-07', '李四家电', '0571-8800', '13800138000', '李四', '杭州市西湖区', '普通客户'),"
            "(8, 'DW-08', '王五', '', '13900000000', '', '杭州市', ' 黑名单 '),"
            "(9, 'DW-09', '赵六', '0571-1', '', '赵', '宁波', '黑名单客户')");
        for (const char* key : {"DWID", "GDDH", "YDDH", "YZBM", "LXDZ", "KHLX", "BX"}) panel.addField(key, key, 100);
        // What the operator had typed before the pick.
        setText("YZBM", "旧联系人");
        setText("BX", "保内");
    }
    void setText(const std::string& key, const std::string& text) { panel.setFieldText(panel.findField(key), text); }
    std::string text(const std::string& key) const { return panel.getFieldText(panel.findField(key)); }
    CustomerFill pick(const std::string& id)
    {
        const int customer = panel.findField("DWID");
        panel.setFieldId(customer, id);
        return fillCustomerFromPartner(panel, customer, 1);
    }
    FieldPanel panel;
};

TEST_F(CustomerFillTest, APickedCustomerFillsPhonesContactAddressAndType)
{
    EXPECT_EQ(CustomerFill::Filled, pick("7"));
    EXPECT_EQ("0571-8800", text("GDDH"));
    EXPECT_EQ("13800138000", text("YDDH"));
    EXPECT_EQ("李四", text("YZBM"));
    EXPECT_EQ("杭州市西湖区", text("LXDZ"));
    EXPECT_EQ("普通客户", text("KHLX"));
    EXPECT_EQ("保内", text("BX"));
    // Only the shown texts: the customer field keeps its own text, and no ID is set elsewhere.
    EXPECT_EQ("", panel.getFieldId(panel.findField("KHLX")));

    // Empty partner values empty the fields.
    EXPECT_EQ(CustomerFill::Blacklisted, pick("8"));
    EXPECT_EQ("", text("GDDH"));
    EXPECT_EQ("", text("YZBM"));
    EXPECT_EQ(" 黑名单 ", text("KHLX"));

    // A longer type that begins with the word is no blacklist.
    EXPECT_EQ(CustomerFill::Filled, pick("9"));
    EXPECT_EQ("黑名单客户", text("KHLX"));
}

TEST_F(CustomerFillTest, OnlyTheCustomerFieldWithAnExistingPartnerFills)
{
    for (const char* id : {"", "99", "0", "7' or '1'='1"}) {
        EXPECT_EQ(CustomerFill::None, pick(id)) << id;
        EXPECT_EQ("", text("GDDH")) << id;
        EXPECT_EQ("旧联系人", text("YZBM")) << id;
    }
    // Another field, even one holding the partner's ID.
    panel.setFieldId(panel.findField("GDDH"), "7");
    EXPECT_EQ(CustomerFill::None, fillCustomerFromPartner(panel, panel.findField("GDDH"), 1));
    EXPECT_EQ("", text("YDDH"));
    EXPECT_EQ(0u, messageCount());
}

TEST_F(CustomerFillTest, APanelWithoutTheTypeFieldGetsNoWarning)
{
    FieldPanel small;
    for (const char* key : {"DWID", "YDDH"}) small.addField(key, key, 100);
    small.setFieldId(1, "8");
    EXPECT_EQ(CustomerFill::Filled, fillCustomerFromPartner(small, 1, 1));
    EXPECT_EQ("13900000000", small.getFieldText(2));
}

}  // namespace
