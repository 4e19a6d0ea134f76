// The field picker: by field key and type a field gets the calendar, a fixed list, a drop-down of
// up to 200 names filtered by the typed text, the region tree, or the picker window, whose pick is
// written back as name and ID. Clicks and keys go to the panel's canvas and editor.
#include "picker.h"

#include "common/fieldpanel/calendarform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/fieldpanel/panelfixture.h"
#include "common/picker/fieldpicker.h"
#include "platform/forms/drawpanel.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <optional>
#include "support/testsupport.h"


namespace {

// The t of a field picks its behaviour: in these tests 5 opens the picker window, 0 and 1 drop
// down a list, 3 asks for the region, 6 shows the calendar, and MC, without a t, is plain text.
// The x and g of TOKFID narrow its warehouses.
const char* const kLayout =
    "{H:{MC:{c:'名称',w:150},DWID:{c:'客户',w:150,t:5},JSDWID:{c:'结算单位',w:150,t:5},BX:{c:'保修',w:100,t:0},"
    "TOKFID:{c:'调入仓库',w:100,t:1,x:'1',g:'0'},JSFS:{c:'支付方式',w:100,t:1},KHLX:{c:'客户类型',w:100,t:1},"
    "RQ:{c:'日期',w:150,t:6},PJFL:{c:'配件分类',w:100,t:2},DQPP:{c:'品牌',w:100,t:5},LXDZ:{c:'地址',w:200,t:3},"
    "YGID:{c:'业务员',w:100,t:5},WXCS:{c:'维修措施',w:100,t:2},ZZZ:{c:'其它',w:100,t:1}}}";

// Wires a panel the way the tests need it: a click on a picker button calls openFieldPicker with
// key 0 and no text, Enter in the editor calls it with key 13 and the typed text. The tests then
// look at the field's options, the pop-up, the modal windows shown and the value written back.
class FieldPicker : public PickerTest {
protected:
    paneltest::PanelWindow window;
    FieldPanel panel;
    // SQL added behind the condition of a field's source, so it has to start with " and".
    std::string extra;
    // Set: the panel is a document's header of this store, and its staff fields take its filter.
    std::optional<std::string> documentStore;
    // Asked anew at each opening, so a test may change extra or documentStore after SetUp. An
    // empty store still counts as set: it is a new document, which is not the same as no document.
    std::string extraFilter() const { return documentStore ? documentStaffFilter(panel, *documentStore) : extra; }

