// The import wizard driven with real clicks and keys on copies of the new database, with workbooks
// written by openpyxl and xlwt: its two pages per target, pairing by hand and by name, the checks
// before an import, and the imported rows read back with the sqlite3 program and iconv.
#include "adminfixture.h"
#include "admin/importrows.h"
#include "admin/importwizardform.h"

#include "common/modules/windowregistry.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"
#include "support/treeinput.h"

#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace importwizardtest {

// UTF-8 text as the independent readers print it.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

using Rows = std::vector<std::vector<std::string>>;
// One worksheet of a workbook that book() is to write. The name is GBK like the cells, and book()
// turns both into UTF-8, since the JSON description it hands to the workbook tool has to be UTF-8.
struct Sheet {
    std::string name;
    // GBK cells; "date:yyyy-mm-dd" a date cell, "num:N" a number, "utf8:" text as it is written
    // (characters GBK has no form for), "" an empty cell
    Rows rows;
};

// The helpers below stand for what an operator does, and the tests use them in the wizard's own
// order: openWizard, choose, pairing by hand or by name, the kind box, a tick in the tree,
// startImport. Categories and brands a test needs are inserted before choose(), because page two
// is set up from the database at that step. Answers to questions are queued before the click that
// raises them.
class ImportWizardTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        registerImportWizardForm();
        // The clock stands still at 2026-12-14 10:30, so order numbers such as WX20261214-0005 and
        // dates filled in with the current time can be compared as fixed text.
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 12, 14, 10, 30); });
    }
    void TearDown() override
    {
        // Registry and clock are global to the test program. Both are put back before the base
        // class tears down, so later tests meet neither this form nor the frozen time.
        registerWindow("ImportWizardForm", nullptr);
        platform::setClockForTesting(nullptr);
        AdminDbTest::TearDown();
    }

    // A workbook written by the fixture maker (.xls or .xlsx by the name's ending).
    std::string book(const std::string& name, const std::vector<Sheet>& sheets) const
    {
        nlohmann::json description;
        description["sheets"] = nlohmann::json::array();
        for (const Sheet& s : sheets) {
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : s.rows) {
                nlohmann::json row = nlohmann::json::array();
                // The prefix decides the JSON type of a cell: "num:120.5" becomes the number
                // 120.5, "date:2019-06-18" an object with a date member, and an empty string null.
                // rfind(prefix, 0) == 0 is a starts-with test. Text that itself begins with a
                // prefix has to go through "utf8:", so "utf8:num:5" writes the text num:5.
                for (const std::string& cell : r) {
                    if (cell.empty())
                        row.push_back(nullptr);
                    else if (cell.rfind("date:", 0) == 0)
                        row.push_back({{"date", cell.substr(5)}});
                    else if (cell.rfind("num:", 0) == 0)
                        row.push_back(std::stod(cell.substr(4)));
                    else if (cell.rfind("utf8:", 0) == 0)
                        row.push_back(cell.substr(5));
                    else
                        row.push_back(platform::gbkToUtf8(cell));
                }
                rows.push_back(row);
            }
            description["sheets"].push_back({{"name", platform::gbkToUtf8(s.name)}, {"rows", rows}});
        }
        // The description lies beside the workbook as name + ".json", and the tool is given the
        // workbook's path alone. The checks are EXPECTs because a function that returns a value
        // cannot use ASSERT; the path comes back even when the tool failed.
        const std::string path = dir.file(name);
        testsupport::writeFile(path + ".json", description.dump());
        EXPECT_EQ("", testsupport::runWorkbookTool("book", path)) << name;
        EXPECT_TRUE(platform::fileExists(path)) << name;
        return path;
    }
    std::string oneSheet(const std::string& name, const Rows& rows) const { return book(name, {{"Sheet1", rows}}); }

    // What sqlite3 prints for the statement, turned into UTF-8 by iconv.
    std::string saidUtf8(const std::string& sql) const
    {
        // The statement goes through a script file and not the command line, so quotes inside the
        // SQL need no escaping for the shell. sqlite3 is a separate program here, which means it
        // sees committed data only.
        const std::string script = dir.file("query.sql");
        testsupport::writeFile(script, sql + ";\n");
        const std::string line = "sqlite3 '" + database + "' < '" + script + "' | iconv -f GBK -t UTF-8";
        FILE* pipe = ::popen(line.c_str(), "r");
        if (!pipe) return {};
        // The output is collected until fread returns 0, then its trailing newlines are cut: two
        // result rows come back as "a\nb". The exit status is not looked at, so a failing
        // statement shows up as text that differs from the expected one.
        std::string out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        ::pclose(pipe);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    // Takes any control, not just buttons: some tests click an edit box with it to move the focus
    // away from the field chooser. Events are pumped so that queued work of the click has run
    // before the caller looks at the result.
    static void clickButton(forms::Control& c)
    {
        testsupport::click(c.widget());
        forms::pumpEvents();
    }
    static QTreeWidget* view(forms::ListView& list) { return static_cast<QTreeWidget*>(list.widget()); }
    // An ASSERT in a void helper such as this one leaves the helper and not the test, so the
    // calling test runs on after the failure has been recorded.
    static void clickRow(forms::ListView& list, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeWidgetItem* item = view(list)->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        // Scrolling comes first and its events are pumped, because visualItemRect gives viewport
        // coordinates that are of use for a click only once the row is in view. The click then
        // goes to the viewport, which is the widget that receives a tree's mouse input.
        view(list)->scrollToItem(item);
        forms::pumpEvents();
        const QRect rect = view(list)->visualItemRect(item);
        testsupport::click(view(list)->viewport(), QPoint(rect.center().x(), rect.center().y()), button);
        forms::pumpEvents();
    }
    static void typeInto(forms::EditBox& box, const std::string& gbk)
    {
        box.setFocus();
        // Select all and Delete empty the box first; without them the new text would be added to
        // what an earlier step typed there.
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.widget(), Qt::Key_Delete);
        testsupport::typeGbk(box.widget(), gbk);
        forms::pumpEvents();
    }
    static std::vector<std::string> captions(const forms::ListView& list, int column = 0)
    {
        std::vector<std::string> out;
        // Column 0 is read with itemCaption, the other columns with itemText. In the pairing list
        // column 0 holds the Excel heading, column 1 the arrow and column 2 the paired field.
        for (int i = 0; i < list.count(); ++i) out.push_back(column == 0 ? list.itemCaption(i) : list.itemText(i, column));
        return out;
    }
    static std::vector<std::string> comboItems(const forms::ComboBox& box)
    {
        std::vector<std::string> out;
        // Text and attached value are joined as "待修=1", so one comparison covers both, along with
        // the order of the entries.
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i) + "=" + std::to_string(box.itemData(i)));
        return out;
    }
    static std::vector<std::string> treeRoots(const forms::TreeBox& tree)
    {
        std::vector<std::string> out;
        // The tree is walked as a flat list, and a negative parent index marks a root.
        for (int i = 0; i < tree.count(); ++i)
            if (tree.parentIndex(i) < 0) out.push_back(tree.itemCaption(i));
        return out;
    }
    static int treeItem(const forms::TreeBox& tree, const std::string& caption)
    {
        // The first item with the caption wins, wherever it sits in the tree; -1 means there is
        // none.
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemCaption(i) == caption) return i;
        return -1;
    }

    // Page one filled in and 下一步 pressed.
    static void choose(ImportWizardForm& w, const std::string& file, int target)
    {
        typeInto(w.编辑框文件名, file);
        // A click toggles the tick, so clicking a target that is already ticked would leave none
        // chosen and page one would refuse. The check lets a test call choose() again for the same
        // target.
        if (!w.超级列表框类别.itemChecked(target)) {
            ASSERT_TRUE(testsupport::clickListCheckBox(w.超级列表框类别, target));
        }
        clickButton(w.按钮下一步);
    }
    // The pairing row paired by hand with the chooser's entry of that caption.
    static void pairByHand(ImportWizardForm& w, int row, const std::string& field)
    {
        // The right click opens the chooser at once on an unpaired row only; a paired row asks a
        // question first, so call this for free rows. The field must be free as well, because
        // fields taken by other rows are not offered and the search below would fail.
        clickRow(w.超级列表框配对, row, Qt::RightButton);
        ASSERT_TRUE(w.超级列表框1.visible()) << row;
        const std::vector<std::string> offered = captions(w.超级列表框1);
        const auto at = std::find(offered.begin(), offered.end(), field);
        ASSERT_NE(at, offered.end()) << platform::gbkToUtf8(field);
        clickRow(w.超级列表框1, static_cast<int>(at - offered.begin()));
    }
    static std::vector<std::string> fieldKeys(const ImportCatalogue& c)
    {
        std::vector<std::string> keys;
        // The catalogue counts its fields from 1, so the loop runs up to and including count().
        for (int i = 1; i <= c.count(); ++i) keys.push_back(c.field(i).key);
        return keys;
    }
    // Page two of a new wizard with every column paired by name, the kind chosen and the category ticked.
    void readyToImport(std::unique_ptr<ImportWizardForm>& w, const std::string& file, int target, int kind, const std::string& category)
    {
        openWizard(w);
        choose(*w, file, target);
        // Pairing by name asks its question even when nothing is paired yet, so the answer must be
        // waiting before the click. The question stays in messages(); callers that compare the
        // whole list clear it first.
        testsupport::answerMessage("是");
        clickButton(w->超级按钮同名);
        // kind is the position in the box, not the value behind the entry. For target 2 position 2
        // is " 维修措施", whose value is 1020.
        w->组合框类别.choose(kind);
        EXPECT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, category)));
    }
    // 导入 pressed; the window's result.
    static void startImport(ImportWizardForm& w) { clickButton(w.按钮导入); }
    void openWizard(std::unique_ptr<ImportWizardForm>& w)
    {
        // A wizard still held in w is destroyed here, after the new one has been constructed.
        // load() has to run before any helper touches the controls.
        w = std::make_unique<ImportWizardForm>();
        w->load();
        forms::pumpEvents();
    }
    // The sheet's rows imported as partners of the category 大客户 (made by the caller), the columns
    // paired by their names.
    void importPartners(std::unique_ptr<ImportWizardForm>& w, const std::string& file)
    {
        openWizard(w);
        choose(*w, file, 3);
        testsupport::answerMessage("是");
        clickButton(w->超级按钮同名);
        w->组合框类别.choose(0);
        // Item 0 is a root of the tree. Its tick adds no category code: the import of the long
        // sheet stores just 00000004#, the code of 大客户.
        ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, 0));
        ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "大客户")));
        startImport(*w);
    }
};

