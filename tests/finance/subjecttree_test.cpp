// The subject tree and the subject editor as an operator uses them, on copies of the new database.
#include "financefixture.h"

#include "finance/chartofaccounts.h"
#include "finance/subjectforms.h"
#include "support/closequestion.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"
#include "support/treeinput.h"

#include <QTreeWidget>

namespace subjecttree {

// Drives the subject tree and its editor through simulated clicks and typing, then compares what
// the forms show with what the kjkm table holds. Its helpers read the tree by index and caption,
// click on real item rectangles, and run a step inside the modal editor. Tests that skip the tree
// set subjectEditId and subjectEditParent before load(), since the editor takes its subject from
// those shared variables; subjectSaved and the recorded messages then tell how a save ended.
class SubjectTreeTest : public FinanceTest {
protected:
    // Depth 1 is the top level here, so an item hung under another is left out. Comparing this
    // list's size with tree.count() therefore shows whether the tree is flat.
    static std::vector<std::string> topLevel(const forms::TreeBox& tree)
    {
        std::vector<std::string> out;
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemDepth(i) == 1) out.push_back(tree.itemCaption(i));
        return out;
    }
    // Takes direct children alone: a grandchild nested under its own parent would not be listed.
    // The scan starts behind the item, so it relies on children having higher indexes than their
    // parent.
    static std::vector<std::string> childrenOf(const forms::TreeBox& tree, int item)
    {
        std::vector<std::string> out;
        for (int i = item + 1; i < tree.count(); ++i)
            if (tree.parentIndex(i) == item) out.push_back(tree.itemCaption(i));
        return out;
    }
    // Gives the first index with that caption, or -1 when none has it. Look the index up again
    // after a refill, because rows may have moved.
    static int itemNamed(const forms::TreeBox& tree, const std::string& caption)
    {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemCaption(i) == caption) return i;
        return -1;
    }
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // tree widget. A failed ASSERT leaves just this helper; the calling test runs on.
    static void chooseItem(forms::TreeBox& tree, int index)
    {
        QTreeWidgetItem* item = testsupport::treeItem(tree, index);
        ASSERT_NE(nullptr, item);
        auto* view = static_cast<QTreeWidget*>(tree.widget());
        testsupport::click(view->viewport(), view->visualItemRect(item).center());
        forms::pumpEvents();
    }
    static void doubleClickItem(forms::TreeBox& tree, int index)
    {
        QTreeWidgetItem* item = testsupport::treeItem(tree, index);
        ASSERT_NE(nullptr, item);
        auto* view = static_cast<QTreeWidget*>(tree.widget());
        testsupport::doubleClick(view->viewport(), view->visualItemRect(item).center());
        forms::pumpEvents();
    }
    // Splits the tool's output at newlines: "a\nb" gives a at 0, then b from 2, where no further
    // newline ends the loop. Empty output gives an empty list rather than one empty name. The
    // query has no order of its own, so the names come as the table yields them.
    std::vector<std::string> namesOf(const std::string& condition)
    {
        std::vector<std::string> out;
        std::string text = sqliteTool("select MC from kjkm " + condition);
        for (std::size_t at = 0; at <= text.size() && !text.empty();) {
            const std::size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return out;
    }
    // Opens the editor from the tree's button on the item and runs the step in it.
    static void inEditor(forms::Button& button, std::function<void(SubjectEditForm&)> step)
    {
        // The step is registered before the click because the click opens the modal editor. The
        // reference cast throws if some other window turns up, so a step cannot run against the
        // wrong form.
        whenModal([step](forms::Window& w) { step(dynamic_cast<SubjectEditForm&>(w)); });
        clickButton(button);
    }
};

