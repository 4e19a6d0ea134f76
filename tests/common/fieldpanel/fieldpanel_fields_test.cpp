// The panel's field records without a canvas: loading layouts, adding and removing fields,
// accessors, options, the hit test and copies.
#include <gtest/gtest.h>

#include "common/fieldpanel/fieldpanel.h"
#include "forms/qtapp.h"
#include "platform/forms/controls.h"
#include "platform/forms/window.h"

namespace {

// The loader accepts script-style text with bare member names and single-quoted strings. CKID has
// w:0, which is what makes it a hidden member in the test below.
const std::string kReportFilter =
    "{n:'报表',H:{RQ:{c:'报表期间',w:160,n:0,t:6},RQ1:{c:' 至 ',w:150,n:0,t:6},"
    "PJID:{c:'货品资料',w:200,n:0,t:5},PJFL:{c:'系统分类',w:140,n:0,t:0},CKID:{c:'仓库',w:0,t:4}}}";

}  // namespace

TEST(FieldPanelLayout, EmptySectionLoadsHAndSkipsHiddenMembers)
{
    FieldPanel panel;
    // Starts empty so that the loader picks the section itself. It writes the chosen name back
    // into this variable, which is why a named string is passed.
    std::string section;
    panel.loadLayout(kReportFilter, section);
    EXPECT_EQ("H", section);
    // H has five members and CKID is dropped for its zero width, so 5 - 1 = 4 fields remain.
    ASSERT_EQ(4, panel.getFieldCount());
    EXPECT_EQ("RQ", panel.getFieldKey(1));
    EXPECT_EQ("报表期间", panel.getFieldCaption(1));
    EXPECT_EQ(160, panel.getFieldWidth(1));
    EXPECT_EQ("6", panel.getFieldType(1));
    EXPECT_EQ("0", panel.getFieldRequired(1));
    EXPECT_EQ(" 至 ", panel.getFieldCaption(2));
    EXPECT_EQ("PJFL", panel.getFieldKey(4));
    EXPECT_EQ("0", panel.getFieldType(4));
    EXPECT_EQ(-1, panel.findField("CKID"));

    FieldPanel all;
    // The third argument 1 keeps zero-width members, so CKID arrives as the fifth field with its
    // width still 0.
    all.loadLayout(kReportFilter, "H", 1);
    ASSERT_EQ(5, all.getFieldCount());
    EXPECT_EQ("CKID", all.getFieldKey(5));
    // fields() counts from 0 while the getters count from 1, so fields()[4] is the record that
    // getFieldKey(5) reads.
    EXPECT_EQ("0", all.fields()[4].width);
}

TEST(FieldPanelLayout, AttributesAndTheirDefaults)
{
    FieldPanel panel;
    // cc is cut to a whole number, so 2.9 gives span 2, while 0, -3 and a missing cc fall back to
    // 1. 0.5 gives 0, so the fallback is decided before the fraction is cut. p is 1 whether
    // written as 1 or '1'; '0', 'y' and a missing p give 0.
    panel.loadLayout("{F:{A:{w:10,cc:2,p:'1',x:1,g:0,l:'0',n:'1'},B:{w:10,cc:2.9,p:1},C:{w:10,cc:0,p:'0'},"
                     "D:{w:10,cc:-3,p:'y'},E:{w:10.7},G:{w:10,cc:0.5}}}",
                     "F");
    ASSERT_EQ(6, panel.getFieldCount());
    const auto& f = panel.fields();
    EXPECT_EQ(2, f[0].span);
    EXPECT_EQ(2, f[1].span);
    EXPECT_EQ(1, f[2].span);
    EXPECT_EQ(1, f[3].span);
    EXPECT_EQ(1, f[4].span);  // absent
    EXPECT_EQ(0, f[5].span);
    EXPECT_EQ(1, panel.getFieldP(1));
    EXPECT_EQ(1, panel.getFieldP(2));
    EXPECT_EQ(0, panel.getFieldP(3));
    EXPECT_EQ(0, panel.getFieldP(4));
    EXPECT_EQ(0, panel.getFieldP(5));
    EXPECT_EQ("1", panel.getFieldX(1));
    EXPECT_EQ("0", panel.getFieldG(1));
    EXPECT_EQ("0", panel.getFieldL(1));
    EXPECT_EQ("1", panel.getFieldRequired(1));
    EXPECT_EQ("", panel.getFieldType(5));
    EXPECT_EQ("10", f[4].width);  // truncated
}