// A heading row and two partners. The second name carries a single quote, double quotes and an
// ampersand, which have to survive the way into the SQL, and its contact is an empty cell.
const Rows kPartnerRows = {{"单位名称", "联系人", "电话"}, {"华光电器", "王五", "0731-1"}, {"O'Brien \"东\" & 西", "", "2"}};

// Page one checks the file first, then the target, then whether the file has a usable sheet. Each
// refused press of 下一步 leaves the wizard on page one and adds one message.
TEST_F(ImportWizardTest, PageOneRefusesUntilFileTargetAndSheetAreThere)
{
    const std::string good = oneSheet("partners.xlsx", kPartnerRows);
    const std::string notABook = dir.file("notes.xlsx");
    testsupport::writeFile(notABook, "just text");
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    EXPECT_EQ("导入操作向导", w->caption());
    EXPECT_EQ(470, w->outerHeight());

    // No target is ticked yet either, but the missing file is what gets reported. With a good file
    // in the box, the next press reports the target.
    typeInto(w->编辑框文件名, dir.file("missing.xlsx"));
    clickButton(w->按钮下一步);
    typeInto(w->编辑框文件名, good);
    clickButton(w->按钮下一步);
    // A second target clears the first; clearing the ticked one leaves none.
    ASSERT_TRUE(testsupport::clickListCheckBox(w->超级列表框类别, 3));
    ASSERT_TRUE(testsupport::clickListCheckBox(w->超级列表框类别, 1));
    EXPECT_FALSE(w->超级列表框类别.itemChecked(3));
    EXPECT_TRUE(w->超级列表框类别.itemChecked(1));
    // This second click on the ticked target clears it, so the press of 下一步 below repeats the
    // message about the target.
    ASSERT_TRUE(testsupport::clickListCheckBox(w->超级列表框类别, 1));
    clickButton(w->按钮下一步);
    ASSERT_TRUE(testsupport::clickListCheckBox(w->超级列表框类别, 3));
    // This file exists but is plain text under a workbook's name, so it passes the first check and
    // fails when its sheets are listed.
    typeInto(w->编辑框文件名, notABook);
    clickButton(w->按钮下一步);
    EXPECT_EQ((std::vector<std::string>{"Excel 文件不存在！", "请选择导入数据类型！", "请选择导入数据类型！",
                                        "当前文档查询不到可用工作表！"}),
              messages());
    EXPECT_EQ(0, w->高级选择夹1.currentItem());
    EXPECT_FALSE(w->按钮导入.visible());
    EXPECT_TRUE(w->按钮下一步.visible());
    EXPECT_TRUE(w->savePng(testsupport::renderingPath("admin", "import_target")));

    // A sheet without rows stops here, told, rather than going on to 字段配对 with nothing to pair.
    platform::clearShownMessages();
    typeInto(w->编辑框文件名, oneSheet("empty.xlsx", {}));
    clickButton(w->按钮下一步);
    EXPECT_EQ(messages(), std::vector<std::string>{"工作表“Sheet1”第" + w->编辑框开始行.text() + "行没有数据，没有可导入的列！"});
    EXPECT_EQ(0, w->高级选择夹1.currentItem());
    EXPECT_FALSE(w->按钮导入.visible());

    // Target 3 is still ticked after the refusals, so a good file name is all that was missing.
    typeInto(w->编辑框文件名, good);
    clickButton(w->按钮下一步);
    EXPECT_EQ(1, w->高级选择夹1.currentItem());
    EXPECT_EQ("khsj", w->importTargetTable);
    EXPECT_TRUE(w->按钮导入.visible());
    // 导入 appears at the spot where 下一步 was; both buttons share one place and are not shown
    // together.
    EXPECT_EQ(w->按钮下一步.left(), w->按钮导入.left());
    EXPECT_EQ((std::vector<std::string>{"单位名称", "联系人", "电话"}), captions(w->超级列表框配对));
    EXPECT_EQ((std::vector<std::string>{" -> ", " -> ", " -> "}), captions(w->超级列表框配对, 1));
}

// What page two must look like for one target: row is the target's position on page one, items are
// the entries of the kind box as comboItems() prints them, fields is the size of the catalogue and
// firstKeys its beginning. Empty roots mean that the tree's content is not compared.
struct TargetCase {
    int row;
    std::string table;
    bool categoryBox;
    std::string label;
    std::vector<std::string> items;
    bool treeShown;
    std::vector<std::string> roots;
    bool orderClass;
    int fields;
    std::vector<std::string> firstKeys;
};