    void SetUp() override
    {
        PickerTest::SetUp();
        platform::clearShownMessages();
        // Each row differs in what should list it: 10 and 11 have KFBZ set, 12 has CJBZ only, and
        // 13 matches by name and KFBZ but is kept out by its XS.
        run("insert into khsj (ID, BH, MC, XS, KFBZ, CJBZ, LBBM) values (10, 'K10', '张三家电', '假', '真', '假', ''),"
            "(11, 'K11', '张小四', '假', '真', '假', ''), (12, 'K12', '海尔厂', '假', '假', '真', ''),"
            "(13, 'K13', '张停用', '真', '真', '假', '')");
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, '00003', '李工库', '假', '1', '0'),"
            "(4, '00004', '李工旧件', '假', '1', '1'), (5, '00005', '停用库', '真', '1', '0')");
        // Both categories are emptied first, so that the drop-down tests can name their complete
        // lists.
        run("delete from jcxx where LBBM in ('3040', '2010')");
        run("insert into jcxx (ID, BH, MC, LBBM) values (901, 'J1', '现金', '3040'), (902, 'J2', '转账', '3040'),"
            "(903, 'J3', '零售', '2010'), (904, 'J4', '区域', '2040')");
        run("insert into dqpp (ID, BH, MC) values (7, 'P7', '海信')");
        run("insert into ygsj (ID, BH, MC, XS, YWY) values (2, '002', '李工', '假', '真')");
        // Fixed measures, 6 pixels a byte and 12 high, keep the layout independent of the
        // installed fonts: a text of four bytes is 24 wide.
        panel.setTextMeasure({[](const std::string& s) { return 6 * static_cast<int>(s.size()); },
                              [](const std::string&) { return 12; }});
        window.load();
        QApplication::setActiveWindow(window.widget());
        panel.attach(window.canvas, window.editor, kLayout);
        panel.addMessageHook(0x201, [this] {
            openFieldPicker(panel, "", 0, window.editor, extraFilter());
            return 0;
        });
        window.editor.on(forms::ev::KeyDown, [this](const forms::Event& e) {
            // Returning 1 lets other keys through to the editor, without which typeAndEnter could
            // not type; 0 ends the handling of Enter here.
            if (e.a != 13) return 1;
            openFieldPicker(panel, window.editor.text(), 13, window.editor, extraFilter());
            return 0;
        });
        panel.arrange(10, 10, 26, 2);
    }
    void TearDown() override
    {
        // On an open drop-down this call closes it, which has to happen while the window is still
        // there.
        if (panel.isCalendarOpen()) panel.openCalendar(1);
        forms::pumpEvents();
        window.close();
        // A step that no modal window used up would otherwise run on the first one of a later
        // test.
        platform::scriptedModalSteps().clear();
        PickerTest::TearDown();
    }

    paneltest::FieldBoxNumbers box(int i) const { return paneltest::fieldBox(panel, i); }
    int field(const std::string& key) const { return panel.findField(key); }
    // A click on the field's picker button, beside its box: the panel runs its picker hook.
    void clickButton(const std::string& key)
    {
        const auto b = box(field(key));
        QTest::mouseClick(window.canvas.widget(), Qt::LeftButton, {}, QPoint(b.left + b.width + 10, b.top + 5));
        forms::pumpEvents();
    }
    // Opens the field for typing, types the text and presses Enter.
    void typeAndEnter(const std::string& key, const std::string& text)
    {
        const auto b = box(field(key));
        QTest::mouseClick(window.canvas.widget(), Qt::LeftButton, {}, QPoint(b.left + 5, b.top + 5));
        forms::pumpEvents();
        // The characters go in as text with an unknown key, since a Chinese character has no key
        // code of its own. Only Return is sent as a real key, and it reaches the KeyDown handler
        // as 13.
        for (QChar c : forms::toQ(text))
            QTest::sendKeyEvent(QTest::Click, window.editor.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(window.editor.widget(), Qt::Key_Return);
        forms::pumpEvents();
    }
    // The field's options as text=id. The blank row that heads a filled list reads "=0".
    std::vector<std::string> optionTexts(const std::string& key) const
    {
        std::vector<std::string> out;
        for (const FieldOption& o : panel.fieldOptionList(field(key))) out.push_back(o.text + "=" + o.id);
        return out;
    }
    // What the pop-up really shows, as against the options kept in the panel; empty when no pop-up
    // exists.
    std::vector<std::string> shownList() const
    {
        std::vector<std::string> out;
        if (CalendarForm* f = currentCalendarForm())
            for (int k = 0; k < f->list.count(); ++k) out.push_back(f->list.itemCaption(k));
        return out;
    }
    // The next modal window is the picker: the step sees it loaded and searched.
    void whenPickerOpens(std::function<void(PickerForm&)> step)
    {
        // The step is copied into the queue because it runs later, but what it captured by
        // reference must still live when the window opens. The assertion leaves only this lambda:
        // for a wrong window the step is skipped and the test goes on.
        platform::scriptedModalSteps().push_back([step](forms::Window& w) {
            auto* picker = dynamic_cast<PickerForm*>(&w);
            ASSERT_NE(nullptr, picker);
            step(*picker);
        });
    }
};

}  // namespace

