/*
 * Checks how picked part IDs become rows of a document grid, and where each row's unit price comes
 * from. The first fixture builds a bare grid with one empty row and hands ID lists to
 * addPickedPartsToLines, then reads whole columns back, the trailing empty row included. The
 * second stores prices and earlier lines for part 12, so that each price name leads to a figure of
 * its own. The name remembered per kind links the two: it is kept in the ini file, and a pick that
 * states its kind is priced by it.
 */
#include "common/layouts/kinddefinitions.h"
#include "documents/documentgrid.h"
#include "documents/partlines.h"
#include "documents/unitpricechooser.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "documents/window/windowfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A grid laid out as the work-order and document windows lay theirs out, outside any window of
// theirs: BH, ZT, MC, SL, DJ, JE, then "id" in column 7.
class PartLines : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        // The pjsj rows updated below aren't inserted here, so they have to exist once the base
        // SetUp returns. Part 16 is given no price, and the tests rely on that for their unpriced
        // row.
        DocumentWindowTest::SetUp();
        platform::clearShownMessages();
        window = std::make_unique<forms::Window>("PartLinesWindow", 600, 300);
        grid = &window->add<forms::EGrid>("grid", 0, 0, 600, 300);
        columns = buildDocumentGrid(*grid, R"({L:{BH:{c:"编号",w:80,e:1},ZT:{c:"结算",w:60},MC:{c:"名称",w:80},)"
                                          R"(SL:{c:"数量",w:50,e:1},DJ:{c:"单价",w:50,e:1},JE:{c:"金额",w:60}}})");
        // The returned list holds just the six laid-out columns. The part ID sits in a seventh
        // grid column behind them, which is why kPart is one more than this count.
        ASSERT_EQ(6, columns.count());
        appendDocumentGridRow(*grid, sourceLines);
        run("update pjsj set JHJ='850', XSJ='1200', WXJ='1300' where ID=12");
        run("update pjsj set JHJ='12.5', XSJ='20', WXJ='25' where ID=15");
    }
    // Starts at row 1 because row 0 holds the captions. The empty last row is kept, so an expected
    // list ends in an empty string.
    Texts column(int col) const
    {
        Texts texts;
        for (int r = 1; r < grid->rowCount(); ++r) texts.push_back(grid->cellText(r, col));
        return texts;
    }
    static Texts messages()
    {
        Texts texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    std::unique_ptr<forms::Window> window;
    // Points into the window, which owns the grid, so it is valid for as long as the window member
    // is.
    forms::EGrid* grid = nullptr;
    RecordList columns;
    // Grows along with the grid rows: entry 0 belongs to row 1. Whoever resets the grid has to
    // reset this list too.
    std::vector<std::string> sourceLines;
    // These numbers follow the order of the definition in SetUp, so moving a column there means
    // changing them here. Column 3, the name, has no constant and is read by its number.
    static constexpr int kCode = 1, kSettlement = 2, kQuantity = 4, kPrice = 5, kAmount = 6, kPart = 7;
};

TEST_F(PartLines, PartsFillTheEmptyRowThenFollowItWithAnEmptyRowLast)
{
    platform::writePrivateProfileString("单价名称", "3", "p3", sysIniPath);
    PartLineOptions options;
    options.warranty = "保内";
    options.sourceLineIds = &sourceLines;
    options.kindId = "3";
    std::string query;
    options.baseQuery = &query;
    grid->setFocusCell(0, 0);
    // Empty pieces between the bars are dropped, so this string yields three IDs and not three
    // plus blanks.
    addPickedPartsToLines("|12||15|||16|", columns, *grid, options);
    EXPECT_EQ(" select * from pjsj ", query);
    // Without a current row the last row takes the first part.
    EXPECT_EQ((Texts{"12", "15", "16", ""}), column(kPart));
    EXPECT_EQ((Texts{"PJ-0012", "PJ-0015", "PJ-0016", ""}), column(kCode));
    EXPECT_EQ((Texts{"厂家结算", "厂家结算", "厂家结算", ""}), column(kSettlement));
    EXPECT_EQ((Texts{"1", "1", "1", ""}), column(kQuantity));
    // p3 takes XSJ: 1200 and 20 as set in SetUp. Part 16 has none, so its price stays empty while
    // its amount is still worked out, as 0.
    EXPECT_EQ((Texts{"1200.0", "20.0", "", ""}), column(kPrice));
    EXPECT_EQ((Texts{"1200", "20", "0", ""}), column(kAmount));
    EXPECT_EQ((Texts{"", "", "", ""}), sourceLines);
    EXPECT_EQ(2, grid->cellAlignment(2, kCode));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PartLines, TheSettlementFollowsTheWarrantyOnlyWhenOneIsGiven)
{
    // An empty warranty text counts as given and leads to 用户结算. Just the absent optional leaves
    // the settlement cell empty.
    for (const auto& [warranty, expected] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"保内", "厂家结算"}, {"保外", "用户结算"}, {"", "用户结算"}, {std::nullopt, ""}}) {
        // One row means the caption row alone, so each case starts again from a single empty row
        // and a list that matches it.
        grid->setRowCount(1);
        sourceLines.clear();
        appendDocumentGridRow(*grid, sourceLines);
        PartLineOptions options;
        options.warranty = warranty;
        addPickedPartsToLines("12", columns, *grid, options);
        EXPECT_EQ(expected, grid->cellText(1, kSettlement)) << warranty.value_or("(none)");
    }
}