TEST_F(ImportWizardTest, PageTwoIsSetUpForEachTarget)
{
    // The IDs 7 and 9 differ from any position in the short trees, so the check of itemValue
    // further down proves that a tree item carries the database ID.
    elsewhere("insert into dqpp (ID, MC) values (7, '格力')");
    elsewhere("insert into dqlb (ID, MC) values (9, '空调')");
    const std::string file = oneSheet("any.xlsx", kPartnerRows);
    // For fwxm the tree is filled with its two roots although it stays hidden, so roots and
    // visibility are separate expectations.
    const std::vector<TargetCase> cases = {
        {0, "wxsj", true, "工单状态",
         {"待修=1", "在修=2", "待件=3", "已发件=4", "已完工=5", "已审核=6", "已结算=7", "已回访=8", "取消=9"}, false, {}, true, 70,
         {"CPBH", "DJLX", "XXLY", "HHZT", "DWID"}},
        {1, "pjsj", true, "配件类别", {"=0", "配件=1", "货品=2", "工具=3", "其它=4"}, true, {"所有配件"}, false, 15,
         {"PJCB", "MC", "XH", "GG", "JLDW"}},
        {2, "wxxm", true, "项目类别", {" 报修故障=1010", " 故障原因=1015", " 维修措施=1020", " 超期原因=1035"}, true,
         {"厂家品牌", "电器类别"}, false, 2, {"MC", "BZ"}},
        {3, "khsj", true, "单位类别", {" 往来单位=1", " 厂家品牌=2"}, true, {"所有分类", "维修自分类"}, false, 14,
         {"MC", "LXR", "GDDH", "YDDH", "LXDZ"}},
        {4, "fwxm", false, "", {}, false, {"厂家品牌", "电器类别"}, false, 3, {"MC", "JE", "FWTC"}},
        {5, "dqxh", false, "", {}, true, {"厂家品牌", "电器类别"}, false, 2, {"MC", "BZ"}},
    };
    // Keys that must not be offered for pairing. DJLX is the exception for work orders, where it
    // is the second field of the catalogue.
    const std::vector<std::string> removed = {"BH", "YGID", "QJRQ", "PPID", "LBID", "PJFL", "DJLX", "FPKFID", "DYCS"};
    std::unique_ptr<ImportWizardForm> w;
    // One wizard serves all the targets in turn, so a box, label or field left over from the round
    // before would show up as a difference in the next.
    openWizard(w);
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.table);
        choose(*w, file, c.row);
        ASSERT_EQ(c.table, w->importTargetTable);
        EXPECT_EQ(c.categoryBox, w->组合框类别.visible());
        EXPECT_EQ(c.categoryBox, w->标签6.visible());
        if (c.categoryBox) {
            EXPECT_EQ(c.label, w->标签6.text());
            EXPECT_EQ(c.items, comboItems(w->组合框类别));
        }
        // Nothing is preselected in the kind box, which is what lets the import insist on a
        // deliberate choice.
        EXPECT_EQ(-1, w->组合框类别.currentIndex());
        EXPECT_EQ(c.treeShown, w->树型框1.visible());
        if (!c.roots.empty()) {
            EXPECT_EQ(c.roots, treeRoots(w->树型框1));
        }
        EXPECT_EQ(c.orderClass, w->组合框单据分类.visible());
        EXPECT_EQ(c.orderClass, w->标签单据分类.visible());
        EXPECT_EQ(c.fields, w->importCatalogue.count());
        const std::vector<std::string> keys = fieldKeys(w->importCatalogue);
        // The length is capped by the number of keys present, so a catalogue that is too short
        // gives a readable mismatch instead of reading past the end.
        EXPECT_EQ(c.firstKeys, std::vector<std::string>(keys.begin(), keys.begin() + std::min<std::size_t>(keys.size(), c.firstKeys.size())));
        for (const std::string& key : removed)
            if (c.table != "wxsj" || key != "DJLX") {
                EXPECT_EQ(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
            }
        if (c.table == "wxsj") {
            // Both classes carry the value 0, so the value cannot tell them apart. The position
            // does: the order tests find ZH = 0 after choose(0) and ZH = 1 after choose(1).
            EXPECT_EQ((std::vector<std::string>{"维修检测界面=0", "安装管理界面=0"}), comboItems(w->组合框单据分类));
        }
        if (c.table == "wxxm") {
            const int brand = treeItem(w->树型框1, "格力");
            ASSERT_GE(brand, 0);
            EXPECT_EQ(7, w->树型框1.itemValue(brand));
            EXPECT_EQ(9, w->树型框1.itemValue(treeItem(w->树型框1, "空调")));
        }
        // 上一步 goes back and hides 导入; the next target rebuilds page two.
        clickButton(w->按钮上一步);
        EXPECT_EQ(0, w->高级选择夹1.currentItem());
        EXPECT_FALSE(w->按钮导入.visible());
        // A second press, already on page one, must change nothing.
        clickButton(w->按钮上一步);
        EXPECT_EQ(0, w->高级选择夹1.currentItem());
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ImportWizardTest, PairingByHandOffersOnlyFreeFieldsAndUndoesHandTicks)
{
    const std::string file = oneSheet("partners.xlsx", kPartnerRows);
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 3);
    auto& pairs = w->超级列表框配对;

    clickRow(pairs, 0, Qt::RightButton);
    ASSERT_TRUE(w->超级列表框1.visible());
    const std::vector<std::string> all = {"单位名称", "联系人", "电话", "电话2", "地址", "传真", "邮编",
                                          "Email", "网址", "QQ号", "单位类型", "开户银行", "银行帐号", "帐户"};
    EXPECT_EQ(all, captions(w->超级列表框1));
    // The chooser opens to the right of the heading and arrow columns, so both stay readable while
    // a field is picked.
    EXPECT_EQ(pairs.left() + pairs.columnWidth(0) + pairs.columnWidth(1) + 50, w->超级列表框1.left());
    EXPECT_EQ(pairs.height(), w->超级列表框1.height());
    EXPECT_TRUE(w->savePng(testsupport::renderingPath("admin", "import_pairing")));
    clickRow(w->超级列表框1, 0);
    EXPECT_FALSE(w->超级列表框1.visible());
    EXPECT_EQ("单位名称", pairs.itemText(0, 2));
    // The row's value is the number of the paired field in the catalogue, counted from 1; an
    // unpaired row has -1.
    EXPECT_EQ(1, pairs.itemValue(0));
    EXPECT_TRUE(pairs.itemChecked(0));

    // The paired field is not offered for another row; leaving the chooser pairs nothing.
    clickRow(pairs, 1, Qt::RightButton);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.end()), captions(w->超级列表框1));
    // Clicking into another control takes the focus from the chooser, which closes it without a
    // choice.
    clickButton(w->编辑框开始行);
    EXPECT_FALSE(w->超级列表框1.visible());
    EXPECT_FALSE(pairs.itemChecked(1));
    EXPECT_EQ("", pairs.itemText(1, 2));

    // A paired row asks first: No keeps it and opens nothing, Yes frees its field and offers it again.
    testsupport::answerMessage("否");
    clickRow(pairs, 0, Qt::RightButton);
    EXPECT_FALSE(w->超级列表框1.visible());
    EXPECT_EQ("单位名称", pairs.itemText(0, 2));
    testsupport::answerMessage("是");
    clickRow(pairs, 0, Qt::RightButton);
    EXPECT_TRUE(w->超级列表框1.visible());
    EXPECT_EQ(all, captions(w->超级列表框1));
    EXPECT_EQ(80, w->importCatalogue.field(1).width);
    // Yes removes the old pairing at once and not when a new field is picked. Leaving the chooser
    // now therefore leaves the row unpaired.
    clickButton(w->编辑框开始行);
    EXPECT_FALSE(pairs.itemChecked(0));
    EXPECT_EQ("", pairs.itemText(0, 2));
    EXPECT_EQ(-1, pairs.itemValue(0));
    // Two right clicks on the paired row gave two questions; the right clicks on free rows gave
    // none.
    EXPECT_EQ((std::vector<std::string>{"此条目已配对，是否清除后重新配对？", "此条目已配对，是否清除后重新配对？"}), messages());

    // A hand tick on a free row is undone; unticking a paired row unpairs it.
    ASSERT_TRUE(testsupport::clickListCheckBox(pairs, 2));
    EXPECT_FALSE(pairs.itemChecked(2));
    pairByHand(*w, 2, "电话");
    ASSERT_TRUE(pairs.itemChecked(2));
    ASSERT_TRUE(testsupport::clickListCheckBox(pairs, 2));
    EXPECT_FALSE(pairs.itemChecked(2));
    EXPECT_EQ("", pairs.itemText(2, 2));
    // With both pairings gone the full list of fourteen fields is offered again, so unticking
    // released 电话 too.
    clickRow(pairs, 1, Qt::RightButton);
    EXPECT_EQ(all, captions(w->超级列表框1));
}

