// The commission scheme window as an operator uses it, on copies of the new database: the pad that
// composes a formula by clicks, the check, and saving, saving as and deleting by name.
#include "stafffixture.h"

#include "platform/forms/menu.h"
#include "platform/messageanswers.h"
#include "staff/commissionformula.h"
#include "staff/commissionschemeform.h"
#include "support/closequestion.h"
#include "support/datebox.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"
#include "support/treeinput.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class CommissionSchemeTest : public StaffTest {
protected:
    std::unique_ptr<CommissionSchemeForm> open()
    {
        auto w = std::make_unique<CommissionSchemeForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    // A formula stored past the window; answers its ID.
    std::string formula(const std::string& name, const std::string& text)
    {
        run("insert into tcgs (BH, MC, GSMX, S1, S2) values ('commission_formula', '" + name + "', '" + text + "', '', '')");
        return sqliteTool("select max(ID) from tcgs");
    }

    // The keypad key or amount button of that caption, a copy of its template.
    static forms::SuperBtn& button(CommissionSchemeForm& w, const std::string& caption)
    {
        for (const char* family : {"超级按钮2_", "超级按钮1_"})
            for (int n = 1; auto* b = w.findAs<forms::SuperBtn>(family + std::to_string(n)); ++n)
                if (b->caption() == caption) return *b;
        ADD_FAILURE() << "no button " << caption;
        return w.checkButton;
    }
    static void press(forms::SuperBtn& b)
    {
        testsupport::click(b.widget());
        forms::pumpEvents();
    }
    static void keys(CommissionSchemeForm& w, std::initializer_list<const char*> captions)
    {
        for (const char* c : captions) press(button(w, c));
    }
    // The entry at that index chosen in the list that dropped open, with the keys.
    static void chooseDropped(forms::ComboBox& list, int index)
    {
        ASSERT_TRUE(list.droppedDown());
        auto* view = static_cast<QComboBox*>(list.widget())->view();
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        forms::pumpEvents();
    }
    static void doubleClickTree(forms::TreeBox& tree, const std::string& caption)
    {
        auto* view = static_cast<QTreeWidget*>(tree.widget());
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemCaption(i) == caption) {
                QTreeWidgetItem* item = testsupport::treeItem(tree, i);
                view->scrollToItem(item);
                QApplication::processEvents();
                testsupport::doubleClick(view->viewport(), view->visualItemRect(item).center());
                forms::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no tree item " << caption;
    }
    // A click in the formula box just before the character at the byte position.
    static void clickInFormula(CommissionSchemeForm& w, int bytePosition)
    {
        auto* box = static_cast<QPlainTextEdit*>(w.formulaBox.widget());
        QTextCursor c(box->document());
        c.setPosition(forms::toQ(w.formulaBox.text().substr(0, static_cast<std::size_t>(bytePosition))).size());
        const QRect at = box->cursorRect(c);
        testsupport::click(box->viewport(), QPoint(at.left() + 1, at.center().y()));
        forms::pumpEvents();
    }
    // The next input box answered with the text typed, or cancelled; it says what it asks for.
    static void answerInput(const std::string& typed, bool confirm = true)
    {
        whenModal([typed, confirm](forms::Window& box) {
            EXPECT_FALSE(box.caption().empty());
            EXPECT_NE("korvel", box.caption());
            EXPECT_FALSE(box.findAs<forms::Label>("标签_提示")->text().empty());
            auto* edit = box.findAs<forms::EditBox>("编辑框_输入");
            testsupport::click(edit->widget());
            testsupport::typeGbk(edit->widget(), typed);
            testsupport::click(box.findAs<forms::Button>(confirm ? "按钮_确定" : "按钮_取消")->widget());
        });
    }
    static void clickAtEnd(CommissionSchemeForm& w) { clickInFormula(w, static_cast<int>(w.formulaBox.text().size())); }
    static std::vector<std::string> listed(const forms::ComboBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i) out.push_back(list.itemText(i));
        return out;
    }
    static std::string chosen(const forms::ComboBox& list) { return list.itemText(list.currentIndex()); }
    // The toolbar button clicked, with the answers queued for it; messages and input boxes are
    // counted from here.
    void save(CommissionSchemeForm& w, const char* caption)
    {
        platform::shownMessages().clear();
        platform::shownModals().clear();
        clickTool(w.toolbar, caption);
    }
    std::vector<std::string> inputBoxesShown() const
    {
        std::vector<std::string> out;
        for (const platform::ShownModal& m : platform::shownModals()) out.push_back(m.form);
        return out;
    }
};

