// The editing cycle driven by mouse and key events on the canvas and the editor: a field opens on
// mouse-up, commits on mouse-down and on leave, Enter advances; the date, password, id-bound and
// read-only rules.
#include "common/fieldpanel/panelfixture.h"
#include "platform/dialogs.h"
#include "platform/forms/keys.h"

using paneltest::PanelTest;

namespace fieldpanel_editing_test {

namespace {

enum { MC = 1, LB, PP, KH, MM, RQ, SJ, YGID, DJH };

class PanelEditing : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        attach("{H:{MC:{c:'名称',w:200},LB:{c:'类别',w:150,t:0},PP:{c:'品牌',w:150,t:1},KH:{c:'客户',w:150,t:2},"
               "MM:{c:'密码',w:150,t:'-1'},RQ:{c:'日期',w:150,t:6},SJ:{c:'时间',w:170,t:7},"
               "YGID:{c:'员工',w:150,t:3},DJH:{c:'单号',w:150,p:1,t:1}}}");
        addHooks();
        panel.arrange(10, 10, 26, 0);
    }
    // Replaces the editor's content as typing over a selection does.
    void retype(const std::string& text)
    {
        window.editor.setSelection(0, static_cast<int>(window.editor.text().size()));
        if (text.empty())
            QTest::keyClick(window.editor.widget(), Qt::Key_Backspace);
        else
            type(text);
    }
    void clickButton(int i)
    {
        const auto b = box(i);
        click(b.left + b.width + 10, b.top + 5);
    }
    int activeCount() const
    {
        int n = 0;
        for (const PanelField& f : panel.fields()) n += f.active;
        return n;
    }
};

}  // namespace

TEST_F(PanelEditing, MouseUpOpensTheFieldAndMouseDownElsewhereCommitsIt)
{
    clickField(MC);
    EXPECT_EQ(MC, panel.getCurrentField());
    EXPECT_TRUE(window.editor.visible());
    EXPECT_TRUE(window.editor.enabled());
    const auto b = box(MC);
    EXPECT_EQ(b.left + 1, window.editor.left());
    EXPECT_EQ(b.top + 1, window.editor.top());
    EXPECT_EQ(b.width - 2, window.editor.width());
    EXPECT_EQ(b.height - 2, window.editor.height());
    EXPECT_EQ(window.canvas.widget(), window.editor.widget()->parentWidget());

    type("海尔空调");
    EXPECT_EQ("", panel.getFieldText(MC));  // pending in the editor
    clickField(PP);
    EXPECT_EQ("海尔空调", panel.getFieldText(MC));
    EXPECT_EQ("海尔空调", shownValue(MC));
    EXPECT_EQ(0, panel.fields()[MC - 1].active);
    EXPECT_EQ(PP, panel.getCurrentField());
    EXPECT_EQ(1, activeCount());
}

TEST_F(PanelEditing, LeavingTheCanvasCommitsAndKeepsTheFieldOpen)
{
    clickField(PP);
    type("Midea");
    leaveCanvas();
    EXPECT_EQ("Midea", panel.getFieldText(PP));
    EXPECT_EQ(PP, panel.getCurrentField());
    type("2");
    panel.endFieldEdit(0, 0);  // as a window does before it saves
    EXPECT_EQ("Midea2", panel.getFieldText(PP));
}

TEST_F(PanelEditing, ClickOutsideEveryFieldLeavesNoneOpen)
{
    clickField(MC);
    type("甲");
    click(790, 95);
    EXPECT_EQ("甲", panel.getFieldText(MC));
    EXPECT_EQ(-1, panel.getCurrentField());
    EXPECT_LT(window.editor.left() + window.editor.width(), 1);
    // Nothing is active: a further commit changes nothing.
    leaveCanvas();
    EXPECT_EQ("甲", panel.getFieldText(MC));
}

TEST_F(PanelEditing, PickerHookRunsByTypeAndPlace)
{
    clickField(LB);  // type 0: anywhere
    EXPECT_EQ(1, pickerCalls);
    EXPECT_FALSE(window.editor.enabled());
    clickField(PP);  // type 1: typeable, not in its box
    EXPECT_EQ(1, pickerCalls);
    EXPECT_TRUE(window.editor.enabled());
    clickButton(PP);
    EXPECT_EQ(2, pickerCalls);
    EXPECT_EQ(PP, panel.getCurrentField());
    clickField(KH);  // type 2: disabled, picker only on its button
    EXPECT_FALSE(window.editor.enabled());
    EXPECT_EQ(2, pickerCalls);
    clickButton(KH);
    EXPECT_EQ(3, pickerCalls);
    // The right edge of a plain field's box lies in the picker zone.
    const auto b = box(MC);
    click(b.left + b.width, b.top + 5);
    EXPECT_EQ(MC, panel.getCurrentField());
    EXPECT_EQ(4, pickerCalls);
}