TEST_F(ImportWizardTest, SameNamePairingMatchesExactCaptionsOnce)
{
    // The headings cover the near misses: 名称 is only part of a caption, 单位名称 appears twice, and
    // the last 电话 has a blank behind it. None of these may pair except the first 单位名称.
    const std::string file =
        oneSheet("names.xlsx", {{"单位名称", "名称", "联系人", "单位名称", "电话 "}, {"甲", "乙", "丙", "丁", "1"}});
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 3);
    auto& pairs = w->超级列表框配对;
    pairByHand(*w, 2, "联系人");

    testsupport::answerMessage("否");
    clickButton(w->超级按钮同名);
    EXPECT_EQ("联系人", pairs.itemText(2, 2));
    EXPECT_EQ((std::vector<std::string>{"", "", "联系人", "", ""}), captions(pairs, 2));

    // Fields paired before the click take no part: its column ends unpaired.
    testsupport::answerMessage("是");
    // The click works with the fields that were free before it and clears the old pairings as it
    // goes. 联系人 was taken, so it is not matched and its row ends empty, while 单位名称 was free and
    // pairs with the first column of that name. The clicks that follow swap the two each time.
    clickButton(w->超级按钮同名);
    EXPECT_EQ((std::vector<std::string>{"单位名称", "", "", "", ""}), captions(pairs, 2));
    EXPECT_TRUE(pairs.itemChecked(0));
    EXPECT_FALSE(pairs.itemChecked(2));
    EXPECT_FALSE(pairs.itemChecked(3));
    // A second click pairs it.
    testsupport::answerMessage("是");
    clickButton(w->超级按钮同名);
    EXPECT_EQ((std::vector<std::string>{"", "", "联系人", "", ""}), captions(pairs, 2));
    // ... and the column paired before the click is the one left over now.
    testsupport::answerMessage("是");
    clickButton(w->超级按钮同名);
    EXPECT_EQ((std::vector<std::string>{"单位名称", "", "", "", ""}), captions(pairs, 2));
    // One No and three Yes: the question comes with each click.
    EXPECT_EQ(std::vector<std::string>(4, "当前操作会清除已设置配对信息，是否继续此操作？"), messages());
}

TEST_F(ImportWizardTest, ReadingColumnsWaitsForTheButton)
{
    const std::string file = book("two.xlsx", {{"甲表", {{"单位名称", "电话"}, {"x", "1"}}},
                                               {"乙表", {{"备注"}, {"说明"}, {"名称", "邮编", "地址"}}}});
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 3);
    EXPECT_EQ((std::vector<std::string>{"单位名称", "电话"}), captions(w->超级列表框配对));
    pairByHand(*w, 0, "单位名称");
    // Choosing another sheet and typing another heading row leave the list alone. The button then
    // reads row 3 of the second sheet, which holds 名称, 邮编 and 地址.
    w->组合框1.choose(1);
    typeInto(w->编辑框开始行, "3");
    EXPECT_EQ((std::vector<std::string>{"单位名称", "电话"}), captions(w->超级列表框配对));
    clickButton(w->按钮1取列);
    EXPECT_EQ((std::vector<std::string>{"名称", "邮编", "地址"}), captions(w->超级列表框配对));
    // The field paired before is free again.
    clickRow(w->超级列表框配对, 0, Qt::RightButton);
    EXPECT_EQ("单位名称", w->超级列表框1.itemCaption(0));
    // A header row past the sheet's end leaves no column, and 导入 points at the list.
    typeInto(w->编辑框开始行, "9");
    // The sheet has three rows. On page two a heading row past the end just empties the list,
    // whereas 下一步 on page one refuses such a row with a message.
    clickButton(w->按钮1取列);
    EXPECT_EQ(0, w->超级列表框配对.count());
    startImport(*w);
    EXPECT_TRUE(w->气球提示框1.shown());
    EXPECT_EQ("无对应的新条目字段名称。\r\n\r\n请在表格中 点击右键！", w->气球提示框1.text());
}

// The checks run in the order state, order class, file. The first two use the balloon beside the
// control, the last a message box, and a failed check leaves the wizard open with nothing written.
TEST_F(ImportWizardTest, ImportChecksTheBoxesAndTheFileFirst)
{
    const std::string file = oneSheet("orders.xlsx", {{"客户名称"}, {"张三"}});
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 0);
    pairByHand(*w, 0, "客户名称");
    startImport(*w);
    EXPECT_EQ("请选择工单状态！", w->气球提示框1.text());
    EXPECT_EQ(w->组合框类别.screenLeft() + 50, w->气球提示框1.x());
    w->组合框类别.choose(0);
    startImport(*w);
    EXPECT_EQ("请选择单据分类！", w->气球提示框1.text());
    w->组合框单据分类.choose(1);
    // The file was there when its columns were read. The import opens it again, so it has to cope
    // with a file that has gone since then.
    std::remove(file.c_str());
    startImport(*w);
    EXPECT_EQ((std::vector<std::string>{"文件不存在，无法开始导入工作！"}), messages());
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ("0", said("select count(*) from wxsj"));
}