TEST(FillFieldOptions, GivesTheCodeOfTheKeyAndListsAllCategories)
{
    // Starts with a text of its own, so that the unknown key below can be seen to clear it. Keys
    // are case-sensitive: QY is known, qy is not.
    std::string caption = "old";
    EXPECT_EQ("2040", fillFieldOptions("QY", caption));
    EXPECT_EQ("区域信息", caption);
    EXPECT_EQ("3080", fillFieldOptions("SFH", caption));
    EXPECT_EQ("货运方式", caption);
    EXPECT_EQ("", fillFieldOptions("qy", caption));
    EXPECT_EQ("", caption);
    EXPECT_EQ(22u, dictionaryCategories.size());

    forms::ensureApplication();
    forms::Window w("DictionaryForm", 300, 400);
    auto& list = w.add<forms::ListView>("列表框1", 0, 0, 200, 300);
    // The key only matters for the code and the caption; the list gets all categories even for an
    // unknown one.
    fillFieldOptions("nosuch", caption, &list);
    ASSERT_EQ(22, list.count());
    EXPECT_EQ("客户类型", list.itemCaption(0));
    EXPECT_EQ(2010, list.itemValue(0));
    EXPECT_EQ("投述类别", list.itemCaption(19));
    EXPECT_EQ(3080, list.itemValue(21));
    // Rows are added to what the list already holds, 22 + 22, so a caller that wants a fresh list
    // has to clear it first.
    fillFieldOptions("QY", caption, &list);
    EXPECT_EQ(44, list.count());
}

