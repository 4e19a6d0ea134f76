// The batch print of work orders through its routines, as the batch window runs them: one filled
// copy of the template per ticked order in grid order, from the template's grid file or its text,
// with the right and the template choice checked; the preview's grid, PDF and rendering.
#include "printing/documents/printfixture.h"

#include "printing/batchprint.h"
#include "platform/templatexml.h"
#include "printing/templatetext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace batchprinttest {

using namespace printtest;

class BatchPrint : public PrintThroughWindows {
protected:
    void SetUp() override
    {
        PrintThroughWindows::SetUp();
        const char* orders[][4] = {{"40", "WX-0040", "李四家电", "压缩机"}, {"41", "WX-0041", "王五", ""}, {"42", "WX-0042", "赵六", "电容"}};
        for (const auto& o : orders)
            run(std::string("insert into wxsj (ID, BH, NO, KID, MDID, ZH, KHXM, HJJE) values (") + o[0] + ", '" + o[1] + "', " + o[0] +
                ", '1', '2', '0', '" + o[2] + "', 100)");
        run("insert into wxmx (DJID, PJID, SL, DJ, JE, ZT) values ('40', '12', 1, 250, 250, ''), ('42', '15', 2, 15, 30, ''),"
            " ('42', '16', 1, 20, 20, '')");
        batchPrintTemplateId.clear();
        batchPrintOrderIds.clear();
    }
    void TearDown() override
    {
        batchPrintTemplateId.clear();
        batchPrintOrderIds.clear();
        registerWindow("PrintTemplateForm", {});
        PrintThroughWindows::TearDown();
    }
    // The row where the copy of an order begins: the one holding its number's caption row.
    static int rowOf(const platform::DataSrc& g, const std::string& text, int from = 1)
    {
        for (int r = from; r <= g.rowCount(); ++r)
            for (int c = 1; c <= g.colCount(); ++c)
                if (g.text(r, c) == text) return r;
        return 0;
    }
};

TEST_F(BatchPrint, EachTickedOrderGetsItsOwnFilledCopyInGridOrder)
{
    batchPrintTemplateId = "1";
    batchPrintOrderIds = {"42", "40", "41"};
    expectPreview("batch_preview", true);
    runRoutine("batchPrintOrders");
    ASSERT_EQ(1u, previews.size());
    const platform::DataSrc& g = previews[0];
    platform::DataSrc shipped;
    ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 1"), shipped));
    // Two lines, one line and none: the copies hold the template's rows plus one, plus none, less one.
    EXPECT_EQ(3 * shipped.rowCount() + 1 + 0 - 1, g.rowCount());
    const int first = rowOf(g, "WX-0042"), second = rowOf(g, "WX-0040"), third = rowOf(g, "WX-0041");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    ASSERT_GT(third, second);
    // Each order's lines lie inside its own copy, in the body row's place of that copy.
    const int body = std::stoi(scalar("select HLX from dylb where ID = 1"));
    const int start1 = rowOf(g, "康维家电维修部"), start2 = rowOf(g, "康维家电维修部", start1 + 1),
              start3 = rowOf(g, "康维家电维修部", start2 + 1);
    ASSERT_TRUE(start1 == 1 && start2 < second && second < start3 && start3 < third) << start1 << " " << start2 << " " << start3;
    EXPECT_EQ("电容", g.text(start1 + body - 1, 1));
    EXPECT_EQ("遥控器", g.text(start1 + body, 1));
    EXPECT_EQ("压缩机", g.text(start2 + body - 1, 1));
    EXPECT_EQ("合计金额大写", g.text(start3 + body - 1, 1));
    EXPECT_EQ(shipped.printInf(), g.printInf());
    EXPECT_EQ(shipped.columnWidth(2), g.columnWidth(2));
    // Merged areas of the template repeat in every copy.
    EXPECT_EQ(shipped.areaAt(1, 1).cols, g.areaAt(start3, 1).cols);
    const std::string text = pdfText("batch_preview");
    for (const char* word : {"WX-0042", "WX-0040", "WX-0041", "赵六", "李四家电", "王五", "压缩机", "电容", "遥控器", "壹佰"})
        EXPECT_TRUE(shows(text, word)) << word << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find("%")) << text;
}