TEST_F(ImportWizardTest, PartnersTakeTheirKindCategoriesAndCodes)
{
    // The IDs 5 and 12 have one and two digits, which makes the zero padding of the stored
    // category codes visible.
    elsewhere("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (5, '批发', '5', '-1', 1), (12, '零售', '12', '-1', 2)");
    const std::string file = oneSheet("partners.xlsx", kPartnerRows);
    struct Case {
        int kind;
        std::string cjbz, kfbz;
    };
    // Position 0 of the kind box is 往来单位 and must set KFBZ, position 1 is 厂家品牌 and must set CJBZ.
    // A finished import closes its window, so each round needs a wizard of its own.
    for (const Case& c : {Case{0, "假", "真"}, Case{1, "真", "假"}}) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<ImportWizardForm> w;
        openWizard(w);
        choose(*w, file, 3);
        // Column 1, the contact, is left unpaired on purpose; the last check of this test finds
        // LXR null for it and not an empty text.
        pairByHand(*w, 0, "单位名称");
        pairByHand(*w, 2, "电话");
        w->组合框类别.choose(c.kind);
        // No category ticked: the tree is pointed at and nothing is written.
        startImport(*w);
        EXPECT_EQ("请选择自定义类别！", w->气球提示框1.text());
        EXPECT_TRUE(w->按钮导入.enabled());
        ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "零售")));
        ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "批发")));
        startImport(*w);
        EXPECT_FALSE(w->loaded());
        EXPECT_EQ(std::vector<std::string>{"导入完成"}, messages());
        platform::clearShownMessages();
        // The rounds add to the same table, so the newest row is the one to look at. Each ticked
        // category is stored as eight digits and a #, one behind the other.
        const std::string last = said("select max(ID) from khsj");
        EXPECT_EQ(c.cjbz + "|" + c.kfbz + "|假|" + "00000012#00000005#",
                  said("select CJBZ||'|'||KFBZ||'|'||XS||'|'||LBBM from khsj where ID=" + last));
    }
    // Codes take the newest code's shape (the new database's walk-in customer) and the running ID;
    // the texts are stored as typed.
    EXPECT_EQ(utf8(u8"KH-000002|华光电器|0731-1\nKH-000003|O'Brien \"东\" & 西|2\nKH-000004|华光电器|0731-1\n"
                   u8"KH-000005|O'Brien \"东\" & 西|2"),
              saidUtf8("select BH||'|'||MC||'|'||GDDH from khsj where ID>1 order by ID"));
    EXPECT_EQ("null", said("select ifnull(LXR,'null') from khsj where ID=2"));
}

TEST_F(ImportWizardTest, CodesContinueTheNewestCodesShape)
{
    struct Case {
        std::string newest;
        long long n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"PJ-0012", 40, "PJ-0041"}, {"ABC", 40, "ABC41"}, {"X9", 1234, "X1235"}, {"K-000000000007", 7, "K-00000000008"}, {"", 0, "PJ-0001"}};
    // The number comes from n + 1 and the newest code lends its shape. PJ-0012 with n = 40 keeps
    // four digits and gives PJ-0041; ABC has no digits, so 41 is put behind it; X9 with n = 1234
    // grows to X1235. An empty table starts at PJ-0001 from the prefix passed in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newest);
        // The table is emptied for each case, otherwise the code of the case before could be taken
        // as the newest one.
        elsewhere("delete from pjsj");
        if (!c.newest.empty()) elsewhere("insert into pjsj (ID, BH) values (3, '" + c.newest + "')");
        std::string cache;
        EXPECT_EQ(c.expected, nextImportCode("pjsj", cache, c.n, "PJ"));
        // After the call the cache holds the code whose shape was taken, not the new one: PJ-0012
        // in the first case, while PJ-0041 was returned.
        EXPECT_EQ(c.newest.empty() ? "PJ-0001" : c.newest, cache);
    }
    // The list is written back to front: 12, 5 gives the code of 5 first.
    EXPECT_EQ("00000005#00000012#", importCategoryCodes({12, 5}));
}

TEST_F(ImportWizardTest, GoodsTakeTheirKindAndCategoryFromAnXlsWorkbook)
{
    elsewhere("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '压缩机类', '3', '-1', 1)");
    // The old item's ID is 40 and its code ends in 12. The expected codes begin at PJ-0041, so
    // they follow the ID and take just the width and prefix from the old code.
    elsewhere("insert into pjsj (ID, BH, MC) values (40, 'PJ-0012', '旧件')");
    const std::string file = oneSheet("goods.xls", {{"货品物料名称", "型号", "进货价"}, {"压缩机", "QXW-45", "num:120.5"}, {"冷凝器", "", "num:8"}});
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 1);
    testsupport::answerMessage("是");
    clickButton(w->超级按钮同名);
    EXPECT_EQ((std::vector<std::string>{"货品物料名称", "型号", "进货价"}), captions(w->超级列表框配对, 2));
    w->组合框类别.choose(2);
    ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "压缩机类")));
    startImport(*w);
    EXPECT_FALSE(w->loaded());
    // In SQL, || with a null makes the whole row null. That 冷凝器 prints at all shows that its empty
    // 型号 cell was stored as empty text. The price 8 reads back as 8.0 because the column keeps it
    // as a real number.
    EXPECT_EQ(utf8(u8"PJ-0041|压缩机|QXW-45|120.5|00000003#|假|2\nPJ-0042|冷凝器||8.0|00000003#|假|2"),
              saidUtf8("select BH||'|'||MC||'|'||XH||'|'||JHJ||'|'||LBBM||'|'||XS||'|'||PJFL from pjsj where ID>40 order by ID"));
}

TEST_F(ImportWizardTest, RepairItemsModelsAndServiceItemsTakeTheTickedBrandAndCategory)
{
    elsewhere("insert into dqpp (ID, MC) values (7, '格力'), (8, '美的')");
    elsewhere("insert into dqlb (ID, MC) values (9, '空调')");
    // One sheet serves three targets. A heading that the target has no field for, such as 金额 for
    // repair items or 备注 for service items, simply stays unpaired and does not stop the import.
    const std::string file = oneSheet("items.xlsx", {{"名称", "备注", "金额"}, {"不制冷", "常见", "num:30"}});
    struct Case {
        int target;
        std::string sql, expected;
    };
    const std::vector<Case> cases = {
        {2, "select BH||'|'||MC||'|'||BZ||'|'||PPID||'|'||LBID||'|'||LBBM from wxxm", "XM-0001|不制冷|常见|8|9|1020"},
        {5, "select BH||'|'||MC||'|'||BZ||'|'||PPID||'|'||LBID from dqxh", "XH-0001|不制冷|常见|8|9"},
        {4, "select BH||'|'||MC||'|'||JE||'|'||PPID||'|'||LBID from fwxm", "FW-0001|不制冷|30.0||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::unique_ptr<ImportWizardForm> w;
        openWizard(w);
        choose(*w, file, c.target);
        testsupport::answerMessage("是");
        clickButton(w->超级按钮同名);
        // Of these targets only repair items have a kind box; position 2 stands for 1020, which
        // ends up in LBBM.
        if (c.target == 2) w->组合框类别.choose(2);
        // Service items show no tree, so nothing is ticked for them and PPID and LBID are stored
        // empty.
        if (w->树型框1.visible()) {
            // The last ticked brand wins.
            for (const char* item : {"格力", "美的", "空调"})
                ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, item)));
        }
        startImport(*w);
        EXPECT_FALSE(w->loaded());
        EXPECT_EQ(c.expected, said(c.sql));
    }
}