TEST(FieldSource, TablesAndConditionsByKey)
{
    struct Case {
        std::string key, x, g, l, table, condition;
    };
    // The "+X" passed as extra filter shows where it ends up. Sources without it in their
    // condition, such as dqpp, pjsj and jcxx, ignore the filter. The x of a warehouse field
    // becomes an SQL text with its quote doubled, O' giving 'O''', and g asks for SX2 instead. An
    // l of 0 turns DWID from KFBZ to CJBZ, which JSDWID uses without it.
    const std::vector<Case> cases{
        {"YGID", "", "", "", "ygsj", " where XS <>'真' and YWY ='真' +X"},
        {"WXYXM", "", "", "", "ygsj", " where XS <>'真' and QXZID ='真' +X"},
        {"PPID", "", "", "", "dqpp", ""},
        {"XHID", "", "", "", "dqxh", ""},
        {"GZYY", "", "", "", "wxxm", " WHERE LBBM ='1015'+X"},
        {"CQYY", "", "", "", "wxxm", " WHERE LBBM ='1035'+X"},
        {"KFID", "", "1", "", "kfsj", " where XS <>'真' and SX2 ='1' +X"},
        {"KFID", "O'", "", "", "kfsj", " where XS <>'真' and SX1 ='O''' +X"},
        {"KHXM", "", "", "", "khsj", " where XS <>'真' and KFBZ = '真'+X"},
        {"DWID", "", "", "0", "khsj", " where XS <>'真' and CJBZ = '真'+X"},
        {"JSDWID", "", "", "", "khsj", " where XS <>'真' and CJBZ = '真'+X"},
        {"HHZT", "", "", "", "ztk", " where MC <>''+X"},
        {"ZHID", "", "", "", "kjkm", " where XS <> '真' and (BH like '1001%' or BH like '1002%')+X"},
        {"MDID", "", "", "", "mdxx", " where MC <>''+X"},
        {"TCID", "", "", "", "tcgs", " where MC <>''+X"},
        {"FWID", "", "", "", "fwxm", " where MC <>''+X"},
        {"PJID", "", "", "", "pjsj", ""},
        {"KHLX", "", "", "", "jcxx", " where LBBM = '2010'"},
        {"JQWG", "", "", "", "jcxx", " where LBBM = '2075'"},
        {"ABC", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const FieldSource s = fieldSourceOf(c.key, c.x, c.g, c.l, "+X");
        EXPECT_EQ(c.table, s.table) << c.key;
        EXPECT_EQ(c.condition, s.condition) << c.key;
        EXPECT_TRUE(s.fixed.empty()) << c.key;
    }
    // These keys have their texts in the code and need no table.
    EXPECT_EQ((std::vector<std::string>{"非常满意", "满意", "不满意", "一般", "差"}), fieldSourceOf("YHYJ", "", "", "", "").fixed);
    EXPECT_EQ((std::vector<std::string>{"全职", "兼职"}), fieldSourceOf("LB", "", "", "", "").fixed);
    EXPECT_EQ((std::vector<std::string>{"厂家结算", "用户结算"}), fieldSourceOf("JSLX", "", "", "", "").fixed);
}

TEST_F(FieldPicker, APickerFieldOpensThePickerAndTakesThePickedNameAndId)
{
    extra = " and LBBM not like '%-6%' escape '\\'";
    std::string filterSeen, tagSeen;
    // The filter is read while the picker is open, because it is empty again once openFieldPicker
    // has returned.
    whenPickerOpens([&](PickerForm& picker) {
        filterSeen = pickerFilter;
        tagSeen = picker.tag;
        doubleClickRow(picker, rowOf(picker, "K11"));
    });
    clickButton("DWID");
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("PickerForm", platform::shownModals()[0].form);
    EXPECT_EQ("khsj", tagSeen);
    // The source's " where XS <>'真' and KFBZ = '真'" has its where turned into and, and the extra
    // condition follows unchanged.
    EXPECT_EQ(" and XS <>'真' and KFBZ = '真' and LBBM not like '%-6%' escape '\\'", filterSeen);
    const int i = field("DWID");
    EXPECT_EQ("张小四", window.editor.text());
    EXPECT_EQ("张小四", panel.getFieldText(i));
    EXPECT_EQ("11", panel.getFieldId(i));
    // The cursor ends up behind the name, at a position counted in bytes of the string, not in
    // characters.
    EXPECT_EQ(static_cast<int>(std::string("张小四").size()), window.editor.selStart());
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ("", pickerFilter);
}

TEST_F(FieldPicker, ThePickerListsOnlyWhatTheFieldsConditionAllows)
{
    std::vector<std::string> listed;
    // The step only reads the codes and picks nothing. Of the partners added in SetUp only K12 has
    // CJBZ set.
    whenPickerOpens([&](PickerForm& picker) { listed = column(picker, 1); });
    clickButton("JSDWID");
    EXPECT_EQ((std::vector<std::string>{"K12"}), listed);
    // Closed without a pick: the field keeps its value.
    EXPECT_EQ("", panel.getFieldId(field("JSDWID")));
}

TEST_F(FieldPicker, AStaffPickTakesTheFirstTickedEmployee)
{
    whenPickerOpens([&](PickerForm& picker) {
        // The code column. Staff are listed only with YWY set and XS not 真, which leaves 李工.
        EXPECT_EQ((std::vector<std::string>{"002"}), column(picker, 1));
        doubleClickRow(picker, 1);
    });
    clickButton("YGID");
    EXPECT_EQ("李工", panel.getFieldText(field("YGID")));
    EXPECT_EQ("2", panel.getFieldId(field("YGID")));
}

TEST_F(FieldPicker, EnterInAPickerFieldDropsDownTheMatchingNames)
{
    // 张停用 matches the text as well, but its XS keeps it out. The blank choice with ID 0 comes
    // first.
    typeAndEnter("DWID", "张");
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ((std::vector<std::string>{"=0", "张三家电=10", "张小四=11"}), optionTexts("DWID"));
    ASSERT_TRUE(panel.isCalendarOpen());
    EXPECT_EQ((std::vector<std::string>{"", "张三家电", "张小四"}), shownList());

    // Typed quotes stay text.
    panel.openCalendar(1);
    typeAndEnter("DWID", "张' or '1'='1");
    // No name contains the whole typed text, so just the blank row is left, and the count of
    // messages shows that the query ran without complaint.
    EXPECT_EQ((std::vector<std::string>{"=0"}), optionTexts("DWID"));
    EXPECT_EQ(0u, messageCount());
}

// The names dropped down are those the picker lists: a store's operator without 5225 (共享基础信息)
// gets his store's partners only, whatever the documents he may see.
TEST_F(FieldPicker, TheDroppedDownPartnersAreThoseOfTheOperatorsStore)
{
    run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '分店', '假')");
    // One of the two matching partners for each store, so the lists tell which store was applied.
    run("update khsj set MDID = '2' where ID = 10");
    run("update khsj set MDID = '1' where ID = 11");
    currentOperatorRow.set("ID", "5");
    struct Case {
        std::string store, rights;
        std::vector<std::string> options;
    };
    // The rights to a store's documents do not widen the list: store 2 sees 10 and store 1 sees
    // 11. Right 5225 lifts the limit, and so does an operator without a store, the last row.
    for (const Case& c : std::vector<Case>{{"2", "#90012=1#", {"=0", "张三家电=10"}},
                                           {"1", "#90011=1#", {"=0", "张小四=11"}},
                                           {"2", "#5225=1#", {"=0", "张三家电=10", "张小四=11"}},
                                           {"", "#90011=1#", {"=0", "张三家电=10", "张小四=11"}}}) {
        currentStoreId = c.store;
        currentOperatorRow.set("QX", c.rights);
        // Each round has to begin with the pop-up closed and the field empty, or the one before
        // would leak into its search.
        if (panel.isCalendarOpen()) panel.openCalendar(1);
        panel.setFieldText(field("DWID"), "");
        typeAndEnter("DWID", "张");
        EXPECT_EQ(c.options, optionTexts("DWID")) << c.store << " " << c.rights;
        // The picker lists the same partners.
        std::vector<std::string> listed;
        whenPickerOpens([&](PickerForm& picker) { listed = column(picker, 2); });
        clickButton("DWID");
        // Cuts the expected options down to what column 2 of the picker holds: the blank row goes,
        // and "张三家电=10" becomes "张三家电".
        std::vector<std::string> named;
        for (const std::string& option : c.options)
            if (option != "=0") named.push_back(option.substr(0, option.find('=')));
        EXPECT_EQ(named, listed) << c.store << " " << c.rights;
    }
    EXPECT_EQ(0u, messageCount());
}