TEST_F(PanelEditing, ReadOnlyFieldOpensDisabledWithoutHighlightOrPicker)
{
    panel.setFieldText(DJH, "RK-0001");
    clickButton(DJH);
    EXPECT_EQ(DJH, panel.getCurrentField());
    EXPECT_FALSE(window.editor.enabled());
    EXPECT_EQ(0, pickerCalls);
    const auto b = box(DJH);
    EXPECT_EQ(0xC0C0C0, window.canvas.picture().pixel(b.left + 5, b.top));
    clickField(PP);
    EXPECT_EQ("RK-0001", panel.getFieldText(DJH));
    // An editable field opens with the light-blue outline.
    const auto p = box(PP);
    EXPECT_EQ(0xEAD3BF, window.canvas.picture().pixel(p.left + 5, p.top));
}

TEST_F(PanelEditing, PasswordKeepsTheClearTextAsIdAndShowsAsterisks)
{
    clickField(MM);
    EXPECT_TRUE(window.editor.passwordMode());
    type("abc");
    clickField(MC);
    EXPECT_FALSE(window.editor.passwordMode());
    EXPECT_EQ("***", panel.getFieldText(MM));
    EXPECT_EQ("abc", panel.getFieldId(MM));
    EXPECT_EQ("***", shownValue(MM));

    clickField(MM);
    EXPECT_EQ("abc", window.editor.text());  // the id, masked by the editor
    retype("abcdefghijklmnopqrst");
    leaveCanvas();
    EXPECT_EQ(std::string(18, '*'), panel.getFieldText(MM));
    EXPECT_EQ("abcdefghijklmnopqrst", panel.getFieldId(MM));
}

TEST_F(PanelEditing, DateFieldsOpenOnTheirDateAndRefuseOtherText)
{
    window.editor.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a != 13) return 1;
        panel.commitEditor();
        return 0;
    });
    panel.setFieldText(RQ, "2019-06-18 10:00:00");
    clickField(RQ);
    EXPECT_EQ("2019-06-18", window.editor.text());
    // No limit of the box's own: a date and time or the written form is read whole when left.
    EXPECT_EQ(0, window.editor.maxLength());
    retype("2019/6/8");
    clickField(SJ);
    EXPECT_EQ("2019-06-08", panel.getFieldText(RQ));  // read as a date, kept as dates are compared
    EXPECT_EQ("0000-00-00 00:00", window.editor.text());  // empty: the zero date
    EXPECT_EQ(0, window.editor.maxLength());
    // What is no date, or no date the program handles, is refused with the field named once the
    // event has run, and the field keeps its value; whichever way the field was left.
    struct Refused {
        int field;
        const char* typed;
        std::function<void()> leave;
        const char* message;
        bool byKey = false;
    };
    const Refused refused[] = {
        {SJ, "tomorrow", [&] { clickField(RQ); }, "：不是日期（应为 年-月-日，如 2026-12-15）（tomorrow），未修改"},
        {RQ, "2019-02-30", [&] { leaveCanvas(); }, "：没有这一天（2019-02-30），未修改"},
        {RQ, "1899-12-31", [&] { QTest::keyClick(window.editor.widget(), Qt::Key_Tab); }, "：年份须在1900至2100之间（1899-12-31），未修改", true},
        {RQ, "9999年1月1日", [&] { QTest::keyClick(window.editor.widget(), Qt::Key_Return); }, "：年份须在1900至2100之间（9999年1月1日），未修改", true},
        {SJ, "2019-06-18 25:00", [&] { leaveCanvas(); }, "：没有这一时刻（00:00至23:59）（2019-06-18 25:00），未修改"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.typed);
        clickField(r.field);
        const std::string before = panel.getFieldText(r.field);
        retype(r.typed);
        platform::clearShownMessages();
        r.leave();
        EXPECT_EQ(before, panel.getFieldText(r.field));
        // Tab and Enter keep the refused field open to be typed again.
        if (r.byKey) {
            EXPECT_EQ(r.field, panel.getCurrentField());
        }
        EXPECT_TRUE(platform::shownMessages().empty()) << "told before the event has run";
        QApplication::processEvents();
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ(panel.getFieldCaption(r.field) + r.message, platform::shownMessages()[0].text);
        // The refused text is not offered again: leaving once more tells nothing.
        leaveCanvas();
        QApplication::processEvents();
        EXPECT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ(before, panel.getFieldText(r.field));
    }
    // Blank, or the empty date the editor shows, is the empty date.
    clickField(RQ);
    retype("");
    leaveCanvas();
    EXPECT_EQ("0000-00-00", panel.getFieldText(RQ));
    // A caller that asks gets the refusal back to show, once, instead of it being told.
    clickField(RQ);
    retype("2019-13-01");
    platform::clearShownMessages();
    EXPECT_EQ(panel.getFieldCaption(RQ) + "：没有这一天（2019-13-01），未修改", panel.commitOpenField());
    QApplication::processEvents();
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_EQ("", panel.commitOpenField());
    // A window may word the refusal its own way.
    panel.setDateRefusal([](int i, const std::string& typed, const std::string&) { return i == RQ ? "【" + typed + "】" : std::string(); });
    clickField(RQ);
    retype("2019-02-29");
    EXPECT_EQ("【2019-02-29】", panel.commitOpenField());
    EXPECT_EQ("0000-00-00", panel.getFieldText(RQ));

    panel.setFieldText(SJ, "2019-06-18 14:30:00");
    clickField(SJ);
    EXPECT_EQ("2019-06-18 14:30", window.editor.text());
}