TEST_F(BatchPrint, ATemplateTextWinsOverTheGridFileWithItsPageSettings)
{
    platform::DataSrc layout;
    layout.setSize(3, 2);
    layout.setText(1, 1, "文本样式");
    layout.setText(1, 2, "%单号_wxsj.BH%");
    layout.setText(2, 1, "%配件_pjsj.MC%");
    layout.setText(2, 2, "%数量_wxmx.SL%");
    layout.merge(3, 1, 1, 2);
    layout.setText(3, 1, "%客户_wxsj.KHXM%");
    layout.setPrintInf({3, 1, 150, 100, 100, 100, 0, 0});
    run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ, BBWB) values (80, '文本', '1', '110', 'WB.frf', '2', '', '',"
        " " + blobSql(platform::saveGridFile(platform::DataSrc{})) + ", " + quoteSql(platform::writePrintTemplateText(layout)) + ")");
    batchPrintTemplateId = "80";
    batchPrintOrderIds = {"40", "42"};
    expectPreview("batch_text");
    runRoutine("batchPrintOrders");
    ASSERT_EQ(1u, previews.size());
    const platform::DataSrc& g = previews[0];
    ASSERT_EQ(3 + 4, g.rowCount());
    const std::vector<std::string> column1 = {"文本样式", "压缩机", "李四家电", "文本样式", "电容", "遥控器", "赵六"};
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(column1[static_cast<std::size_t>(r - 1)], g.text(r, 1)) << r;
    EXPECT_EQ((platform::CellArea{7, 1, 1, 2}), g.areaAt(7, 2));
    EXPECT_EQ(1, g.printInf().orientation);
    EXPECT_EQ(3, g.printInf().paper);
    EXPECT_TRUE(shows(pdfText("batch_text"), "WX-0042"));
}

TEST_F(BatchPrint, OrdersPastTheGridsRowsPrintInRunsAndNoneIsLost)
{
    // A template of 101 rows whose last row names the order, and 100 orders: 10,100 rows.
    platform::DataSrc g;
    g.setSize(101, 2);
    g.setText(1, 1, "批量");
    g.setText(101, 2, "%单号_wxsj.BH%");
    storeTemplate(82, "1", "长样式", g, 0);
    std::string values;
    for (int i = 100; i < 200; ++i) {
        if (i > 100) values += ",";
        values += "(" + std::to_string(i) + ", 'PL-" + std::to_string(i) + "', '1', '2')";
    }
    run("insert into wxsj (ID, BH, KID, MDID) values " + values);
    batchPrintTemplateId = "82";
    for (int i = 100; i < 200; ++i) batchPrintOrderIds.push_back(std::to_string(i));
    platform::scriptedModalSteps().push_back([this](forms::Window& w) {
        auto* preview = dynamic_cast<PrintPreviewForm*>(&w);
        ASSERT_NE(nullptr, preview) << w.formName();
        previews.push_back(preview->grid());
        w.close();
    });
    expectPreview("batch_second_run");
    runRoutine("batchPrintOrders");
    EXPECT_EQ(std::vector<std::string>{"所选单据超过一次可打印的行数，将分2次预览打印，请逐次打印。"}, messages());
    ASSERT_EQ(2u, previews.size());
    // 99 whole copies in the first run, the hundredth in the second.
    EXPECT_EQ(99 * 101, previews[0].rowCount());
    EXPECT_EQ(101, previews[1].rowCount());
    EXPECT_EQ("PL-100", previews[0].text(101, 2));
    EXPECT_EQ("PL-198", previews[0].text(99 * 101, 2));
    EXPECT_EQ("PL-199", previews[1].text(101, 2));
    EXPECT_TRUE(shows(pdfText("batch_second_run"), "PL-199")) << pdfText("batch_second_run");
}

TEST_F(BatchPrint, RefusalsTheRightAndTheDesigner)
{
    std::vector<std::string> designer;
    registerWindow("PrintTemplateForm", [&](const WindowRequest&) {
        designer.push_back(currentPrintTemplateId + "/" + currentPrintTemplateKind);
        return std::make_unique<forms::Window>("PrintTemplateForm", 300, 200);
    });
    batchPrintOrderIds = {"40"};
    // No template chosen; an entry without an ID says nothing.
    runRoutine("batchPrintOrders");
    EXPECT_EQ(std::vector<std::string>{"选择报表名称！"}, messages());
    batchPrintTemplateId = "0";
    runRoutine("batchPrintOrders");
    runRoutine("designBatchPrintTemplate");
    EXPECT_EQ(1u, messages().size());
    // A template with neither form.
    run("insert into dylb (ID, MC, KID, WJM, HLX, XT, BZ, BBWB) values (81, '空', '1', 'K.frf', '0', '', '', '')");
    batchPrintTemplateId = "81";
    runRoutine("batchPrintOrders");
    EXPECT_EQ("读取文件出错,可能外部数据被改名或删除！", messages().back());
    // The designer on the chosen template, listing the work-order templates.
    batchPrintTemplateId = "1";
    currentPrintTemplateKind = "2";
    runRoutine("designBatchPrintTemplate");
    EXPECT_EQ(std::vector<std::string>{"1/1"}, designer);
    // Without right 913108 neither entry reacts, and nothing is said.
    platform::clearShownMessages();
    currentOperatorRow.set("ID", "4");
    currentOperatorRow.set("QX", "#913108=0#0000=1#");
    runRoutine("batchPrintOrders");
    runRoutine("designBatchPrintTemplate");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(1u, designer.size());
    EXPECT_TRUE(previews.empty());
}

}  // namespace batchprinttest