// A document's 业务员 offers the staff of the document's store (the operator's for a new one) to an
// operator of a store without 5225, in the picker and the drop-down alike; its other fields keep
// their own rules.
TEST_F(FieldPicker, ADocumentsStaffFieldOffersTheStaffOfItsStore)
{
    run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '分店', '假')");
    // Two employees whose names both start with 李, one in each store, so only the store can tell
    // them apart.
    run("update ygsj set MDID = '1' where ID = 2");
    run("insert into ygsj (ID, BH, MC, XS, YWY, MDID) values (20, '020', '李分', '假', '真', '2')");
    currentOperatorRow.set("ID", "5");
    currentStoreId = "2";
    struct Case {
        const char* rights;
        const char* document;
        std::vector<std::string> codes;
    };
    // The document's store wins over the operator's: an operator of store 2 gets 002 on a document
    // of store 1. An empty store falls back to his own, giving 020, and right 5225 gives both.
    for (const Case& c : {Case{"#90012=1#5225=0#", "", {"020"}}, Case{"#90012=1#5225=0#", "1", {"002"}},
                          Case{"#90012=1#5225=0#", "2", {"020"}}, Case{"#5225=1#", "2", {"002", "020"}}}) {
        SCOPED_TRACE(std::string(c.rights) + " document of store " + c.document);
        currentOperatorRow.set("QX", c.rights);
        // Has to be set before the click, since the filter is made when the picker opens.
        documentStore = c.document;
        std::vector<std::string> listed;
        whenPickerOpens([&](PickerForm& picker) { listed = column(picker, 1); });
        clickButton("YGID");
        EXPECT_EQ(c.codes, listed);
        if (panel.isCalendarOpen()) panel.openCalendar(1);
        panel.setFieldText(field("YGID"), "");
        typeAndEnter("YGID", "李");
        // One more than the picker lists, for the blank row.
        EXPECT_EQ(c.codes.size() + 1, optionTexts("YGID").size());
        panel.openCalendar(1);
    }
    // Not a staff field: no store of staff on it.
    documentStore = "1";
    // With 5225 the partners are not limited by store, so a shorter list here could only come from
    // the staff filter being applied to the wrong field.
    currentOperatorRow.set("QX", "#5225=1#");
    panel.setFieldText(field("DWID"), "");
    typeAndEnter("DWID", "张");
    EXPECT_EQ((std::vector<std::string>{"=0", "张三家电=10", "张小四=11"}), optionTexts("DWID"));
    documentStore.reset();
    EXPECT_EQ(0u, messageCount());
}

