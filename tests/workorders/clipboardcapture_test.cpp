// The clipboard capture rules without the window: the fields and captions a layout offers, the
// stored sequence read into rows and built from them, the target row's wrap, the stored window
// edges, applying to a header panel, and the "watch_clipboard" row on a copy of the blank database.
#include "data/tables/freshdb.h"

#include "common/fieldpanel/fieldpanel.h"
#include "common/layouts/layoutdefaults.h"
#include "workorders/clipboardcapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> keysOf(const std::vector<CaptureField>& rows)
{
    std::vector<std::string> keys;
    for (const CaptureField& row : rows) keys.push_back(row.key);
    return keys;
}

class CaptureOnDatabase : public FreshDbTest {};

TEST_F(CaptureOnDatabase, TheDefaultLayoutOffersItsCaptionedFieldsInLayoutOrder)
{
    const std::vector<CaptureField> fields = readCaptureFields(loadLayoutSetting("wxsj"));
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ("BH", fields.front().key);
    EXPECT_EQ("维修单号", fields.front().caption);
    const std::vector<std::string> offered = offeredCaptureCaptions(fields);
    const std::vector<std::string> expected = {"厂派编号", "单据类型", "信息来源", "客户名称", "电话1", "电话2",
                                               "地址", "服务类型", "品牌", "类别", "型号", "机号1", "机号2",
                                               "预算费用", "保修", "保修证号", "附件", "报修故障"};
    EXPECT_EQ(expected, offered);
}

TEST(CaptureFields, AStoredLayoutGivesItsOwnCaptionsAndOrder)
{
    const std::string layout = R"({"H":{"KHXM":{"c":"姓名","w":80},"RQ":{"c":"日期"},"BZ":{"c":""},"GDDH":{"c":"手机"}}})";
    const std::vector<CaptureField> fields = readCaptureFields(layout);
    EXPECT_EQ((std::vector<std::string>{"KHXM", "RQ", "BZ", "GDDH"}), keysOf(fields));
    // RQ is not one of the twenty; BZ has no caption to pick it by.
    EXPECT_EQ((std::vector<std::string>{"姓名", "手机"}), offeredCaptureCaptions(fields));
    EXPECT_TRUE(readCaptureFields("not a layout").empty());
    EXPECT_TRUE(readCaptureFields(R"({"F":{"A":{"c":"x"}}})").empty());
}

TEST(CaptureFields, APickedCaptionGivesTheKeyOfItsLastField)
{
    const std::vector<CaptureField> fields = {{"电话", "GDDH", ""}, {"地址", "LXDZ", ""}, {"电话", "YDDH", ""}};
    EXPECT_EQ("YDDH", captureKeyOfCaption(fields, "电话"));
    EXPECT_EQ("LXDZ", captureKeyOfCaption(fields, "地址"));
    EXPECT_EQ("", captureKeyOfCaption(fields, "品牌"));
}

TEST(CaptureSequence, StoredKeysBecomeRowsOfTheirFirstField)
{
    const std::vector<CaptureField> fields = {{"电话1", "GDDH", ""}, {"客户名称", "DWID", ""}, {"别名", "DWID", ""}};
    struct Case {
        const char* sequence;
        std::vector<std::string> captions;
    };
    const std::vector<Case> cases = {
        {",GDDH,DWID", {"电话1", "客户名称"}},
        {"", {}},
        {",", {}},
        {",XXXX,GDDH", {"电话1"}},  // a key the layout lacks gives no row
        {"GDDH,,DWID,", {"电话1", "客户名称"}},
        {",DWID,DWID", {"客户名称", "客户名称"}},
        {",gddh", {}},  // keys match exactly
    };
    for (const Case& c : cases) {
        std::vector<std::string> captions;
        for (const CaptureField& row : captureRowsFromSequence(c.sequence, fields)) captions.push_back(row.caption);
        EXPECT_EQ(c.captions, captions) << c.sequence;
    }
}

TEST(CaptureSequence, ConfirmTakesTheKeyedRowsInOrder)
{
    const std::vector<CaptureField> rows = {
        {"客户名称", "DWID", "张三"}, {"", "", "无主文本"}, {"电话1", "GDDH", ""}, {"地址", "LXDZ", "北京路1号"}};
    const CaptureCollection collected = collectCapturedValues(rows);
    EXPECT_EQ(",DWID,GDDH,LXDZ", collected.sequence);
    ASSERT_EQ(3u, collected.values.size());
    EXPECT_EQ("张三", collected.values[0].text);
    EXPECT_EQ("", collected.values[1].text);
    EXPECT_EQ("LXDZ", collected.values[2].key);
    EXPECT_EQ("", collectCapturedValues({{"", "", "x"}}).sequence);
}

TEST(CaptureTarget, UpAndDownWrapAround)
{
    struct Case {
        int current, last, up, down;
    };
    const std::vector<Case> cases = {
        {2, 4, 1, 3}, {1, 4, 4, 2}, {4, 4, 3, 1}, {0, 4, 4, 1},  // no cursor: up goes to the last row
        {1, 1, 1, 1}, {0, 0, 1, 1},  // no data rows: past the end, never the heading
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.up, captureTargetAbove(c.current, c.last)) << c.current << "/" << c.last;
        EXPECT_EQ(c.down, captureTargetBelow(c.current, c.last)) << c.current << "/" << c.last;
    }
}