TEST_F(CommissionSchemeTest, KeypadAndAmountButtonsStandInTheirRowsAndTheRenderingShowsThem)
{
    auto w = open();
    EXPECT_EQ("提成方案", w->caption());
    EXPECT_EQ(" 提成方案2 ", w->tabs.itemCaption(0));
    const char* keypad[4][5] = {
        {"7", "8", "9", "/", "("}, {"4", "5", "6", "*", ")"}, {"1", "2", "3", "-", ">"}, {"0", ".", "←", "+", "<"}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            forms::SuperBtn& key = button(*w, keypad[row][col]);
            EXPECT_EQ(w->keypad.widget(), key.widget()->parentWidget()) << keypad[row][col];
            EXPECT_EQ((std::vector<int>{4 + 30 * col, 4 + 30 * row, 26, 26}),
                      (std::vector<int>{key.left(), key.top(), key.width(), key.height()}))
                << keypad[row][col];
            EXPECT_TRUE(key.visible());
        }
    const char* amounts[2][4] = {{"收费金额", "检查费", "材料费", "利润"}, {"维修定额", "直提金额", "服务费用", "服务提成"}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            forms::SuperBtn& b = button(*w, amounts[row][col]);
            EXPECT_EQ(w->formulaFrame.widget(), b.widget()->parentWidget()) << amounts[row][col];
            EXPECT_EQ((std::vector<int>{12 + 94 * col, 52 + 36 * row, 90, 26}), (std::vector<int>{b.left(), b.top(), b.width(), b.height()}))
                << amounts[row][col];
        }
    EXPECT_EQ(nullptr, w->find("超级按钮2_21"));
    EXPECT_EQ(nullptr, w->find("超级按钮1_9"));
    EXPECT_FALSE(w->toolbar.buttonEnabled(5)) << "导出 has nothing to export";
    EXPECT_EQ(std::vector<std::string>{}, listed(w->formulaList));
    EXPECT_EQ("", w->formulaBox.text());
    w->close();

    // As an operator finds it with a formula stored: its name chosen, its text in the box.
    run("insert into dqlb (MC) values ('空调')");
    run("insert into dqpp (MC) values ('格力')");
    formula("维修提成", "(<保内>+<过保>)*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2");
    w = open();
    EXPECT_EQ("维修提成", chosen(w->formulaList));
    const std::string path = renderingPath("commission_scheme");
    ASSERT_TRUE(w->savePng(path));
    const QImage shot = testsupport::readRendering(path);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(w->widget(), button(*w, "←").widget())), 10);
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(w->widget(), button(*w, "服务提成").widget())), 20);
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(w->widget(), w->tokenTree.widget())), 50);
}

TEST_F(CommissionSchemeTest, TheTreeHoldsSevenBoldGroupsFromTheCatalogueAndTheDictionary)
{
    run("insert into dqlb (MC) values ('空调')");
    run("insert into dqlb (MC) values ('洗衣机')");
    run("insert into dqpp (MC) values ('格力')");
    run("insert into jcxx (LBBM, MC) values ('3046', '加急')");
    auto w = open();
    std::vector<std::string> items;
    for (int i = 0; i < w->tokenTree.count(); ++i)
        items.push_back((w->tokenTree.itemBold(i) ? "#" : "") + w->tokenTree.itemCaption(i));
    // The new database's order types and sources; the second custom list is empty but shown.
    EXPECT_EQ((std::vector<std::string>{"#保修", "保内", "过保", "待查", "合约", "#类别", "空调", "洗衣机", "#品牌", "格力",
                                        "#单据类型", "维修", "安装", "保养", "#信息来源", "电话", "上门", "厂家派单", "销售安装",
                                        "#自定义1", "加急", "#自定义2"}),
              items);

    // A heading inserts nothing; a token goes in where the caret stands.
    w->formulaBox.setText("*2");
    doubleClickTree(w->tokenTree, "品牌");
    EXPECT_EQ("*2", w->formulaBox.text());
    clickInFormula(*w, 0);
    doubleClickTree(w->tokenTree, "格力");
    EXPECT_EQ("<格力>*2", w->formulaBox.text());
}