TEST_F(SubjectTreeTest, ClassTabsListTheirSubjectsFlatAndRetiredOnlyOnRequest)
{
    // A grandchild of 1001 that is already retired (XS 真). The first comparison below does not
    // filter on XS, so it also proves that the unticked box lists retired subjects among the
    // others.
    run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values (300, '1001001001', '零钱', '300', '2', '借方', 3, '真')");
    SubjectTreeForm form;
    form.load();
    std::vector<std::string> tabs;
    for (int i = 0; i < form.classTabs.itemCount(); ++i) tabs.push_back(form.classTabs.itemCaption(i));
    EXPECT_EQ((std::vector<std::string>{"资产类", "负债类", "共同类", "权益类", "成本类", "损益类"}), tabs);
    // Children and grandchildren at the top level, in the table's order; the second item current.
    EXPECT_EQ(namesOf("where BH like '1%'"), topLevel(form.tree));
    // Equal counts mean that no item sits below the top level.
    EXPECT_EQ(form.tree.count(), static_cast<int>(topLevel(form.tree).size()));
    EXPECT_EQ(1, form.tree.selectedIndex());
    form.classTabs.clickItem(5);
    forms::pumpEvents();
    EXPECT_EQ(namesOf("where BH like '6%'"), topLevel(form.tree));
    // The box works at the next fill, and shows only retired subjects.
    clickButton(form.retiredOnly);
    // Ticking the box alone leaves the old list standing; the tab click that follows refills it.
    EXPECT_EQ(namesOf("where BH like '6%'"), topLevel(form.tree));
    form.classTabs.clickItem(0);
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"零钱"}, topLevel(form.tree));
    form.close();
}

TEST_F(SubjectTreeTest, DoubleClickHangsEveryDescendantUnderTheItemOnce)
{
    // The code 1001001001 lies two segments below 1001, and FXMBH 2 names its direct parent. It
    // gives the double click a descendant deeper than a child to find.
    run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values (300, '1001001001', '零钱', '300', '2', '借方', 3, '假')");
    SubjectTreeForm form;
    form.load();
    const int cash = itemNamed(form.tree, "库存现金");
    ASSERT_GE(cash, 0);
    doubleClickItem(form.tree, cash);
    // Both levels come out as direct children of the cash item: 零钱 is not nested under 现金.
    EXPECT_EQ((std::vector<std::string>{"现金", "零钱"}), childrenOf(form.tree, cash));
    const int count = form.tree.count();
    // The second double click must find the descendants already hung there; adding them again
    // would raise the count.
    doubleClickItem(form.tree, cash);
    EXPECT_EQ(count, form.tree.count());
    form.close();
}

TEST_F(SubjectTreeTest, NewChildOfCashIsProposedSavedInItsPlaceAndShown)
{
    // The step has to be registered before openWindow at the end, and it registers a second one
    // for the editor opened from inside the tree window.
    whenModal([this](forms::Window& w) {
        auto& tree = dynamic_cast<SubjectTreeForm&>(w);
        chooseItem(tree.tree, itemNamed(tree.tree, "库存现金"));
        inEditor(tree.addButton, [](SubjectEditForm& e) {
            EXPECT_EQ("1001", e.codeBox.text());
            EXPECT_EQ("002", e.segmentBox.text());
            EXPECT_TRUE(e.segmentBox.visible());
            EXPECT_FALSE(e.sharedBox.visible());
            typeInto(e.nameBox, "备用金");
            typeInto(e.remarkBox, "O'Neil's 备注");
            clickButton(e.saveButton);
        });
        // The streamed front() is evaluated only when the check fails, and then there is at least
        // one message, so an empty list is not touched.
        EXPECT_FALSE(messages().size() > 0) << messages().front();
        EXPECT_EQ(1, subjectSaved);
        const int cash = itemNamed(tree.tree, "库存现金");
        EXPECT_EQ(cash, tree.tree.selectedIndex());
        EXPECT_NE(-1, itemNamed(tree.tree, "备用金"));
    });
    openWindow("SubjectTreeForm");
    // The first subject an operator adds gets 284; the quote is stored as typed.
    EXPECT_EQ("284|1001002|备用金|1|借方|2|284|假|O'Neil's 备注",
              sqliteTool("select ID, BH, MC, FXMBH, FX, PX, XMBH, XS, BZ from kjkm where MC = '备用金'"));
}