TEST_F(ImportWizardTest, WorkOrdersTakeStatesDatesCustomersAndTheNextNumbers)
{
    // The headings are in row 3, below two rows that must not be imported. The three orders cover
    // an unknown state, an empty date, and a date written as text beside an empty state.
    const std::string file = oneSheet("orders.xlsx", {{"说明", "", "工单状态"},
                                                      {"标题行", "", ""},
                                                      {"客户名称", "接机日期", "工单状态"},
                                                      {"张三", "date:2019-06-18", "没有这种状态"},
                                                      {"李四", "", "已完工"},
                                                      {"王五", "2019/6/18", ""}});
    // The next number must follow today's 4 and not yesterday's 9, because the numbers start again
    // each day. The first imported order therefore gets 5.
    elsewhere("insert into wxsj (ID, KID, NO, BH, ZDRQ) values (30, '1', 4, 'WX20261214-0004', '2026-12-14 08:00')");
    elsewhere("insert into wxsj (ID, KID, NO, BH, ZDRQ) values (31, '1', 9, 'WX20261213-0009', '2026-12-13 08:00')");
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    // The heading row has to be typed before choose(), since 下一步 reads the columns from the row
    // given at that moment.
    typeInto(w->编辑框开始行, "3");
    choose(*w, file, 0);
    EXPECT_EQ((std::vector<std::string>{"客户名称", "接机日期", "工单状态"}), captions(w->超级列表框配对));
    testsupport::answerMessage("是");
    clickButton(w->超级按钮同名);
    // The state is looked up by its text, so the test does not depend on its position in the box;
    // -1 makes the check below fail.
    const int stateBox = [&] {
        for (int i = 0; i < w->组合框类别.count(); ++i)
            if (w->组合框类别.itemText(i) == "在修") return i;
        return -1;
    }();
    ASSERT_GE(stateBox, 0);
    ASSERT_EQ("已完工", w->组合框类别.itemText([&] {
        for (int i = 0; i < w->组合框类别.count(); ++i)
            if (w->组合框类别.itemText(i) == "已完工") return i;
        return 0;
    }()));
    w->组合框类别.choose(stateBox);
    w->组合框单据分类.choose(1);
    startImport(*w);
    EXPECT_FALSE(w->loaded());
    // An unknown or empty state takes the one chosen in the box, 在修, while 已完工 from the sheet wins
    // over it. A date cell becomes 2019-06-18, an empty one the current time, and the text
    // 2019/6/18 is kept as written. The KID and ZH columns read 1, ZH from the second order class.
    EXPECT_EQ(utf8(u8"张三||2019-06-18|在修|WX20261214-0005|5|1|1|2026-12-14 10:30|F|F\n"
                   u8"李四||2026-12-14 10:30|已完工|WX20261214-0006|6|1|1|2026-12-14 10:30|F|F\n"
                   u8"王五||2019/6/18|在修|WX20261214-0007|7|1|1|2026-12-14 10:30|F|F"),
              saidUtf8("select KHXM||'|'||ifnull(DWID,'')||'|'||RQ||'|'||HHZT||'|'||BH||'|'||NO||'|'||KID||'|'||ZH||'|'||ZDRQ||'|'||BY1||'|'||BY2"
                       " from wxsj where ID>31 order by ID"));

    // An order saved afterwards through the batch's numbering takes the next number.
    const std::string reply = genericTables.executeBatch(
        {"_invoiceid_ insert into wxsj (KID,NO,BH,ZDRQ) values ('1','0','[自动]','2026-12-14 11:00')", "clBH,_invoiceid_,[自动],1,"});
    EXPECT_EQ("", genericTables.getLastError()) << reply;
    EXPECT_EQ("WX20261214-0008|8", said("select BH||'|'||NO from wxsj order by ID desc limit 1"));
}

TEST_F(ImportWizardTest, AnUnpairedStateAndDateGiveEveryOrderTheChosenStateAndNow)
{
    const std::string file = oneSheet("orders.xlsx", {{"客户名称"}, {"王五"}, {"赵六"}});
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 0);
    pairByHand(*w, 0, "客户名称");
    w->组合框类别.choose(0);
    w->组合框单据分类.choose(0);
    // The caption is read before the import, because a successful import closes the window.
    const std::string state = w->组合框类别.itemText(0);
    startImport(*w);
    // There are no earlier orders, so the day's numbering begins at 0001.
    EXPECT_EQ(state + "|2026-12-14 10:30|0|WX20261214-0001\n" + state + "|2026-12-14 10:30|0|WX20261214-0002",
              said("select HHZT||'|'||RQ||'|'||ZH||'|'||BH from wxsj order by ID"));
}

TEST_F(ImportWizardTest, LongSheetsGoInWholeAndAFailedRowLeavesNone)
{
    Rows rows = {{"单位名称", "电话"}};
    // 1234 rows are more than one insert statement carries, so both a refusal late in the sheet
    // and the numbering across statements are put to the test.
    for (int i = 1; i <= 1234; ++i) rows.push_back({"客户" + std::to_string(i), std::to_string(i)});
    const std::string file = oneSheet("long.xlsx", rows);
    const auto importAll = [&](std::unique_ptr<ImportWizardForm>& w) { importPartners(w, file); };
    elsewhere("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (4, '大客户', '4', '-1', 1)");

    // A row the database refuses in the third statement: nothing of the batch stays.
    elsewhere("create trigger refuse before insert on khsj when new.MC = '客户1100' begin select raise(abort, 'refused'); end");
    std::unique_ptr<ImportWizardForm> w;
    importAll(w);
    EXPECT_TRUE(w->loaded());
    // The same-name question, then the database's refusal once.
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ("refused", messages()[1]);
    EXPECT_EQ("0", said("select count(*) from khsj where ID>1"));
    // After a refusal the wizard must be usable again: still open, 导入 enabled and the progress bar
    // gone.
    EXPECT_TRUE(w->按钮导入.enabled());
    EXPECT_FALSE(w->进度条1.visible());
    w.reset();

    elsewhere("drop trigger refuse");
    platform::clearShownMessages();
    // The kind chosen when 导入 was pressed holds for every row, whatever the box shows meanwhile.
    bool changed = false;
    // A timer with interval 0 fires whenever the event loop turns, so it gets its chance while the
    // import pumps events between rows. The guard on w is needed because the timer already runs
    // while importAll is still creating the wizard.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (changed || !w || !w->进度条1.visible()) return;
        w->组合框类别.choose(1);
        // The category was ticked before the import, so this click takes the tick away in the
        // middle of it.
        ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "大客户")));
        changed = true;
    });
    watch.start(0);
    importAll(w);
    watch.stop();
    // Without this check the test could pass although the boxes were never touched during the
    // import.
    EXPECT_TRUE(changed);
    EXPECT_FALSE(w->loaded());
    // 假|真 is the kind at position 0, chosen before the start, although the box was switched to
    // position 1 meanwhile. The category code below likewise survives the removed tick.
    EXPECT_EQ("假|真|1234", said("select CJBZ, KFBZ, count(*) from khsj where ID>1 group by CJBZ, KFBZ"));
    // IDs run from 2 to 1235 behind the existing customer, so the codes do too, and the count of
    // distinct codes shows that none repeats across statements.
    EXPECT_EQ("1234|1234|KH-000002|KH-001235|00000004#",
              said("select count(*), count(distinct BH), min(BH), max(BH), max(LBBM) from khsj where ID>1"));
    EXPECT_EQ(utf8(u8"客户1234|1234"), saidUtf8("select MC||'|'||GDDH from khsj order by ID desc limit 1"));
}