TEST_F(CommissionSchemeTest, AFormulaComposedByClicksIsCheckedAndSavedUnderATypedName)
{
    run("insert into dqlb (MC) values ('空调')");
    auto w = open();
    doubleClickTree(w->tokenTree, "保内");
    keys(*w, {"*"});
    // The staff kind goes to the end, wherever the caret stands.
    clickInFormula(*w, 0);
    press(w->staffKindButton);
    EXPECT_EQ((std::vector<int>{w->staffKindButton.left(), w->staffKindButton.top() + 4, 130}),
              (std::vector<int>{w->staffKindList.left(), w->staffKindList.top(), w->staffKindList.width()}));
    chooseDropped(w->staffKindList, 0);
    EXPECT_EQ("<保内>*<人员类别:维修员>", w->formulaBox.text());
    keys(*w, {"*"});
    press(w->coworkerButton);
    chooseDropped(w->coworkerList, 0);
    keys(*w, {"*", "收费金额", "*", "0", ".", "3", "←", "2", "*"});
    EXPECT_EQ("<保内>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2*", w->formulaBox.text());
    // A quota that is no number above zero inserts nothing; one that is goes in as typed.
    for (const char* refused : {"0", "-5", "abc", ""}) {
        answerInput(refused);
        press(button(*w, "维修定额"));
    }
    answerInput("500", false);
    press(button(*w, "维修定额"));
    EXPECT_EQ("<保内>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2*", w->formulaBox.text());
    answerInput("12.50");
    press(button(*w, "维修定额"));
    EXPECT_EQ("<保内>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2*<维修定额*12.50>", w->formulaBox.text());
    // A category token at the caret, at the start.
    clickInFormula(*w, 0);
    doubleClickTree(w->tokenTree, "空调");
    keys(*w, {"*"});
    const std::string composed = "<空调>*<保内>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2*<维修定额*12.50>";
    EXPECT_EQ(composed, w->formulaBox.text());

    platform::clearShownMessages();
    press(w->checkButton);
    EXPECT_EQ(std::vector<std::string>{"您的公式检测正常：0.2"}, messages());
    EXPECT_EQ(composed, w->formulaBox.text());

    answerInput(" 维修提成 ");
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{"InputBox"}, inputBoxesShown());
    EXPECT_EQ(std::vector<std::string>{" 保存成功！ "}, messages());
    EXPECT_EQ(utf8(u8"commission_formula| 维修提成 |<空调>*<保内>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2*<维修定额*12.50>||"),
              gbkColumnByTools("select BH, MC, GSMX, S1, S2 from tcgs"));
    EXPECT_EQ(std::vector<std::string>{" 维修提成 "}, listed(w->formulaList));
    EXPECT_EQ(" 维修提成 ", chosen(w->formulaList));
    EXPECT_EQ(composed, w->formulaBox.text());
}

TEST_F(CommissionSchemeTest, BackspaceDeletesTheCharacterBeforeTheCaretOrTheSelection)
{
    auto w = open();
    w->formulaBox.setText("<保内>*12");
    // At the very start there is nothing to delete.
    clickInFormula(*w, 0);
    keys(*w, {"←"});
    EXPECT_EQ("<保内>*12", w->formulaBox.text());
    // A Chinese character goes whole.
    clickInFormula(*w, 5);
    keys(*w, {"←"});
    EXPECT_EQ("<保>*12", w->formulaBox.text());
    // With a selection ("12"), the character before it goes and the selected text stays.
    w->formulaBox.setSelection(5, 2);
    keys(*w, {"←"});
    EXPECT_EQ("<保>12", w->formulaBox.text());
    // A key replaces a selection.
    w->formulaBox.setSelection(4, 2);
    keys(*w, {"3"});
    EXPECT_EQ("<保>3", w->formulaBox.text());
    w->formulaBox.setText("");
    keys(*w, {"←"});
    EXPECT_EQ("", w->formulaBox.text());
}