TEST_F(PartLines, ACurrentRowWithAPartIsKeptUnlessTheCodeWasTypedIntoIt)
{
    addPickedPartsToLines("12", columns, *grid);
    grid->setFocusCell(1, kCode);
    addPickedPartsToLines("15|16", columns, *grid, {.sourceLineIds = &sourceLines});
    EXPECT_EQ((Texts{"12", "15", "16", ""}), column(kPart));

    grid->setCellText(2, kQuantity, "4");
    grid->setFocusCell(2, kCode);
    run("insert into pjsj (ID, BH, MC) values (17, 'PJ-0017', '滤网')");
    // With keepCurrentRow the focused row is overwritten although it holds part 15. Its quantity
    // isn't reset: the 4 typed above goes up by the one piece picked, to 5, while the code and
    // name become those of part 17.
    addPickedPartsToLines("17", columns, *grid, {.sourceLineIds = &sourceLines, .keepCurrentRow = true});
    EXPECT_EQ((Texts{"12", "17", "16", ""}), column(kPart));
    EXPECT_EQ("5", grid->cellText(2, kQuantity));
    EXPECT_EQ("滤网", grid->cellText(2, 3));
}

TEST_F(PartLines, DuplicatesAreSkippedAndCountedOnce)
{
    addPickedPartsToLines("12", columns, *grid);
    grid->setFocusCell(2, kCode);
    // Part 12 is picked twice and is in the grid already, yet the message counts 1.
    addPickedPartsToLines("|12||15||12|", columns, *grid);
    EXPECT_EQ((Texts{"12", "15", ""}), column(kPart));
    EXPECT_EQ((Texts{"数据不能重复加入，已过滤重复信息：1 条"}), messages());
    platform::clearShownMessages();
    // An empty pick, bare separators and an ID without a pjsj row add nothing and show no message.
    addPickedPartsToLines("", columns, *grid);
    addPickedPartsToLines("||", columns, *grid);
    addPickedPartsToLines("999", columns, *grid);
    EXPECT_EQ((Texts{"12", "15", ""}), column(kPart));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PartLines, SourceLinesGiveTheirOpenQuantityAndAreRemembered)
{
    run("insert into wxsj (ID, KID, BH) values (70, '31', 'QJ-0070')");
    run("insert into wxmx (ID, DJID, PJID, XSL, TYSL) values (701, '70', '12', 5, 2), (702, '70', '15', -5, 2),"
        "(703, '70', '16', 0, 0), (704, '70', '16', 3, 0)");
    std::string query = " select  wxsj.BH as wxsjbh,wxmx.PJID,wxmx.XSL,wxmx.TYSL,wxmx.ID as wxmxid,pjsj.* from ((wxsj "
                        "join wxmx on wxsj.id = wxmx.DJID) join pjsj on pjsj.id=wxmx.pjid)  ";
    // A price name is remembered for kind 2, but the options below name no kind, so the price
    // column stays empty.
    platform::writePrivateProfileString("单价名称", "2", "p2", sysIniPath);
    addPickedPartsToLines("701|702|703|704", columns, *grid,
                          {.warranty = std::string(), .baseQuery = &query, .sourceLineIds = &sourceLines});
    EXPECT_EQ((Texts{"12", "15", "16", ""}), column(kPart));
    EXPECT_EQ((Texts{"3", "3", "1", ""}), column(kQuantity));
    EXPECT_EQ((Texts{"", "", "", ""}), column(kPrice));
    EXPECT_EQ((Texts{"701", "702", "703", ""}), sourceLines);
    EXPECT_EQ((Texts{"数据不能重复加入，已过滤重复信息：1 条"}), messages());
}

class UnitPrices : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        run("update pjsj set JHJ='850', XSJ='1200', WXJ='1300' where ID=12");
        run("insert into pjkc (PJID, KFID, Price) values ('12', '4', '801.5'), ('12', '6', '790')");
        // Earlier lines of part 12: purchases, a sale to partner 7, a repair order.
        run("insert into wxmx (PJID, KID, DWID, DJ, RQ) values ('12', '2', '5', '840', '2024-02-01 10:00'),"
            "('12', '2', '5', '860', '2024-03-01 09:00'), ('12', '3', '7', '1150', '2024-03-02 10:00'),"
            "('12', '3', '8', '1190', '2024-03-03 10:00'), ('12', '1', '7', '1250', '2024-01-01 10:00')");
    }
    // The name is taken by value because partUnitPrice writes to its argument: given an empty
    // name, it fills in the remembered one.
    std::string price(std::string name, const std::string& partner = "7", const std::string& kind = "3",
                      const std::string& warehouse = "")
    {
        return partUnitPrice(name, partner, "12", kind, warehouse);
    }
};