TEST_F(SubjectTreeTest, SaveAndNewTwiceGivesConsecutiveCodesAndOneRefreshAfterwards)
{
    SubjectTreeForm form;
    form.load();
    chooseItem(form.tree, itemNamed(form.tree, "库存现金"));
    const int before = form.tree.count();
    inEditor(form.addButton, [&](SubjectEditForm& e) {
        // Under 1001 the first free segment is 002, so 甲 takes 002 and 乙 takes 003, and the still
        // open editor then proposes 004 for 丙.
        for (const char* name : {"甲", "乙"}) {
            typeInto(e.nameBox, name);
            clickButton(e.saveNewButton);
            EXPECT_TRUE(e.loaded());
            EXPECT_EQ("", e.nameBox.text());
        }
        EXPECT_EQ("004", e.segmentBox.text());
        // The opener is not refreshed while the editor is open.
        EXPECT_EQ(before, form.tree.count());
        typeInto(e.nameBox, "丙");
        clickButton(e.saveButton);
    });
    EXPECT_TRUE(messages().empty());
    // IDs above 283 are the rows added by this test, so the filter leaves the delivered subjects
    // out.
    EXPECT_EQ("1001002|甲|1\n1001003|乙|1\n1001004|丙|1",
              sqliteTool("select BH, MC, FXMBH from kjkm where ID > 283 order by ID"));
    EXPECT_EQ(before + 3, form.tree.count());
    form.close();
}

TEST_F(SubjectTreeTest, EditingARootWritesZeroAsItsParentAndOnlyTheEditorsColumns)
{
    // The blank parent lets the save show that a root gets 0. The tag <XYZ has no closing bracket:
    // it does not bring up the shared box, and it must come through the save unchanged.
    run("update kjkm set FXMBH = '', QC = '<XYZ' where ID = 1");
    SubjectTreeForm form;
    form.load();
    chooseItem(form.tree, itemNamed(form.tree, "库存现金"));
    inEditor(form.editButton, [this](SubjectEditForm& e) {
        EXPECT_EQ("1001", e.codeBox.text());
        EXPECT_FALSE(e.segmentBox.visible());
        EXPECT_FALSE(e.dashLabel.visible());
        EXPECT_FALSE(e.sharedBox.visible());
        EXPECT_EQ("库存现金", e.nameBox.text());
        // A posting elsewhere changes the balance while the editor is open: it stays.
        writeElsewhere("update kjkm set YE = 77.5 where ID = 1");
        typeInto(e.nameBox, "现金总账");
        clickButton(e.saveButton);
    });
    EXPECT_EQ("1001|现金总账|0|<XYZ|77.5|1|1", sqliteTool("select BH, MC, FXMBH, QC, YE, XT, XMBH from kjkm where ID = 1"));
    form.close();
}

TEST_F(SubjectTreeTest, SharedBrandBoxShowsTheTagAndTickingItStoresIt)
{
    struct Case {
        std::string tag;
        bool shown;
        bool ticked;
    };
    // The exact tag shows the box ticked, another bracketed tag such as <12> shows it unticked,
    // and an empty one hides it. The first and last are saved untouched and must keep their value;
    // <12> is ticked and so replaced by the shared tag.
    for (const Case& c : {Case{"<共用品牌会计科目>", true, true}, Case{"<12>", true, false}, Case{"", false, false}}) {
        run("update kjkm set QC = '" + c.tag + "' where ID = 221");
        // Both variables name the subject itself when an existing one is edited; a new child is
        // asked for by a negative parent instead.
        subjectEditId = "221";
        subjectEditParent = "221";
        SubjectEditForm e;
        e.load();
        EXPECT_EQ(c.shown, e.sharedBox.visible()) << c.tag;
        EXPECT_EQ(c.ticked, e.sharedBox.checked()) << c.tag;
        if (c.tag == "<12>") clickButton(e.sharedBox);
        clickButton(e.saveButton);
        EXPECT_FALSE(e.loaded());
        EXPECT_EQ(c.tag == "<12>" ? std::string("<共用品牌会计科目>") : c.tag, sqliteTool("select QC from kjkm where ID = 221"));
    }
}