TEST_F(FieldPicker, DropDownsOfWarehousesDictionaryAndFixedLists)
{
    struct Case {
        const char* key;
        std::vector<std::string> options;
    };
    // Of the warehouses added in SetUp, TOKFID's x of 1 and g of 0 leave 李工库: 李工旧件 has SX2 1, and
    // 停用库 has XS 真. Fixed lists such as BX are numbered from 1. ZZZ has no source, yet still drops
    // down with its blank row.
    const std::vector<Case> cases{
        {"TOKFID", {"=0", "李工库=3"}},
        {"JSFS", {"=0", "现金=901", "转账=902"}},
        {"KHLX", {"=0", "零售=903"}},
        {"BX", {"=0", "保内=1", "过保=2", "待查=3", "合约=4"}},
        {"ZZZ", {"=0"}},
    };
    for (const Case& c : cases) {
        clickButton(c.key);
        EXPECT_EQ(c.options, optionTexts(c.key)) << c.key;
        EXPECT_TRUE(panel.isCalendarOpen()) << c.key;
        // Each opening starts from a cleared list.
        panel.openCalendar(1);
        // Were the options not cleared first, the second opening would show each of them twice.
        clickButton(c.key);
        EXPECT_EQ(c.options, optionTexts(c.key)) << c.key;
        panel.openCalendar(1);
        forms::pumpEvents();
    }
    EXPECT_TRUE(platform::shownModals().empty());
}

TEST_F(FieldPicker, PickerTypedFieldsWithoutAPickerTableOpenNothingOrSayNoData)
{
    // A fixed list needs no picker window, and gets none.
    clickButton("PJFL");
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_FALSE(panel.isCalendarOpen());
    // The options are filled all the same, although neither a window nor a pop-up came up.
    EXPECT_EQ((std::vector<std::string>{"=0", "配件=1", "货品=2", "工具=3", "其它=4"}), optionTexts("PJFL"));

    // Brands are no mode of the picker window: it says so, and the field keeps its value.
    panel.setFieldText(field("DQPP"), "旧值");
    // A text and an ID to lose, so that keeping the value can be told from never having had one.
    panel.setFieldId(field("DQPP"), "5");
    clickButton("DQPP");
    // A message box counts as a shown modal too: this one is the message, not a picker, and the
    // repair item below makes it two.
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("无数据显示", lastMessage());
    EXPECT_EQ("旧值", panel.getFieldText(field("DQPP")));
    EXPECT_EQ("5", panel.getFieldId(field("DQPP")));

    // Repair items are no mode either.
    clickButton("WXCS");
    EXPECT_EQ(2u, platform::shownModals().size());
    EXPECT_EQ("无数据显示", lastMessage());
}

TEST(PickerCondition, OnlyTheFirstLowerCaseWhereBecomesAnd)
{
    // Only the lower-case word is looked for, so WHERE passes through as it is, and a second where
    // is left alone. An empty condition stays empty.
    EXPECT_EQ(" and XS <>'真' and KFBZ = '真'", pickerConditionOf(" where XS <>'真' and KFBZ = '真'"));
    EXPECT_EQ(" WHERE LBBM ='1020'", pickerConditionOf(" WHERE LBBM ='1020'"));
    EXPECT_EQ(" and a=1 where b", pickerConditionOf(" where a=1 where b"));
    EXPECT_EQ("", pickerConditionOf(""));
}