TEST(FieldPanelLayout, LoadingAppendsUnlessClearFirstAndBadTextsAddNothing)
{
    FieldPanel panel;
    panel.addField("操作员号", "YGID", 150);
    panel.loadLayout("{H:{YGID:{c:'员工',w:80},BZ:{c:'备注',w:300}}}");
    ASSERT_EQ(3, panel.getFieldCount());
    EXPECT_EQ(1, panel.findField("YGID"));  // the first of the two
    EXPECT_EQ("员工", panel.getFieldCaption(2));

    panel.loadLayout("{H:{RQ:{c:'日期',w:80}}}", "", 0, 1);
    ASSERT_EQ(1, panel.getFieldCount());
    EXPECT_EQ("RQ", panel.getFieldKey(1));

    // Clearing takes effect even when the text fails to parse: the RQ field loaded just before is
    // gone, so the count is 0 and not 1.
    panel.loadLayout("{H:{RQ:{c:'日期',w:80}", "", 0, 1);  // does not evaluate
    EXPECT_EQ(0, panel.getFieldCount());
    panel.loadLayout("{F:{RQ:{w:80}}}");  // no section H
    EXPECT_EQ(0, panel.getFieldCount());
}

TEST(FieldPanelFields, AddFieldSpanPasswordAndKeys)
{
    FieldPanel panel;
    // The fourth argument 1 is stored as type -1, while the 2 two lines below leaves the type
    // empty. The fifth argument is the span as text: "2.9" is cut to 2 and "abc" gives 1.
    panel.addField("密码", "MM", 150, 1);
    panel.addField("地址", "LXDZ", 240, 0, "2");
    panel.addField("a", "A", 10, 2, "abc");
    panel.addField("b", "B", 10, 0, "2.9");
    EXPECT_EQ("-1", panel.getFieldType(1));
    EXPECT_EQ("", panel.getFieldType(3));  // only exactly 1 makes a password
    EXPECT_EQ(1, panel.fields()[0].span);
    EXPECT_EQ(2, panel.fields()[1].span);
    EXPECT_EQ(1, panel.fields()[2].span);
    EXPECT_EQ(2, panel.fields()[3].span);
    EXPECT_TRUE(panel.setFieldType(1, "6"));
    EXPECT_EQ("6", panel.getFieldType(1));
    EXPECT_FALSE(panel.setFieldType(9, "6"));

    // The two lookups treat case differently: findField needs the stored spelling YGID, while
    // setFieldByKey reaches the same field under ygid. What it writes is the field's id, not its
    // text.
    panel.setFieldKey(2, "YGID");
    EXPECT_EQ(-1, panel.findField("ygid"));
    EXPECT_EQ(2, panel.findField("YGID"));
    EXPECT_FALSE(panel.setFieldByKey("YGID", "15"));
    EXPECT_TRUE(panel.setFieldByKey("ygid", "15"));
    EXPECT_EQ("15", panel.getFieldId(2));
}