TEST_F(SubjectTreeTest, AProposalAfterAGapCollidesAndATypedSegmentSaves)
{
    // Leaves 002 free. With 001 and 003 present the proposal is 003, one more than the number of
    // children, and not 004, one more than the highest code.
    run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values (300, '1001003', '旧户', '300', '1', '借方', 2, '假')");
    // The minus sign asks for a new subject under ID 1, which is why the saved row carries FXMBH
    // 1.
    subjectEditParent = "-1";
    SubjectEditForm e;
    e.load();
    EXPECT_EQ("003", e.segmentBox.text());
    typeInto(e.nameBox, "新户");
    clickButton(e.saveButton);
    EXPECT_EQ(std::vector<std::string>{"编号重复了，请修改！"}, messages());
    EXPECT_TRUE(e.loaded());
    EXPECT_EQ("新户", e.nameBox.text());
    typeInto(e.segmentBox, "02");
    clickButton(e.saveButton);
    EXPECT_EQ("科目代码要为3位数！", messages().back());
    EXPECT_TRUE(e.loaded());
    typeInto(e.segmentBox, "002");
    clickButton(e.saveButton);
    EXPECT_FALSE(e.loaded());
    EXPECT_EQ("1001002|1", sqliteTool("select BH, FXMBH from kjkm where MC = '新户'"));
    EXPECT_EQ(1, subjectSaved);
}

// A subject typed and not saved is asked about before 取消 or the close box drop it; 是 saves it
// as 保存 does. A subject saved by 保存新增 and a fresh one after it are nothing to ask about.
TEST_F(SubjectTreeTest, ATypedSubjectIsAskedAboutBeforeTheEditorCloses)
{
    testsupport::EditorUnderClose editor;
    editor.open = [] {
        subjectEditId.clear();
        subjectEditParent = "-1";
        return testsupport::loadedEditor<SubjectEditForm>();
    };
    editor.type = [](forms::Window& w) { typeInto(dynamic_cast<SubjectEditForm&>(w).nameBox, "备用金"); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<SubjectEditForm&>(w).cancelButton.widget(); };
    // group_concat over no rows yields null, so ifnull turns "nothing stored" into a dash that can
    // be compared.
    editor.stored = [this] { return sqliteTool("select ifnull(group_concat(BH || '|' || MC), '-') from kjkm where ID > 283"); };
    editor.storedAfterSave = "1001002|备用金";
    // The run ends with 备用金 stored as 1001002, which the steps below build on: the next subject
    // gets 1001003.
    testsupport::expectAskedBeforeTypingGoes(editor);

    const auto w = editor.open();
    auto& e = dynamic_cast<SubjectEditForm&>(*w);
    typeInto(e.nameBox, "零用金");
    clickButton(e.saveNewButton);
    // Clears what the shared check left behind, so the empty list below speaks for this cancel
    // alone.
    platform::clearShownMessages();
    clickButton(e.cancelButton);
    EXPECT_FALSE(e.loaded());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("1001002|备用金,1001003|零用金", editor.stored());

    // The retired box ticked is a change like a typed name.
    const auto edited = [] {
        subjectEditId = "1";
        subjectEditParent = "1";
        auto e = std::make_unique<SubjectEditForm>();
        e->load();
        return e;
    }();
    clickButton(edited->retiredBox);
    // The answer is queued before the click that raises the question. 取消 there means staying in
    // the editor, so it must still be loaded.
    answer("取消");
    clickButton(edited->cancelButton);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(kUnsavedContentQuestion, messages().back());
    EXPECT_TRUE(edited->loaded());
    edited->close();
}

