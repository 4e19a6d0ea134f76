// What a chosen category, model or brand fills in elsewhere in the work order: the category's
// parameter items, the model's brand and category, the condition on the repair-item phrases.
#include "figuresfixture.h"

#include "workorders/fieldcascades.h"

namespace {

using figurestest::FiguresTest;

class FieldCascades : public FiguresTest {
protected:
    void SetUp() override
    {
        FiguresTest::SetUp();
        run("insert into dqpp (ID, BH, MC) values (3, 'PP-03', '格力'), (4, 'PP-04', '美的')");
        run("insert into dqlb (ID, BH, MC, DQCS) values (5, 'LB-05', '空调', '电压|功率|制冷量'),"
            "(6, 'LB-06', '冰箱', '容积||门数|'), (7, 'LB-07', '风扇', ''), (8, 'LB-08', '电视', NULL),"
            "(9, 'LB-09', '柜机', '東芝型号|億级能效|电压')");
        run("insert into dqxh (ID, BH, MC, PPID, LBID) values (11, 'KFR-35', 'KFR-35', '3', '5'),"
            "(12, 'BCD-200', 'BCD-200', '4', '6'), (13, 'X-1', 'X-1', '90', '91'), (14, 'X-2', 'X-2', '3', '')");
    }
    std::string fieldId(const std::string& key) const { return header.getFieldId(header.findField(key)); }
    void setPicked(const std::string& key, const std::string& text, const std::string& id)
    {
        setField(header, key, text);
        header.setFieldId(header.findField(key), id);
    }
};

TEST_F(FieldCascades, ACategoryGivesItsParameterItemsInOrder)
{
    struct Case {
        const char* id;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"5", {"电压", "功率", "制冷量"}},
        // Empty pieces are empty rows, a closing bar included.
        {"6", {"容积", "", "门数", ""}},
        // 東 and 億 end in the byte of "|": whole characters, never split.
        {"9", {"東芝型号", "億级能效", "电压"}},
        {"7", {}},  // no items
        {"8", {}},  // DQCS never written
        {"99", {}}, // no such category
        {"0", {}},  {"", {}},  {"abc", {}}, {"-5", {}},
        {"5' or '1'='1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.items, applianceParameterItems(c.id)) << c.id;
    EXPECT_EQ(0u, messageCount());
}

TEST_F(FieldCascades, AModelFillsOnlyAnEmptyBrandAndCategory)
{
    EXPECT_TRUE(fillHeaderFromModel(header, "11"));
    EXPECT_EQ("格力", field(header, "DQPP"));
    EXPECT_EQ("3", fieldId("DQPP"));
    EXPECT_EQ("空调", field(header, "DQLB"));
    EXPECT_EQ("5", fieldId("DQLB"));

    // A model of another category and brand: what is filled stays.
    EXPECT_TRUE(fillHeaderFromModel(header, "12"));
    EXPECT_EQ("格力", field(header, "DQPP"));
    EXPECT_EQ("5", fieldId("DQLB"));

    // Only the category empty: only the category follows the model.
    setPicked("DQLB", "", "");
    EXPECT_TRUE(fillHeaderFromModel(header, "12"));
    EXPECT_EQ("格力", field(header, "DQPP"));
    EXPECT_EQ("冰箱", field(header, "DQLB"));
    EXPECT_EQ("6", fieldId("DQLB"));
}

TEST_F(FieldCascades, AModelWithoutBrandAndCategoryOrNoModelChangesNothing)
{
    // A model whose brand has a row and whose category has none fills the brand alone.
    EXPECT_TRUE(fillHeaderFromModel(header, "14"));
    EXPECT_EQ("格力", field(header, "DQPP"));
    EXPECT_EQ("", field(header, "DQLB"));
    EXPECT_EQ("", fieldId("DQLB"));

    setPicked("DQPP", "", "");
    for (const char* id : {"13", "99", "0", "", "型号", "11' or '1'='1"}) {
        EXPECT_FALSE(fillHeaderFromModel(header, id)) << id;
        EXPECT_EQ("", field(header, "DQPP")) << id;
        EXPECT_EQ("", field(header, "DQLB")) << id;
    }
    EXPECT_EQ(0u, messageCount());
}

TEST_F(FieldCascades, RepairItemsAreHeldToTheBrandAndCategoryByTheOptions)
{
    setPicked("DQPP", "格力", "3");
    setPicked("DQLB", "空调", "5");
    struct Case {
        const char* key;
        bool byBrand, byCategory;
        const char* filter;
    };
    const Case cases[] = {
        {"CLJG", true, true, "and PPID='3'and LBID='5'"},
        {"WXCS", true, true, "and PPID='3'and LBID='5'"},
        {"GZYY", false, true, "and LBID='5'"},
        {"GZYY", true, false, "and PPID='3'"},
        {"WXCS", false, false, ""},
        // The other list fields of the feedback panel get no condition.
        {"CQYY", true, true, ""},
        {"YHYJ", true, true, ""},
        {"BXGZ", true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter, repairItemFilter(c.key, header, c.byBrand, c.byCategory)) << c.key;

    // A brand typed without a pick has no ID and gives no condition; an ID stays a quoted literal.
    setPicked("DQPP", "格力", "");
    EXPECT_EQ("and LBID='5'", repairItemFilter("CLJG", header, true, true));
    setPicked("DQLB", "空调", "5' or '1'='1");
    EXPECT_EQ("and LBID='5'' or ''1''=''1'", repairItemFilter("CLJG", header, true, true));
}

}  // namespace