TEST(FieldDate, RuntimeDateForms)
{
    struct Case {
        const char* text;
        bool date;
    };
    const Case cases[] = {{"2019-06-18", true},         {"2019/6/8", true},     {"20190618", true},
                          {"2019-06-18 14:30:00", true}, {"2019年6月8日", true}, {"2024-02-29", true},
                          {"2019-02-30", false},         {"0000-00-00", false},  {"2019-06", false},
                          {"2023-02-29", false},         {"abc", false},         {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.date, isFieldDate(c.text));
    }
}

TEST_F(PanelEditing, IdBoundFieldsTakeNoTypedValue)
{
    panel.setCurrentFieldKey("'YGID','KFID'");
    clickField(YGID);
    type("张三");
    clickField(MC);
    EXPECT_EQ("", panel.getFieldText(YGID));

    panel.setFieldId(YGID, "15");
    panel.setFieldText(YGID, "张三");
    clickField(YGID);
    EXPECT_EQ("张三", window.editor.text());
    retype("李四");
    leaveCanvas();
    EXPECT_EQ("李四", panel.getFieldText(YGID));  // a picked id lets the text stand
    EXPECT_EQ("15", panel.getFieldId(YGID));
    retype("  ");
    leaveCanvas();
    EXPECT_EQ("  ", panel.getFieldText(YGID));
    EXPECT_EQ("", panel.getFieldId(YGID));  // blanked: the picked id goes too

    // A plain field is never bound, even when its key is listed.
    panel.setCurrentFieldKey("'mc','MC'");
    clickField(MC);
    type("x");
    leaveCanvas();
    EXPECT_EQ("x", panel.getFieldText(MC));
}

TEST_F(PanelEditing, EnterAdvancesToTheNextEditableField)
{
    window.editor.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a != 13) return 1;
        panel.commitEditor();
        return 0;
    });
    clickField(PP);
    type("美的");
    QTest::keyClick(window.editor.widget(), Qt::Key_Return);
    EXPECT_EQ("美的", panel.getFieldText(PP));
    EXPECT_EQ(KH, panel.getCurrentField());
    EXPECT_FALSE(window.editor.enabled());  // pick only
    EXPECT_EQ(1, pickerCalls);              // its picker opens

    panel.setFieldId(MM, "secret");
    panel.setFieldText(MM, "******");
    panel.commitEditor();  // the disabled editor takes no keys: a window commits KH itself
    EXPECT_EQ(MM, panel.getCurrentField());
    EXPECT_TRUE(window.editor.passwordMode());
    EXPECT_EQ("secret", window.editor.text());
    QTest::keyClick(window.editor.widget(), Qt::Key_Return);
    EXPECT_EQ("secret", panel.getFieldId(MM));  // the masked text never becomes the password
    EXPECT_EQ(RQ, panel.getCurrentField());
    EXPECT_EQ("0000-00-00", window.editor.text());
    EXPECT_EQ(0, window.editor.maxLength());
    const auto b = box(RQ);
    EXPECT_EQ(b.left + 1, window.editor.left());
    EXPECT_EQ(b.top + 1, window.editor.top());

    // The read-only field is passed over; after the last comes the first.
    clickField(YGID);
    QTest::keyClick(window.editor.widget(), Qt::Key_Return);
    EXPECT_EQ(MC, panel.getCurrentField());
    EXPECT_EQ(1, activeCount());
}

