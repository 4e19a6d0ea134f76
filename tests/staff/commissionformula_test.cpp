// The commission formula check and the formula's stored form, on a copy of the new database whose
// engine does the arithmetic; and the help tip's examples.
#include "stafffixture.h"

#include "staff/commissionformula.h"

namespace {

class CommissionFormulaTest : public StaffTest {
protected:
    // The check's value and the messages it showed.
    std::pair<std::string, std::vector<std::string>> check(const std::string& formula)
    {
        platform::clearShownMessages();
        std::string value = validateCommissionFormula(formula);
        return {value, messages()};
    }
};

using Messages = std::vector<std::string>;
const std::string kMissingOperator(kFormulaMissingOperatorText);
const std::string kNotComputable(kFormulaNotComputableText);
const std::string kNoStaffKind = "还没有选择人员类别，请选择 人员类别";

TEST_F(CommissionFormulaTest, TheCheckComputesTheBracketFreeTextWithEveryTokenAsOne)
{
    const struct {
        const char* formula;
        const char* value;
    } passing[] = {
        {"<人员类别:维修员>*<收费金额>*0.1", "0.1"},
        // Brackets are left out before anything else: so no unbalanced bracket fails.
        {"((<人员类别:维修员>*2", "2"},
        // The first help example: 1+1*1*1*1*0.2.
        {"(<保内>+<过保>)*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2", "1.2"},
        // Whole-number division, as the engine does it.
        {"<人员类别:维修员>*<收费金额>/3", "0"},
        {"<人员类别:维修员>*25/2", "12"},
        {"<人员类别:维修员>*25/2.0", "12.5"},
        {"<人员类别:受理员_维修>*<维修定额*500>*<利润>-<材料费>", "0"},
        {"<人员类别:维修员>*<直提金额>*15", "15"},
        // A token's name never reaches the engine, whatever it holds.
        {"<人员类别:维修员>*<x');drop table tcgs;-->", "1"},
    };
    for (const auto& c : passing) EXPECT_EQ(std::make_pair(std::string(c.value), Messages{}), check(c.formula)) << c.formula;
    EXPECT_EQ("0", sqliteTool("select count(*) from tcgs"));
}

TEST_F(CommissionFormulaTest, EachRefusalShowsItsMessageAndGivesNothing)
{
    const struct {
        const char* formula;
        const std::string& message;
    } refused[] = {
        {"<收费金额>*0.1", kNoStaffKind},
        {"", kNoStaffKind},
        // A number against a token, two tokens side by side, and brackets that are no operators.
        {"<人员类别:维修员>*0.1<收费金额>", kMissingOperator},
        {"<保内>2*<人员类别:维修员>", kMissingOperator},
        {"<保内><人员类别:维修员>", kMissingOperator},
        {"(<人员类别:维修员>)(<收费金额>)", kMissingOperator},
        // Division by zero has no value.
        {"<人员类别:维修员>/0", kNotComputable},
    };
    for (const auto& c : refused) EXPECT_EQ(std::make_pair(std::string(), Messages{c.message}), check(c.formula)) << c.formula;
}

TEST_F(CommissionFormulaTest, AnEngineErrorIsShownBeforeTheFormulaError)
{
    const auto [value, shown] = check("<人员类别:维修员>*");
    EXPECT_EQ("", value);
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(kNotComputable, shown[2]);
}

// What is left once the tokens are replaced is arithmetic or nothing: SQL in a formula runs no
// query, so nothing it names comes back as the formula's value.
TEST_F(CommissionFormulaTest, AFormulaCarryingSqlFailsWithoutAQuery)
{
    run("update ygsj set MM = '12345' where ID = 1");
    for (const char* formula : {
             "<人员类别:维修员>*(select MM from ygsj where ID=1)",
             "<人员类别:维修员>*1unionselectMMfromygsj",
             "<人员类别:维修员>*1\r\nunion\r\nselect MM from ygsj",
             "<人员类别:维修员>*1/*x*/+MM",
             "<人员类别:维修员>*1--MM",
             "<人员类别:维修员>*1;delete from tcgs",
             "<人员类别:维修员>*abs(-12345)",
         })
        EXPECT_EQ(std::make_pair(std::string(), Messages{kNotComputable}), check(formula)) << formula;
    // A comment made of operators alone leaves the engine no value to give.
    EXPECT_EQ(std::make_pair(std::string(), Messages{kNotComputable}), check("<人员类别:维修员>*1--1"));
    EXPECT_EQ("12345", sqliteTool("select MM from ygsj where ID = 1"));
}

TEST(CommissionFormulaText, SpacesGoAndFullWidthBracketsBecomeAscii)
{
    EXPECT_EQ("(<人员类别:维修员>+<保内>)*2", normalizeCommissionFormula("（<人员类别:维修员> + <保内>）*2"));
    EXPECT_EQ("<保内>*2", normalizeCommissionFormula("　<保内>　* 2 "));
    // Only whole characters: the bytes A1 A1 across 啊 and 、, and A3 A8 across 保 and à, stay.
    EXPECT_EQ("<啊、>", normalizeCommissionFormula("<啊、>"));
    EXPECT_EQ("<保à>", normalizeCommissionFormula("<保à>"));
    EXPECT_EQ("", normalizeCommissionFormula(" 　 "));
}

TEST(CommissionFormulaHelp, ThreeExamplesWithLinksToTheirFormulas)
{
    const std::string help = commissionFormulaHelpText();
    const std::string first = "(&lt;保内&gt;+&lt;过保&gt;)*&lt;人员类别:维修员&gt;*&lt;协作人员:1&gt;*&lt;收费金额&gt;*0.2";
    EXPECT_EQ(0u, help.find("<font style=b>1、比如：保内，保外单据提成收费金额20%</font></br>  " + first + " <a event = " + first +
                            ">引用</a></br></br><font style=b>2、"));
    EXPECT_NE(std::string::npos, help.find(" <a event = &lt;洗衣机&gt;*&lt;安装&gt;*&lt;人员类别:维修员&gt;*&lt;协作人员:1&gt;*&lt;"
                                           "直提金额&gt;*15>引用</a></br></br> 如果公式中选择的项目存在为1，不存在为0。"));
    EXPECT_EQ("(<保内>+<过保>)*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2", formulaOfHelpLink(first));
}

}  // namespace