TEST_F(FieldPicker, DateFieldsToggleTheCalendarOnlyWithoutAKey)
{
    const int i = field("RQ");
    clickButton("RQ");
    EXPECT_TRUE(panel.isCalendarOpen());
    // The same button closes what it opened.
    clickButton("RQ");
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ((std::vector<std::string>{"=0"}), optionTexts("RQ"));

    // A key goes to overwrite typing, never to the calendar.
    window.editor.setText("2024-05-06");
    window.editor.setSelStart(0);
    // Called directly, because the editor's handler passes on nothing but Enter. The cursor at 0
    // puts the 9 on the first digit of the date.
    openFieldPicker(panel, "2024-05-06", '9', window.editor);
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ(i, panel.getCurrentField());
}

TEST_F(FieldPicker, APlainFieldCommitsTheEditor)
{
    // MC has no list to offer, so Enter simply stores the typed text.
    typeAndEnter("MC", "新名称");
    EXPECT_EQ("新名称", panel.getFieldText(field("MC")));
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_TRUE(platform::shownModals().empty());
}

TEST_F(FieldPicker, TheAddressOpensTheRegionTreeThroughTheRegistry)
{
    // A result left over from an earlier pick must not reach the field when no window opens. This
    // half has to run before the window is registered below.
    regionPickerResult = "旧的区域";
    clickButton("LXDZ");
    EXPECT_EQ(windowNotAvailableText, lastMessage());
    EXPECT_NE("旧的区域", window.editor.text());

    registerWindow("RegionTreeForm", [](const WindowRequest&) {
        auto w = std::make_unique<forms::Window>("RegionTreeForm", 300, 400, "区域");
        forms::Window* raw = w.get();
        // The window sets its result while it loads, after the opener has started, so the text in
        // the editor can only come from this opening.
        raw->on(forms::ev::Created, [](const forms::Event&) {
            regionPickerResult = "广东深圳南山";
            return 0;
        });
        return w;
    });
    clickButton("LXDZ");
    EXPECT_EQ("广东深圳南山", window.editor.text());
    ASSERT_FALSE(platform::shownModals().empty());
    // The last modal, since the message from the first click is still in the list.
    EXPECT_EQ("RegionTreeForm", platform::shownModals().back().form);
}

TEST_F(FieldPicker, RenderingOfADropDownBelowAField)
{
    typeAndEnter("DWID", "张");
    ASSERT_TRUE(panel.isCalendarOpen());
    CalendarForm& popUp = *currentCalendarForm();
    QPixmap shot = window.widget()->grab();
    QPainter p(&shot);
    // The pop-up is a window of its own and missing from the grab of the main one, so it is
    // painted in at its offset from that window.
    p.drawPixmap(popUp.left() - window.left(), popUp.top() - window.top(), popUp.widget()->grab());
    p.end();
    const std::string path = testsupport::binaryDir() + "/renderings/fieldpicker_dropdown.png";
    // Saving a pixmap does not create the folder, so it is made first.
    QDir().mkpath(QFileInfo(QString::fromUtf8(path.c_str())).absolutePath());
    EXPECT_TRUE(shot.save(QString::fromUtf8(path.c_str()), "PNG"));
}

TEST_F(FieldPicker, TheDropDownStopsAtTwoHundredNames)
{
    std::string values;
    // 250 matching names with IDs 100 to 349, 50 more than the list takes.
    for (int i = 100; i < 350; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", '张批量" + std::to_string(i) + "', '假', '真')";
    run("insert into khsj (ID, MC, XS, KFBZ) values " + values);
    typeAndEnter("DWID", "批量");
    const auto options = optionTexts("DWID");
    // 200 names and the blank row. They come in order of ID, so the last one kept is 100 + 199 =
    // 299.
    ASSERT_EQ(201u, options.size());
    EXPECT_EQ("=0", options.front());
    EXPECT_EQ("张批量100=100", options[1]);
    EXPECT_EQ("张批量299=299", options.back());
}