TEST(FieldPanelFields, InvalidIndexesReadEmptyAndChangeNothing)
{
    FieldPanel panel;
    panel.addField("名称", "MC", 100);
    // With one field the valid index is 1, so these are zero, negative and one past the end. Texts
    // read empty and numbers read -1, except getFieldP, whose 0 is also a normal value.
    for (int i : {0, -1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ("", panel.getFieldKey(i));
        EXPECT_EQ("", panel.getFieldText(i));
        EXPECT_EQ(-1, panel.getFieldWidth(i));
        EXPECT_EQ(-1, panel.getFieldAttrA(i));
        EXPECT_EQ(0, panel.getFieldP(i));
        EXPECT_EQ(0, panel.removeField(i));
        panel.setFieldText(i, "x");
        panel.setFieldCaption(i, "x");
        panel.addOption(i, "x", "1");
        panel.clearOptions(i);
    }
    EXPECT_EQ(1, panel.getFieldCount());
    EXPECT_EQ("名称", panel.getFieldCaption(1));
    EXPECT_EQ(0, panel.getFieldAttrA(1));
    // The width is kept as text and converted on reading, so "abc" survives in the record and
    // reads as 0, which differs from the -1 of an index without a field.
    panel.setFieldWidth(1, "abc");
    EXPECT_EQ("abc", panel.fields()[0].width);
    EXPECT_EQ(0, panel.getFieldWidth(1));
}

TEST(FieldPanelFields, OptionsStartWithOneEmptyEntry)
{
    FieldPanel panel;
    panel.addField("类别", "LB", 100);
    ASSERT_EQ(1u, panel.fieldOptionList(1).size());
    EXPECT_EQ("", panel.fieldOptionList(1)[0].text);
    EXPECT_EQ("", panel.fieldOptionList(1)[0].id);
    // Clearing also removes the blank entry a new field starts with; without it the two options
    // added next would stand at 1 and 2 instead of 0 and 1.
    panel.clearOptions(1);
    EXPECT_TRUE(panel.fieldOptionList(1).empty());
    panel.addOption(1, "保内", "1");
    panel.addOption(1, "过保", "2");
    ASSERT_EQ(2u, panel.fieldOptionList(1).size());
    EXPECT_EQ("保内", panel.fieldOptionList(1)[0].text);
    EXPECT_EQ("2", panel.fieldOptionList(1)[1].id);
}

TEST(FieldPanelFields, RemoveFieldMovesLaterFieldsUp)
{
    FieldPanel panel;
    panel.addField("一", "A", 10);
    panel.addField("二", "B", 10);
    panel.addField("三", "C", 10);
    panel.setFieldText(3, "third");
    EXPECT_EQ(1, panel.removeField(2));
    ASSERT_EQ(2, panel.getFieldCount());
    EXPECT_EQ("C", panel.getFieldKey(2));
    EXPECT_EQ("third", panel.getFieldText(2));
    EXPECT_EQ(1, panel.removeField(2));
    EXPECT_EQ(1, panel.getFieldCount());
    EXPECT_EQ("A", panel.getFieldKey(1));
}

TEST(FieldPanelFields, HitTestMarksTheFieldUnderThePoint)
{
    forms::Window w("W", 400, 200);
    auto& editor = w.add<forms::EditBox>("编辑框1", 0, 0, 50, 20);
    FieldPanel panel;
    panel.addField("名称", "MC", 100);
    panel.addField("类别", "LB", 100);
    panel.setFieldType(2, "1");
    panel.addField("分隔", "-", 0);
    // No canvas lays the fields out here, so the boxes are set by hand as "left,top,width,height".
    panel.setFieldOptions(1, "60,10,100,26");
    panel.setFieldOptions(2, "60,40,80,26");

    // Box 1 runs from 60 to 160 across and 10 to 36 down, so this is its far corner. The editor is
    // inset by one pixel on each side: 60 + 1 = 61, 10 + 1 = 11, 100 - 2 = 98, 26 - 2 = 24.
    EXPECT_EQ(1, panel.placeEditor(160, 36, &editor));  // the right and bottom edges count
    EXPECT_EQ(61, editor.left());
    EXPECT_EQ(11, editor.top());
    EXPECT_EQ(98, editor.width());
    EXPECT_EQ(24, editor.height());
    EXPECT_EQ(1, panel.getCurrentField());
    EXPECT_EQ("MC", panel.getCurrentFieldKey());

    EXPECT_EQ(0, panel.placeEditor(161, 20, &editor));  // a plain field has no button zone
    EXPECT_EQ(-1, panel.getCurrentField());
    EXPECT_EQ("", panel.getCurrentFieldKey());
    EXPECT_EQ(-(61 + 98), editor.left());  // out of view

    // Box 2 ends at 60 + 80 = 140 and its type adds a 20 pixel button zone, so 160 still hits and
    // 161 misses.
    EXPECT_EQ(2, panel.placeEditor(160, 50, &editor));  // 20 pixels right of a typed field's box
    EXPECT_EQ(0, panel.placeEditor(161, 50, &editor));
    EXPECT_EQ(0, panel.placeEditor(0, 50, &editor));
    EXPECT_EQ(0, panel.placeEditor(70, 0, &editor));
    EXPECT_EQ(-1, panel.getCurrentField());
}

TEST(FieldPanelFields, CopyHasItsOwnFieldsAndCallback)
{
    FieldPanel original;
    original.addField("名称", "MC", 100);
    original.addOption(1, "甲", "1");
    original.addMessageHook(0x201, [] { return 7; });
    // This value is read back through idBoundKeys, and the copy must carry it along.
    original.setCurrentFieldKey("'YGID'");
    FieldPanel copy(original);
    copy.setFieldText(1, "copy");
    copy.addOption(1, "乙", "2");
    EXPECT_EQ("", original.getFieldText(1));
    EXPECT_EQ(2u, original.fieldOptionList(1).size());
    EXPECT_EQ(3u, copy.fieldOptionList(1).size());
    EXPECT_EQ(1u, copy.hooks().size());
    EXPECT_EQ("'YGID'", copy.idBoundKeys());

    // Each panel's calendar callback reaches that panel: a pick into the copy leaves the original alone.
    forms::Window w("W", 400, 200);
    auto& editor = w.add<forms::EditBox>("编辑框1", 0, 0, 50, 20);
    (void)editor;
    int originalHook = 0, copyHook = 0;
    original.addMessageHook(2, [&] { return ++originalHook; });
    copy.addMessageHook(2, [&] { return ++copyHook; });
    // Runs the copy's callback, which fires the hook for message 2. Had the copy kept the callback
    // bound to the original, the two counters would come out the other way round.
    callRoutine(copy.syncStub());
    EXPECT_EQ(1, copyHook);
    EXPECT_EQ(0, originalHook);
}