TEST_F(CommissionSchemeTest, SavingOverTheChosenFormulaAsksNoNameAndStoresTheNormalisedText)
{
    formula("甲", "<人员类别:维修员>*1");
    const std::string second = formula("乙", "<人员类别:维修员>*2");
    auto w = open();
    EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), listed(w->formulaList));
    EXPECT_EQ("<人员类别:维修员>*1", w->formulaBox.text());
    testsupport::click(w->formulaList.widget());
    chooseDropped(w->formulaList, 1);
    EXPECT_EQ("<人员类别:维修员>*2", w->formulaBox.text());

    w->formulaBox.setText("");
    testsupport::click(w->formulaBox.widget());
    testsupport::typeGbk(w->formulaBox.widget(), "（<人员类别:维修员> + <保内>）*2　");
    save(*w, "保存");
    EXPECT_TRUE(inputBoxesShown().empty());
    EXPECT_EQ(std::vector<std::string>{" 保存成功！ "}, messages());
    EXPECT_EQ(utf8(u8"乙|(<人员类别:维修员>+<保内>)*2"), gbkColumnByTools("select MC, GSMX from tcgs where ID = " + second));
    EXPECT_EQ("乙", chosen(w->formulaList));
    EXPECT_EQ("(<人员类别:维修员>+<保内>)*2", w->formulaBox.text());

    // Deleted at another workstation meanwhile: the save says so and writes nothing.
    writeElsewhere("delete from tcgs where ID = " + second);
    clickAtEnd(*w);
    keys(*w, {"+", "1"});
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{std::string(kFormulaGoneText)}, messages());
    EXPECT_EQ("1", sqliteTool("select count(*) from tcgs"));
    EXPECT_EQ(std::vector<std::string>{"甲"}, listed(w->formulaList));
    EXPECT_EQ("<人员类别:维修员>*1", w->formulaBox.text());

    // Changed at another workstation since it was shown: refused, and the box shows the stored
    // formula before any second save, which then writes over what the operator has seen.
    writeElsewhere("update tcgs set GSMX = '<人员类别:维修员>*7' where MC = '甲'");
    clickAtEnd(*w);
    keys(*w, {"+", "1"});
    platform::clearShownMessages();
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{std::string(kFormulaChangedText)}, messages());
    EXPECT_EQ("<人员类别:维修员>*7", sqliteTool("select GSMX from tcgs where MC = '甲'"));
    EXPECT_EQ("<人员类别:维修员>*7", w->formulaBox.text());
    clickAtEnd(*w);
    keys(*w, {"+", "1"});
    platform::clearShownMessages();
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{" 保存成功！ "}, messages());
    EXPECT_EQ("<人员类别:维修员>*7+1", sqliteTool("select GSMX from tcgs where MC = '甲'"));
}

TEST_F(CommissionSchemeTest, SaveAsNamesANewFormulaAndEveryRefusalRefreshes)
{
    formula("甲", "<人员类别:维修员>*1");
    formula("乙", "<人员类别:维修员>*2");
    auto w = open();
    testsupport::click(w->formulaList.widget());
    chooseDropped(w->formulaList, 1);

    // Each refusal drops the typed text for the stored one of the chosen formula.
    const struct {
        const char* typed;
        bool confirm;
        std::string message;
    } refusals[] = {
        {"", false, "取消"},
        {" 　 ", true, "公式名称不能空！"},
        {" 甲 ", true, "\" 甲 \" 公式名称已存在！"},
    };
    for (const auto& r : refusals) {
        clickAtEnd(*w);
        keys(*w, {"+", "3"});
        answerInput(r.typed, r.confirm);
        save(*w, "另存为");
        EXPECT_EQ(std::vector<std::string>{r.message}, messages()) << r.typed;
        EXPECT_EQ("2", sqliteTool("select count(*) from tcgs"));
        EXPECT_EQ("乙", chosen(w->formulaList));
        EXPECT_EQ("<人员类别:维修员>*2", w->formulaBox.text());
    }

    // A name taken at another workstation since the list was filled is refused too.
    writeElsewhere("insert into tcgs (BH, MC, GSMX) values ('other', '丁', '1')");
    clickAtEnd(*w);
    keys(*w, {"+", "3"});
    answerInput("丁");
    save(*w, "另存为");
    EXPECT_EQ(std::vector<std::string>{"\"丁\" 公式名称已存在！"}, messages());

    clickAtEnd(*w);
    keys(*w, {"+", "3"});
    answerInput("丙");
    save(*w, "另存为");
    EXPECT_EQ(std::vector<std::string>{" 保存成功！ "}, messages());
    EXPECT_EQ(utf8(u8"commission_formula|丙|<人员类别:维修员>*2+3"), gbkColumnByTools("select BH, MC, GSMX from tcgs where MC = '丙'"));
    EXPECT_EQ((std::vector<std::string>{"甲", "乙", "丙"}), listed(w->formulaList));
    // The selection and the box go back to the formula chosen before.
    EXPECT_EQ("乙", chosen(w->formulaList));
    EXPECT_EQ("<人员类别:维修员>*2", w->formulaBox.text());
}