// An import cut short (the program killed while its rows go in) takes nothing: its one transaction is
// taken back by the engine. The next start says so, once; one killed after its commit, its rows there,
// says nothing.
TEST_F(ImportWizardTest, AnImportCutShortIsSaidAtTheNextStart)
{
    elsewhere("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (4, '大客户', '4', '-1', 1)");
    const std::string file = oneSheet("cut.xlsx", {{"单位名称", "电话"}, {"甲", "1"}, {"乙", "2"}});
    // What lies in the run folder while the rows go in, as a kill then would leave it.
    struct Copy {
        std::string from, to;
    } note{platform::toNativePath(platform::runFolder() + "\\" + kImportNoteName), dir.file("killed.note")};
    // The SQL function exists on the program's own connection alone, so the trigger that calls it
    // works for the wizard's inserts and would fail for inserts from another connection. SQLite
    // keeps the pointer to note, which therefore must live as long as rows go in.
    ASSERT_EQ(SQLITE_OK, sqlite3_create_function(programDatabase.handle(), "korvel_during_import", 0, SQLITE_UTF8, &note,
                                                 [](sqlite3_context* c, int, sqlite3_value**) {
                                                     const auto* copy = static_cast<const Copy*>(sqlite3_user_data(c));
                                                     std::error_code ec;
                                                     // The error_code form is used because an exception
                                                     // must not travel through SQLite's C code. The
                                                     // trigger fires once per row, so the second copy has
                                                     // to be allowed to replace the first.
                                                     std::filesystem::copy_file(copy->from, copy->to, std::filesystem::copy_options::overwrite_existing, ec);
                                                 },
                                                 nullptr, nullptr));
    elsewhere("create trigger during_import before insert on khsj begin select korvel_during_import(); end");
    std::unique_ptr<ImportWizardForm> w;
    importPartners(w, file);
    w.reset();
    ASSERT_EQ("2", said("select count(*) from khsj where ID>1"));
    ASSERT_TRUE(std::filesystem::exists(note.to)) << "the note lies in the run folder while the rows go in";
    EXPECT_FALSE(std::filesystem::exists(note.from)) << "and goes with the import";

    // Killed after its commit: the rows are there, nothing is said.
    std::filesystem::copy_file(note.to, note.from);
    EXPECT_EQ("", unfinishedImportText());
    EXPECT_FALSE(std::filesystem::exists(note.from));
    // Killed before it: the rows were taken back.
    elsewhere("delete from khsj where ID>1");
    std::filesystem::copy_file(note.to, note.from);
    const std::string text = unfinishedImportText();
    // The start and the end of the text are checked apart, leaving out what stands between them.
    // The count 2 and the kind 往来单位 can only come from the note, as the rows are gone.
    EXPECT_EQ(0u, text.rfind("上次的导入（", 0)) << text;
    EXPECT_NE(std::string::npos, text.find("，2条往来单位）没有完成：程序在导入中被结束（关闭、断电），一条也没有导入，数据没有改变。")) << text;
    EXPECT_FALSE(std::filesystem::exists(note.from));
    // The first call removed the note, so a second one finds nothing to report.
    EXPECT_EQ("", unfinishedImportText()) << "said once";
    elsewhere("drop trigger during_import");
}

TEST_F(ImportWizardTest, ASheetWithoutRowsIsRefusedAndWritesNothing)
{
    const std::string file = oneSheet("header.xlsx", {{"名称", "金额"}});
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 4);
    testsupport::answerMessage("是");
    clickButton(w->超级按钮同名);
    startImport(*w);
    EXPECT_TRUE(w->loaded());
    // The first message is the question of pairing by name, the second the refusal. A heading row
    // alone is enough for pairing, so the lack of rows is noticed only at the import.
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(kImportNothingText, messages()[1]);
    EXPECT_EQ("0", said("select count(*) from fwxm"));
    EXPECT_TRUE(w->按钮导入.enabled());
    EXPECT_TRUE(w->超级列表框配对.enabled());
}

// A workbook of a few hundred KB that asks for hundreds of MB: the operator reads the bound it
// passed, where the sheet is listed and where the workbook is opened, and nothing is written.
TEST_F(ImportWizardTest, AWorkbookPastTheReadersBoundsIsRefusedWithItsBound)
{
    struct Case {
        const char* kind;
        const char* file;
        std::string message;
        // The page the wizard ends on: 1 when the sheets can be listed but the columns cannot be
        // read, 0 when the workbook already fails to open on page one. In both cases the pairing
        // list stays empty.
        int page;
    } cases[] = {{"blank-sheet", "blank.xlsx", "EXCEL工作表超过 64 MB，无法读取：数据", 1},
                 {"xls-wide", "wide.xls", "EXCEL工作表的单元格超过 4194304 个，无法读取", 0}};
    for (const Case& c : cases) {
        const std::string file = dir.file(c.file);
        ASSERT_EQ("", testsupport::runWorkbookTool(std::string("oversized-") + c.kind, file)) << c.kind;
        platform::clearShownMessages();
        std::unique_ptr<ImportWizardForm> w;
        openWizard(w);
        choose(*w, file, 4);
        EXPECT_EQ(std::vector<std::string>{c.message}, messages()) << c.kind;
        EXPECT_EQ(c.page, w->高级选择夹1.currentItem()) << c.kind;
        EXPECT_EQ(0, w->超级列表框配对.count()) << c.kind;
        w.reset();
        std::filesystem::remove(file);
    }
    EXPECT_EQ("0", said("select count(*) from fwxm"));
}

TEST_F(ImportWizardTest, BadValuesRefuseTheWholeSheetNamingRowAndColumnAndWriteNothing)
{
    elsewhere("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '压缩机类', '3', '-1', 1)");
    const Rows header = {{"货品物料名称", "型号", "进货价", "最小库存"}};
    // Returns whether the window is still open afterwards: true means the sheet was refused, false
    // that it went in. Clearing the messages drops the pairing question, so the caller sees those
    // of the import alone.
    const auto importGoods = [&](const std::string& file) {
        std::unique_ptr<ImportWizardForm> w;
        readyToImport(w, file, 1, 2, "压缩机类");
        platform::clearShownMessages();
        startImport(*w);
        return w->loaded();
    };
    // A dump of the whole database is kept as text, so a write to any table would show. It is
    // compared with == inside EXPECT_TRUE, which keeps a failure from printing both dumps.
    const std::string before = said(".dump");

    // Messages name rows as Excel counts them: the heading is row 1, so the row with 十五元 is row 3.
    // The blank row 5 is passed over without a fault but still counts, which puts 管子 with its two
    // faults in row 6.
    Rows rows = header;
    rows.push_back({"压缩机", "QXW", "num:120.5", "num:2"});
    rows.push_back({"冷凝器", "", "十五元", "num:1"});
    rows.push_back({"", "X1", "num:3", ""});
    rows.push_back({"", "", "", ""});
    rows.push_back({"管子", "", "1,200", "2.5个"});
    // A name past its column's width (100 bytes; 51 characters of two bytes each).
    std::string longName;
    // 51 characters at two bytes each make 102 bytes, just over the limit of 100. The limit is
    // measured in GBK bytes, not in characters.
    for (int i = 0; i < 51; ++i) longName += "管";
    rows.push_back({longName, "", "num:1", ""});
    EXPECT_TRUE(importGoods(oneSheet("bad.xlsx", rows)));
    EXPECT_EQ(messages(), std::vector<std::string>{"导入文件中有5处错误，没有导入任何数据，请改正后再导入："
                                                   "\r\n第3行 C列(进货价)：“十五元”不是数字"
                                                   "\r\n第4行 A列(货品物料名称)：不能为空"
                                                   "\r\n第6行 C列(进货价)：“1,200”不是数字"
                                                   "\r\n第6行 D列(最小库存)：“2.5个”不是数字"
                                                   "\r\n第7行 A列(货品物料名称)：过长（最多100字节，汉字占2字节；现有102字节）"});
    EXPECT_TRUE(said(".dump") == before);

    // Many faults: the first twenty named, the rest counted.
    rows = header;
    // The 25 faults lie in rows 2 to 26. The twentieth is 价19 in row 21, so row 22 must not be
    // named and 25 - 20 = 5 are left to be counted.
    for (int i = 0; i < 25; ++i) rows.push_back({"件" + std::to_string(i), "", "价" + std::to_string(i), ""});
    EXPECT_TRUE(importGoods(oneSheet("many.xlsx", rows)));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("第21行 C列(进货价)：“价19”不是数字\r\n……另有5处错误没有列出。"), std::string::npos) << messages()[0];
    EXPECT_EQ(messages()[0].find("第22行"), std::string::npos);
    EXPECT_TRUE(said(".dump") == before);

    // Corrected, the same sheet goes in; numbers with blanks around them are taken, an empty row is passed over.
    rows = header;
    // Blanks around a number are ignored and an exponent is understood: " 2 " is stored as 2.0 and
    // "-1.5e1" as -15.0.
    rows.push_back({"压缩机", "QXW", "num:120.5", " 2 "});
    rows.push_back({"", "", "", ""});
    rows.push_back({"冷凝器", "", " 15 ", "-1.5e1"});
    EXPECT_FALSE(importGoods(oneSheet("good.xlsx", rows)));
    EXPECT_EQ(messages(), std::vector<std::string>{"导入完成"});
    EXPECT_EQ(utf8(u8"压缩机|120.5|2.0\n冷凝器|15.0|-15.0"),
              saidUtf8("select MC||'|'||JHJ||'|'||ZXKC from pjsj where LBBM='00000003#' order by ID"));
}