TEST(CaptureWindowEdge, OnlyAnEdgeThatKeepsTheWindowOnTheScreenApplies)
{
    struct Case {
        const char* text;
        std::optional<int> edge;
    };
    const std::vector<Case> cases = {{"300", 300}, {"1600", 1600}, {"1601", std::nullopt}, {"0", std::nullopt},
                                     {"-20", std::nullopt}, {"", std::nullopt}, {"左", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(c.edge, storedCaptureEdge(c.text, 1920, 320)) << c.text;
}

TEST(CaptureApply, TextsGoIntoTheShownTextOfTheirFields)
{
    FieldPanel panel;
    panel.addField("客户名称", "DWID", 200);
    panel.addField("电话1", "GDDH", 150);
    panel.addField("地址", "LXDZ", 240);
    panel.setFieldId(1, "7");
    panel.setFieldText(1, "李四家电");
    panel.setFieldText(3, "旧地址");
    applyCapturedValues(panel, {{"", "KHXM", "王五"}, {"", "GDDH", "13800001111"}, {"", "LXDZ", ""}, {"", "BZ", "备注"}});
    EXPECT_EQ("王五", panel.getFieldText(1));
    EXPECT_EQ("7", panel.getFieldId(1));  // the picked customer stays
    EXPECT_EQ("13800001111", panel.getFieldText(2));
    EXPECT_EQ("", panel.getFieldText(3));
}

TEST_F(CaptureOnDatabase, StoredOnceThenUpdatedInPlace)
{
    CaptureSetting setting = readCaptureSetting();
    EXPECT_EQ("", setting.id);
    EXPECT_EQ("", setting.error);
    EXPECT_EQ("", storeCaptureSequence(setting.shown, ",DWID,GDDH"));
    EXPECT_EQ("watch_clipboard|监视剪贴板|,DWID,GDDH", sqliteTool("select BH,MC,SZ from sysinfo where BH='watch_clipboard'"));
    // The same window again: its own row is what it stores over, not a second one.
    EXPECT_EQ("", storeCaptureSequence(setting.shown, ",YDDH"));
    setting = readCaptureSetting();
    EXPECT_NE("", setting.id);
    EXPECT_EQ(",YDDH", setting.sequence);
    EXPECT_EQ("", storeCaptureSequence(setting.shown, ",LXDZ"));
    EXPECT_EQ("1|,LXDZ", sqliteTool("select count(*),max(SZ) from sysinfo where BH='watch_clipboard'"));
}

TEST_F(CaptureOnDatabase, AKeyWithAQuoteIsStoredAsText)
{
    // Keys are member names of a stored layout, so they are outside input.
    CaptureSetting setting = readCaptureSetting();
    EXPECT_EQ("", storeCaptureSequence(setting.shown, ",A'B"));
    EXPECT_EQ("", storeCaptureSequence(setting.shown, ",X',SZ='Y"));
    EXPECT_EQ("1|,X',SZ='Y", sqliteTool("select count(*),SZ from sysinfo where BH='watch_clipboard'"));
}

TEST_F(CaptureOnDatabase, AFailedReadGivesTheEngineText)
{
    run("drop table sysinfo");
    CaptureSetting setting = readCaptureSetting();
    EXPECT_EQ("", setting.id);
    EXPECT_NE("", setting.error);
    EXPECT_NE("", storeCaptureSequence(setting.shown, ",DWID"));
}

// Another workstation stores the sequence between this window's opening and its 确定: what it stored
// is kept and the setting named, never a second row beside it; the row is then read again, so that
// a second 确定 stores this window's sequence over the one the operator was told of.
TEST_F(CaptureOnDatabase, ASequenceStoredElsewhereMeanwhileIsKeptAndNamed)
{
    const struct {
        const char* name;
        const char* before;  // the row when the window opens, none for nullptr
        const char* elsewhere;
        const char* kept;  // count and sequences as stored after the refused 确定
        const char* told;
    } cases[] = {
        {"none read, one stored elsewhere", nullptr,
         "insert into sysinfo (BH, MC, SZ) values ('watch_clipboard', '监视剪贴板', ',GDDH')", "1|,GDDH", "已被其他工作站修改"},
        {"changed elsewhere", ",DWID", "update sysinfo set SZ = ',YDDH' where BH = 'watch_clipboard'", "1|,YDDH",
         "已被其他工作站修改"},
        {"deleted elsewhere", ",DWID", "delete from sysinfo where BH = 'watch_clipboard'", "0|", "已被其他工作站删除"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from sysinfo where BH = 'watch_clipboard'");
        if (c.before) run(std::string("insert into sysinfo (BH, MC, SZ) values ('watch_clipboard', '监视剪贴板', '") + c.before + "')");
        CaptureSetting setting = readCaptureSetting();
        writeElsewhere(c.elsewhere);
        const std::string answer = storeCaptureSequence(setting.shown, ",LXDZ");
        EXPECT_EQ(std::string("设置【监视剪贴板】") + c.told + "，本次没有写入任何数据。", answer);
        EXPECT_EQ(c.kept, sqliteTool("select count(*), ifnull(group_concat(SZ), '') from sysinfo where BH='watch_clipboard'"));
        EXPECT_EQ("", storeCaptureSequence(setting.shown, ",LXDZ"));
        EXPECT_EQ("1|,LXDZ", sqliteTool("select count(*), group_concat(SZ) from sysinfo where BH='watch_clipboard'"));
    }
    // Another workstation's change to another setting is none of this one's business.
    CaptureSetting setting = readCaptureSetting();
    writeElsewhere("insert into sysinfo (BH, MC, SZ) values ('9995_01', '计算<检查费>', '假')");
    EXPECT_EQ("", storeCaptureSequence(setting.shown, ",BZ"));
    EXPECT_EQ("1|,BZ", sqliteTool("select count(*), group_concat(SZ) from sysinfo where BH='watch_clipboard'"));
}

}  // namespace