// A typed formula is asked about before Esc, the close box drops it: 取消 keeps it, 否 drops it, 是
// stores it over the chosen scheme (the sqlite3 tool reads it).
TEST_F(CommissionSchemeTest, ATypedFormulaIsAskedAboutBeforeEscOrTheCloseBoxDropsIt)
{
    formula("维修提成", "<人员类别:维修员>*0.1");
    testsupport::EditorUnderClose editor;
    editor.open = [this]() -> std::unique_ptr<forms::Window> { return open(); };
    editor.escapeCloses = true;
    editor.type = [](forms::Window& window) {
        auto& w = static_cast<CommissionSchemeForm&>(window);
        clickAtEnd(w);
        testsupport::typeKeys(w.formulaBox.widget(), "+2");
    };
    editor.stored = [this] { return sqliteTool("select GSMX from tcgs"); };
    editor.storedAfterSave = "<人员类别:维修员>*0.1+2";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

TEST_F(CommissionSchemeTest, ASaveNeedsAFormulaAndAStaffKind)
{
    auto w = open();
    w->formulaBox.setText(" 　 ");
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{"还没有设置公式信息！"}, messages());
    EXPECT_TRUE(inputBoxesShown().empty());

    w->formulaBox.setText("<保内>*2");
    answer("否");
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{"还没有设置人员类别，是否继续？"}, messages());
    answer("是");
    save(*w, "保存");
    EXPECT_EQ((std::vector<std::string>{"还没有设置人员类别，是否继续？", "还没有选择人员类别，请选择 人员类别"}), messages());
    EXPECT_TRUE(inputBoxesShown().empty());
    EXPECT_EQ("<保内>*2", w->formulaBox.text());

    w->formulaBox.setText("<人员类别:维修员>*1<保内>");
    save(*w, "保存");
    EXPECT_EQ(std::vector<std::string>{std::string(kFormulaMissingOperatorText)}, messages());
    EXPECT_EQ("0", sqliteTool("select count(*) from tcgs"));
}