TEST_F(ImportWizardTest, CellsGbkCannotHoldRefuseTheWholeSheetNamingRowColumnAndCharacters)
{
    elsewhere("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '压缩机类', '3', '-1', 1)");
    const std::string before = said(".dump");
    // A cell of a column that is not paired is not read into anything: it refuses nothing.
    const Rows rows = {{"货品物料名称", "型号", "说明"},
                       {"压缩机", "QXW", "utf8:" + utf8(u8"备注😀")},
                       {"utf8:" + utf8(u8"变频😀"), "X1", ""},
                       {"utf8:" + utf8(u8"한국"), "utf8:" + utf8(u8"型𠀀号"), ""}};
    // Both workbook formats are read, and the same faults must come out with the same wording.
    for (const char* name : {"outside.xlsx", "outside.xls"}) {
        SCOPED_TRACE(name);
        const std::string file = oneSheet(name, rows);
        std::unique_ptr<ImportWizardForm> w;
        openWizard(w);
        choose(*w, file, 1);
        testsupport::answerMessage("是");
        clickButton(w->超级按钮同名);
        // 说明 has no field of its own: only the name and the model are paired.
        w->组合框类别.choose(2);
        ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "压缩机类")));
        platform::clearShownMessages();
        startImport(*w);
        EXPECT_TRUE(w->loaded());
        EXPECT_EQ(messages(), std::vector<std::string>{"导入文件中有3处错误，没有导入任何数据，请改正后再导入："
                                                       "\r\n第3行 A列(货品物料名称)：含有无法保存的字符 U+1F600"
                                                       "\r\n第4行 A列(货品物料名称)：含有无法保存的字符 U+D55C U+AD6D"
                                                       "\r\n第4行 B列(型号)：含有无法保存的字符 U+20000"});
        EXPECT_TRUE(said(".dump") == before);
    }
}

TEST_F(ImportWizardTest, WithoutANameColumnOrACategoryTheWizardSaysWhatIsMissing)
{
    const std::string file = oneSheet("partners.xlsx", kPartnerRows);
    std::unique_ptr<ImportWizardForm> w;
    openWizard(w);
    choose(*w, file, 3);
    // The name column is left unpaired in both halves of this test. In the first the missing
    // category is reported and no message about the name appears, so the category is checked
    // before the name.
    pairByHand(*w, 2, "电话");
    w->组合框类别.choose(0);
    // The new database has no partner category: ticking a root does not count, and the balloon says why.
    ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, 0));
    startImport(*w);
    EXPECT_EQ("还没有建立自定义类别！\r\n\r\n请先在类别设置中新建一个类别，再导入。", w->气球提示框1.text());
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(w->savePng(testsupport::renderingPath("admin", "import_no_category")));

    elsewhere("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (5, '批发', '5', '-1', 1)");
    // A fresh wizard is opened so that its tree is built with the category just added.
    w.reset();
    openWizard(w);
    choose(*w, file, 3);
    pairByHand(*w, 2, "电话");
    w->组合框类别.choose(0);
    ASSERT_TRUE(testsupport::clickTreeCheckBox(w->树型框1, treeItem(w->树型框1, "批发")));
    const std::string before = said(".dump");
    startImport(*w);
    EXPECT_EQ(messages(), std::vector<std::string>{"没有为“单位名称”配对Excel列：没有名称的记录不能导入，没有导入任何数据。"});
    EXPECT_TRUE(said(".dump") == before);
    EXPECT_TRUE(w->loaded());
}

// number is the expected result when decimals are allowed, whole the one when they are not. A
// decimal point or an exponent rules out whole even where the value is a whole number, as in "5."
// and "1e3". "0x10" and "nan" are refused although the C library's conversion would accept them.
TEST_F(ImportWizardTest, NumberChecksAcceptPlainDecimalsOnly)
{
    struct Case {
        const char* text;
        bool number, whole;
    } cases[] = {
        {"15", true, true},      {" -3 ", true, true},    {"+7", true, true},     {"12.5", true, false}, {".5", true, false},
        {"5.", true, false},     {"1e3", true, false},    {"-1.5E-2", true, false}, {"十五元", false, false}, {"1,200", false, false},
        {"12.5.1", false, false}, {"-", false, false},    {"", false, false},     {"1e", false, false},  {"0x10", false, false},
        {"nan", false, false},   {"15元", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isImportNumber(c.text, false), c.number) << c.text;
        EXPECT_EQ(isImportNumber(c.text, true), c.whole) << c.text;
    }
    // Columns count from 0: 25 is Z, 26 starts the two-letter names with AA, 51 is AZ and 52 is
    // BA.
    EXPECT_EQ("A|Z|AA|AZ|BA", importColumnLetters(0) + "|" + importColumnLetters(25) + "|" + importColumnLetters(26) + "|" +
                                  importColumnLetters(51) + "|" + importColumnLetters(52));
}

TEST_F(ImportWizardTest, EscapeClosesTheWizardButNotWhileItImports)
{
    elsewhere("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (4, '大客户', '4', '-1', 1)");
    Rows rows = {{"单位名称", "电话"}};
    for (int i = 1; i <= 100; ++i) rows.push_back({"客户" + std::to_string(i), std::to_string(i)});
    const std::string file = oneSheet("escape.xlsx", rows);
    std::unique_ptr<ImportWizardForm> w;
    readyToImport(w, file, 3, 0, "大客户");
    bool pressed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The key is pressed once, at the first turn of the event loop in which the progress bar
        // shows. w needs no null check here, since the wizard is already open when the timer
        // starts.
        if (pressed || !w->进度条1.visible()) return;
        QTest::keyClick(w->widget(), Qt::Key_Escape);
        pressed = true;
        EXPECT_TRUE(w->loaded());
    });
    watch.start(0);
    startImport(*w);
    watch.stop();
    // Proves that Escape really arrived during the import; a run that was too quick for the timer
    // fails here instead of passing for no reason.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(messages().back(), "导入完成");
    EXPECT_EQ("100", said("select count(*) from khsj where ID>1"));

    // The same key on an idle wizard closes it, so the earlier result was due to the running
    // import and not to a key that does nothing.
    openWizard(w);
    QTest::keyClick(w->widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_FALSE(w->loaded());
}

TEST_F(ImportWizardTest, ModuleOpensTheWizardModally)
{
    bool seen = false;
    // The step has to be queued before openWindow, because a modal window holds up that call until
    // it closes. It records what it saw in seen, and the check after the call fails if the step
    // never ran.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        seen = dynamic_cast<ImportWizardForm*>(&w) != nullptr && w.caption() == "导入操作向导";
    });
    openWindow("ImportWizardForm");
    EXPECT_TRUE(seen);
}

}  // namespace importwizardtest