TEST_F(PanelEditing, APickFillsTheOpenFieldAndRunsTheAfterPickHook)
{
    clickField(YGID);
    window.editor.tag = "7";
    window.editor.setText("王五");
    callRoutine(panel.syncStub());
    EXPECT_EQ("7", panel.getFieldId(YGID));
    EXPECT_EQ("王五", panel.getFieldText(YGID));
    EXPECT_EQ("王五", shownValue(YGID));
    EXPECT_EQ(1, afterPickCalls);

    window.editor.tag.clear();  // no tag: nothing taken over, the hook still runs
    window.editor.setText("赵六");
    panel.syncEditor();
    EXPECT_EQ("王五", panel.getFieldText(YGID));
    EXPECT_EQ(2, afterPickCalls);
}

TEST_F(PanelEditing, AfterArrangeTheHiddenEditorStillCommitsIntoTheOpenField)
{
    clickField(MC);
    type("电视");
    panel.arrange();
    EXPECT_FALSE(window.editor.visible());
    EXPECT_EQ(MC, panel.getCurrentField());
    mouseDown(790, 95);
    EXPECT_EQ("电视", panel.getFieldText(MC));
}

TEST_F(PanelEditing, AValueSetByCodeEndsTheEditWithoutCommittingTheEditor)
{
    // Typed but not committed; then the window shows the next record.
    clickField(MC);
    type("张三");
    panel.setFieldText(MC, "");
    EXPECT_EQ(-1, panel.getCurrentField());
    EXPECT_FALSE(window.editor.visible());
    clickField(PP);  // the click that used to write 张三 back
    EXPECT_EQ("", panel.getFieldText(MC));
    EXPECT_EQ("", shownValue(MC));

    // The same without a repaint, and on a leave of the canvas.
    type("美");
    panel.setFieldDisplay(PP, "海尔");
    leaveCanvas();
    EXPECT_EQ("海尔", panel.getFieldText(PP));

    // A pick writes the editor and the field alike: the field stays open for more typing.
    clickField(PP);
    window.editor.setText("格力");
    panel.setFieldText(PP, "格力");
    EXPECT_EQ(PP, panel.getCurrentField());
    type("电器");
    leaveCanvas();
    EXPECT_EQ("格力电器", panel.getFieldText(PP));

    // Another field set by code leaves the open one alone.
    clickField(MC);
    type("李四");
    panel.setFieldText(KH, "王五");
    leaveCanvas();
    EXPECT_EQ("李四", panel.getFieldText(MC));
    EXPECT_EQ("王五", panel.getFieldText(KH));
}

TEST_F(PanelEditing, AttachingAgainStartsWithTheNewWindowsHooksAndCanvas)
{
    paneltest::PanelWindow second;
    second.load();
    int secondPicker = 0;
    panel.attach(second.canvas, second.editor, "{H:{LB:{c:'类别',w:150,t:0}}}");
    panel.addMessageHook(0x201, [&] { return ++secondPicker; });
    panel.arrange(10, 10, 26, 0);
    EXPECT_EQ(1u, panel.hooks().size());
    const auto b = box(1);
    QTest::mouseClick(second.canvas.widget(), Qt::LeftButton, {}, QPoint(b.left + 5, b.top + 5));
    EXPECT_EQ(1, secondPicker);
    EXPECT_EQ(0, pickerCalls);
    // The first canvas no longer reaches the panel.
    click(b.left + 5, b.top + 5);
    EXPECT_EQ(1, secondPicker);
    EXPECT_EQ(0, pickerCalls);
}

TEST_F(PanelEditing, MouseCoordinatesFromMessages)
{
    EXPECT_EQ(0xFFFF, loWordOf(0x1234FFFF));
    EXPECT_EQ(0x1234, hiWordOf(0x1234FFFF));
    EXPECT_EQ(-2, hiWordOf(static_cast<std::intptr_t>(static_cast<std::int32_t>(0xFFFE0005))));
    EXPECT_EQ(5, loWordOf(static_cast<std::intptr_t>(static_cast<std::int32_t>(0xFFFE0005))));
}

}  // namespace fieldpanel_editing_test