TEST_F(UnitPrices, EachNameHasItsSource)
{
    EXPECT_EQ("801.5", price("p1", "7", "3", "4"));
    EXPECT_EQ("790.0", price("p1", "7", "3", "6"));
    EXPECT_EQ("801.5", price("p1"));
    EXPECT_EQ("850.0", price("p2"));
    EXPECT_EQ("1200.0", price("p3"));
    EXPECT_EQ("1300.0", price("p4"));
    // Partner 7 has one sale line, at 1150, and these three names all find it. For partner 5 and
    // kind 2, p5 gives the newer of two purchases, 860 and not 840; p8 and p9 look past the
    // partner.
    for (const char* name : {"p5", "p6", "p7"}) EXPECT_EQ("1150.0", price(name)) << name;
    EXPECT_EQ("860.0", price("p5", "5", "2"));
    EXPECT_EQ("860.0", price("p8"));
    EXPECT_EQ("1190.0", price("p9"));
    EXPECT_EQ("1250.0", price("p10"));
    for (const char* name : {"p11", "P3", "x"}) EXPECT_EQ("", price(name)) << name;
    std::string none;
    EXPECT_EQ("", partUnitPrice(none, "7", "16", "3", ""));  // never bought nor sold
    EXPECT_EQ("", partUnitPrice(none, "7", "12", "3", ""));  // no name remembered
    // The quote has to stay part of the partner ID. Spliced into the SQL text, it would make the
    // condition match lines of other partners and a price would come back.
    EXPECT_EQ("", price("p5", "7' or '1'='1"));
}

TEST_F(UnitPrices, TheRememberedNameIsPerKind)
{
    rememberPriceName("3", "p9");
    std::string name;
    EXPECT_EQ("1190.0", partUnitPrice(name, "7", "12", "3", ""));
    EXPECT_EQ("p9", name);
    name.clear();
    EXPECT_EQ("", partUnitPrice(name, "7", "12", "2", ""));
    EXPECT_EQ("", name);
}

TEST_F(UnitPrices, TheChooserListsTheEnabledNamesAndTicksTheRememberedOne)
{
    JsonObject definition;
    ASSERT_TRUE(definition.parse(builtinLayoutDefaults("xs")));
    // A v of 0 takes the name out of the menu.
    definition.setNumber("P.p3.v", 0);
    const std::string menu = unitPriceMenuHtml(definition.toText(), "p9");
    EXPECT_EQ(std::string::npos, menu.find("event=p3>"));
    EXPECT_NE(std::string::npos, menu.find("<a event=p9>√  最近销售单价</a><br><br>"));
    EXPECT_NE(std::string::npos, menu.find("<a event=p10>    最近维修单价</a><br><br><hr color=red>"));
    EXPECT_EQ(1u, [&] {
        std::size_t ticks = 0;
        for (std::size_t at = menu.find("√"); at != std::string::npos; at = menu.find("√", at + 1)) ++ticks;
        return ticks;
    }());
    // A definition that can't be parsed leaves the frame and the refresh link, with no price
    // names, even though p1 is passed as remembered.
    EXPECT_EQ("价格选择：<br><br><hr color=red><br><hr color=red><br><a event=刷新全部单价>   刷新全部单价</a><br>",
              unitPriceMenuHtml("{not json", "p1"));
}

TEST_F(UnitPrices, ChoosingAndRefreshingPriceTheGrid)
{
    forms::Window window("UnitPricesWindow", 400, 200);
    forms::EGrid& grid = window.add<forms::EGrid>("grid", 0, 0, 400, 200);
    const RecordList columns = buildDocumentGrid(grid, R"({L:{MC:{c:"名称"},DJ:{c:"单价",e:1}}})");
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i) appendDocumentGridRow(grid, rows);
    grid.setCellText(1, 3, "12");
    grid.setCellText(2, 3, "15");
    run("update pjsj set XSJ='20' where ID=15");
    grid.setFocusCell(1, 2);
    // Prices the focused row alone and remembers p3 for kind 3. The refresh further down then
    // takes that name from the ini file, as none is passed to it.
    applyChosenUnitPrice(grid, columns, "p3", {"7", "", "3"});
    EXPECT_EQ("1200.0", grid.cellText(1, 2));
    EXPECT_EQ("", grid.cellText(2, 2));
    EXPECT_EQ("p3", rememberedPriceName("3"));
    // Row 3 has no part, so the refresh clears the typed 9 and doesn't leave a price standing
    // without a part.
    grid.setCellText(3, 2, "9");
    refreshAllUnitPrices(grid, columns, {"7", "", "3"});
    EXPECT_EQ("1200.0", grid.cellText(1, 2));
    EXPECT_EQ("20.0", grid.cellText(2, 2));
    EXPECT_EQ("", grid.cellText(3, 2));
}

}  // namespace