TEST_F(CommissionSchemeTest, DeleteIsRefusedWhileAMemberHasTheFormulaAndDoneWhenConfirmed)
{
    auto w = open();
    save(*w, "删除");
    EXPECT_EQ(std::vector<std::string>{"请先选择提成公式名称！"}, messages());
    w->close();

    const std::string used = formula("甲", "<人员类别:维修员>*1");
    formula("乙", "<人员类别:维修员>*2");
    formula("丙", "<人员类别:维修员>*3");
    member("5", "YG5", "李四", "XS = '真', TCID = '" + used + "'");
    w = open();
    save(*w, "删除");
    EXPECT_EQ(std::vector<std::string>{std::string(kFormulaInUseText)}, messages());
    EXPECT_EQ("3", sqliteTool("select count(*) from tcgs"));

    // No: only the refresh.
    testsupport::click(w->formulaList.widget());
    chooseDropped(w->formulaList, 2);
    keys(*w, {"+", "1"});
    answer("否");
    save(*w, "删除");
    EXPECT_EQ(std::vector<std::string>{"确认删除 丙 吗？"}, messages());
    EXPECT_EQ("3", sqliteTool("select count(*) from tcgs"));
    EXPECT_EQ("<人员类别:维修员>*3", w->formulaBox.text());

    // The last entry deleted: the new last one is chosen and shown.
    answer("是");
    save(*w, "删除");
    EXPECT_EQ((std::vector<std::string>{"确认删除 丙 吗？", "删除成功！"}), messages());
    EXPECT_EQ(utf8(u8"甲|乙"), gbkColumnByTools("select group_concat(MC, '|') from tcgs"));
    EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), listed(w->formulaList));
    EXPECT_EQ("乙", chosen(w->formulaList));
    EXPECT_EQ("<人员类别:维修员>*2", w->formulaBox.text());

    // Taken by a member at another workstation while the question was open: refused with the delete.
    std::vector<std::string> asked;
    platform::setMessageBoxHandler([&](const std::string& text, int, const std::string&) {
        asked.push_back(text);
        if (text.rfind("确认删除", 0) != 0) return kMessageOk;
        writeElsewhere("update ygsj set TCID = (select ID from tcgs where MC = '乙') where ID = 1");
        return kMessageYes;
    });
    clickTool(w->toolbar, "删除");
    platform::setMessageBoxHandler({});
    EXPECT_EQ((std::vector<std::string>{"确认删除 乙 吗？", std::string(kFormulaInUseText)}), asked);
    EXPECT_EQ("2", sqliteTool("select count(*) from tcgs"));
    EXPECT_EQ("乙", chosen(w->formulaList));
}

// Another workstation rewrites or renames the formula shown since it was read: its delete is refused
// as changed, naming it as shown, the formula stays as stored, and the window shows it so.
TEST_F(CommissionSchemeTest, DeleteOfAFormulaChangedElsewhereIsRefusedAndShowsItAsStored)
{
    formula("甲", "<人员类别:维修员>*1");
    const std::string id = formula("乙", "<人员类别:维修员>*2");
    for (const auto& [elsewhere, shown] : {std::pair<std::string, const char*>{"update tcgs set GSMX = '<人员类别:维修员>*9' where ID = " + id, "乙"},
                                           std::pair<std::string, const char*>{"update tcgs set MC = '乙二' where ID = " + id, "乙二"}}) {
        SCOPED_TRACE(elsewhere);
        auto w = open();
        testsupport::click(w->formulaList.widget());
        chooseDropped(w->formulaList, 1);
        const std::string asListed = chosen(w->formulaList);
        writeElsewhere(elsewhere);
        const std::string stored = sqliteTool("select MC, GSMX from tcgs where ID = " + id);
        platform::clearShownMessages();
        answer("是");
        save(*w, "删除");
        EXPECT_EQ((std::vector<std::string>{"确认删除 " + asListed + " 吗？", "提成公式【" + asListed + "】已被其他工作站修改，本次没有写入任何数据。"}),
                  messages());
        EXPECT_EQ(stored, sqliteTool("select MC, GSMX from tcgs where ID = " + id));
        EXPECT_EQ(shown, chosen(w->formulaList));
        EXPECT_EQ(sqliteTool("select GSMX from tcgs where ID = " + id), w->formulaBox.text());
        w->close();
    }
}

TEST_F(CommissionSchemeTest, TheHelpTipsLinksPutTheirExamplesIntoTheBox)
{
    auto w = open();
    w->formulaBox.setText("<人员类别:维修员>*1");
    press(w->helpButton);
    ASSERT_TRUE(w->helpTip.shown());
    EXPECT_EQ("帮助说明", w->helpButton.tip());
    const std::string second = "&lt;保内&gt;*&lt;安装&gt;*&lt;人员类别:维修员&gt;*&lt;协作人员:1&gt;*&lt;收费金额&gt;*0.3";
    ASSERT_TRUE(testsupport::saveWithPopup(w->widget(), w->helpTip.popup(), renderingPath("commission_scheme_help")));
    ASSERT_TRUE(testsupport::clickLink(w->helpTip.view(), second));
    forms::pumpEvents();
    EXPECT_EQ("<保内>*<安装>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.3", w->formulaBox.text());
    platform::clearShownMessages();
    press(w->checkButton);
    EXPECT_EQ(std::vector<std::string>{"您的公式检测正常：0.3"}, messages());
}

}  // namespace