TEST_F(SubjectTreeTest, NoParentOrAFullParentEndsTheEditorWithNothingWritten)
{
    // A class without subjects: no current item.
    SubjectTreeForm form;
    form.load();
    form.classTabs.clickItem(2);
    forms::pumpEvents();
    ASSERT_EQ(0, form.tree.count());
    clickButton(form.addButton);
    EXPECT_EQ(std::vector<std::string>{"无编号读出，失败！"}, messages());
    EXPECT_EQ(0, subjectSaved);
    form.close();

    std::string rows;
    // Adds 996 rows, 6402003 to 6402998, to the two children already there. With 998 children the
    // parent counts as full, and the editor closes itself on load.
    for (int n = 3; n <= 998; ++n) {
        char code[16];
        std::snprintf(code, sizeof code, "6402%03d", n);
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(1000 + n) + ",'" + code + "','费" +
                std::to_string(n) + "','','230','借方',2,'假')";
    }
    run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values " + rows);
    subjectEditParent = "-230";
    SubjectEditForm e;
    e.load();
    EXPECT_EQ("编号超过数量，请用子目录设置！", messages().back());
    EXPECT_FALSE(e.loaded());
    // Each underscore matches exactly one character, so this counts codes with one three-digit
    // segment after 6402. An unchanged 998 shows that nothing was written.
    EXPECT_EQ("998", sqliteTool("select count(*) from kjkm where BH like '6402___'"));
}

TEST_F(SubjectTreeTest, ASubjectDeletedElsewhereIsNeitherWrittenBackNorEdited)
{
    subjectEditId = "221";
    subjectEditParent = "221";
    SubjectEditForm e;
    e.load();
    // The row goes while the editor still holds it. The save has to notice this, report it and
    // stay open with the typed name, without creating the subject anew.
    writeElsewhere("delete from kjkm where ID = 221");
    typeInto(e.nameBox, "改名");
    clickButton(e.saveButton);
    EXPECT_EQ(std::vector<std::string>{std::string(finance::kSubjectGoneText)}, messages());
    EXPECT_TRUE(e.loaded());
    EXPECT_EQ(0, subjectSaved);
    EXPECT_EQ("0", sqliteTool("select count(*) from kjkm where MC = '改名'"));
    e.close();
    SubjectEditForm again;
    // subjectEditId still names the deleted row, so this load fails, adds the second message and
    // leaves the editor closed.
    again.load();
    EXPECT_FALSE(again.loaded());
    EXPECT_EQ(2u, messages().size());
}

TEST_F(SubjectTreeTest, OpenersOfOtherWindowsGetTheirProposal)
{
    // The picker's add entry (6051) and the appliance catalogue (-219) open the editor by name.
    for (const auto& [parent, code] : {std::pair{"-220", "6051|002"}, std::pair{"-219", "6001003|001"}}) {
        subjectEditParent = parent;
        subjectEditId.clear();
        whenModal([code = std::string(code)](forms::Window& w) {
            auto& e = dynamic_cast<SubjectEditForm&>(w);
            EXPECT_EQ(code, e.codeBox.text() + "|" + e.segmentBox.text());
            clickButton(e.cancelButton);
        });
        openWindow("SubjectEditForm");
        EXPECT_EQ(0, subjectSaved);
    }
}

TEST_F(SubjectTreeTest, RenderingShowsTheTreeWithTheEditorOpen)
{
    SubjectTreeForm form;
    form.load();
    chooseItem(form.tree, itemNamed(form.tree, "库存现金"));
    inEditor(form.addButton, [&](SubjectEditForm& e) {
        typeInto(e.nameBox, "备用金");
        // Moves the editor over the tree window, so that the combined picture shows both.
        e.setOuterRect(form.left() + 5, form.top() + 150, e.outerWidth(), e.outerHeight());
        forms::pumpEvents();
        ASSERT_TRUE(testsupport::saveWithPopup(form.widget(), e.widget(), renderingPath("subject_tree_editor")));
        const QImage shown = testsupport::readRendering(renderingPath("subject_tree_editor"));
        ASSERT_FALSE(shown.isNull());
        EXPECT_GT(shown.width(), 400);
        // The editor's buttons stand whole inside it.
        EXPECT_LE(e.saveButton.top() + e.saveButton.height(), e.clientHeight());
        // Counts dark pixels within the tree's area, so a tree painted blank fails even if the
        // picture has the right size.
        EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(form.widget(), form.tree.widget())), 200);
        clickButton(e.cancelButton);
    });
    form.close();
}

}  // namespace subjecttree
