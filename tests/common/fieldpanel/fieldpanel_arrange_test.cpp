// Laying fields out on the canvas and drawing them, with fixed text metrics so that every box is
// known to the pixel.
#include "common/fieldpanel/panelfixture.h"

using paneltest::PanelTest;

namespace {

class PanelArrange : public PanelTest {};

class NarrowPanel : public PanelTest {
protected:
    NarrowPanel() { window.canvas.setWidth(500); }
};

}  // namespace

TEST_F(PanelArrange, ColumnsShareTheWidthAndSpansJoinColumns)
{
    attach("{H:{KHMC:{c:'客户名称',w:100},DH:{c:'电话',w:100,t:1},LXDZ:{c:'地址',w:240,t:5,cc:2},"
           "RQ:{c:'接机日期',w:140,n:1,t:7}}}");
    widths["客户名称"] = 57;  // caption column 60
    panel.arrange(4, 10, 26, 2);
    EXPECT_EQ(26, panel.rowHeight());
    EXPECT_EQ(2, panel.columnsPerRow());
    // V = trunc((800 - 8 - 120) / 2 - 10) = 326; a span of 2 takes 326 * 2 + 64 = 716.
    EXPECT_EQ("64,10,326,26", panel.getFieldOptions(1));
    EXPECT_EQ("454,10,306,26", panel.getFieldOptions(2));  // x = 4 + 60 + 326 + 4; 20 for the button
    EXPECT_EQ("64,39,696,26", panel.getFieldOptions(3));   // wrapped: 26 + 3 lower
    EXPECT_EQ("64,68,306,26", panel.getFieldOptions(4));
    EXPECT_EQ(68 + 26 + 6, window.canvas.height());
    EXPECT_FALSE(window.editor.visible());
}

TEST_F(NarrowPanel, FreeFlowWrapsAFieldThatDoesNotFit)
{
    attach();
    panel.addField("名称", "MC", 200);
    panel.addField("规格", "GG", 200);
    widths["名称"] = 57;
    panel.arrange(10, 10, 26, 0);
    EXPECT_EQ("70,10,200,26", panel.getFieldOptions(1));
    // The second would start at 274 and end at 534 > 500: next row, at the left margin.
    EXPECT_EQ("70,39,200,26", panel.getFieldOptions(2));
}

TEST_F(NarrowPanel, AFieldWiderThanTheCanvasStartsOnTheSecondRow)
{
    attach();
    panel.addField("备注", "BZ", 600);
    panel.arrange(10, 10, 26, 0);
    // Caption column: 24 + 3.
    EXPECT_EQ("37,39,600,26", panel.getFieldOptions(1));
}

TEST_F(PanelArrange, CaptionColumnTakesTheWidestCaptionPlusThree)
{
    attach();
    panel.addField("甲", "A", 100);
    panel.addField("乙", "B", 100);
    widths["甲"] = 50;
    widths["乙"] = 52;
    panel.arrange(0, 0, 26, 0);
    EXPECT_EQ("53,0,100,26", panel.getFieldOptions(1));
    widths["甲"] = 52;
    widths["乙"] = 50;
    panel.arrange();
    EXPECT_EQ("55,0,100,26", panel.getFieldOptions(1));
}

TEST_F(PanelArrange, SeparatorsAndHeadingsStartNewRows)
{
    attach();
    panel.addField("名称", "MC", 100);
    panel.addField("-", "-", 0);
    panel.addField("规格", "GG", 100);
    panel.addField("收费", "-", 0);
    panel.addField("金额", "JE", 100);
    panel.arrange(10, 10, 26, 0);
    EXPECT_EQ("37,10,100,26", panel.getFieldOptions(1));
    EXPECT_EQ("", panel.getFieldOptions(2));
    // A line: the next row 12 + 26 + 1 lower.
    EXPECT_EQ("37,49,100,26", panel.getFieldOptions(3));
    // A heading: 2 x 26 + 1 lower, its text at x 12, grey.
    EXPECT_EQ("37,102,100,26", panel.getFieldOptions(5));
    EXPECT_EQ(0x808080, captionColour("-收费"));
    bool found = false;
    for (const auto& t : window.canvas.texts())
        if (t.text == "-收费") {
            found = true;
            EXPECT_EQ(12, t.x);
            EXPECT_EQ(49 + 26 + 7, t.y);  // rowTop 75, centred: 75 + (26 - 12) / 2
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(102 + 26 + 6, window.canvas.height());
}

TEST_F(PanelArrange, TrailingSeparatorLeavesItsEmptyRowInTheHeight)
{
    attach();
    panel.addField("名称", "MC", 100);
    panel.addField("-", "-", 0);
    panel.arrange(10, 10, 26, 0);
    EXPECT_EQ(49 + 26 + 6, window.canvas.height());
}

TEST_F(PanelArrange, RowHeightOfTenOrLessBecomes22AndOmittedValuesStay)
{
    attach();
    EXPECT_EQ(22, panel.rowHeight());
    panel.addField("名称", "MC", 100);
    panel.arrange(4, 10, 8, 0);
    EXPECT_EQ(22, panel.rowHeight());
    panel.arrange(4, 10, 30);
    panel.arrange();
    EXPECT_EQ(30, panel.rowHeight());
    EXPECT_EQ(4, panel.leftMargin());
    EXPECT_EQ(10, panel.topMargin());
    EXPECT_EQ("31,10,100,30", panel.getFieldOptions(1));
}

TEST_F(PanelArrange, CaptionsOfRequiredFieldsAreBlueAndReadOnlyValuesGrey)
{
    attach("{H:{DH:{c:'电话',w:100,n:1},MC:{c:'名称',w:100,n:0},DJH:{c:'单号',w:100,p:1}}}");
    panel.setFieldText(3, "RK-001");
    panel.setFieldText(2, "海尔");
    panel.arrange(10, 10, 26, 0);
    EXPECT_EQ(0xC06000, captionColour("电话"));
    EXPECT_EQ(0x000000, captionColour("名称"));
    EXPECT_EQ(0x808080, textsInBox(3).at(0).colour);
    EXPECT_EQ(0x000000, textsInBox(2).at(0).colour);
    // A required field's caption sits at x + 2, centred in the row.
    for (const auto& t : window.canvas.texts())
        if (t.text == "电话") {
            EXPECT_EQ(12, t.x);
            EXPECT_EQ(17, t.y);
        }
}

TEST_F(PanelArrange, ButtonsAndIconsByType)
{
    attach("{H:{A:{c:'甲',w:100,t:0},B:{c:'乙',w:100,t:2},C:{c:'丙',w:100,t:6},D:{c:'丁',w:100,t:'-1'},"
           "E:{c:'戊',w:100}}}");
    panel.arrange(10, 10, 26, 1);
    const forms::Picture p = window.canvas.picture();
    // Type 0: box 20 narrower, button outline at its right, the arrow's black tip in the middle.
    const auto a = box(1);
    EXPECT_EQ(0xC0C0C0, p.pixel(a.left + a.width + 19, a.top));
    EXPECT_EQ(0x000000, p.pixel(a.left + a.width + 3 + 6, a.top + 7 + 7));
    // Type 2: the ellipsis' silver ground.
    const auto b = box(2);
    EXPECT_EQ(0xC0C0C0, p.pixel(b.left + b.width + 4, b.top + 10));
    // Password and plain fields have no button zone.
    const auto d = box(4);
    const auto e = box(5);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(a.width + 20, d.width);
    EXPECT_EQ(0xFFFFFF, p.pixel(e.left + e.width + 5, e.top + 10));
}

TEST_F(PanelArrange, ValuesAreCutOnWholeCharacters)
{
    struct Case {
        const char* text;
        int boxWidth;
        const char* shown;
    };
    // 6 pixels a byte; shown while narrower than the box.
    const Case cases[] = {
        {"abcde", 31, "abcde"},    // all five fit (30 < 31)
        {"abcde", 30, "abcd"},     // four fit, five do not
        {"abcde", 24, "ab"},       // three fit, four do not: even counts only
        {"abcde", 12, ""},         // not even two
        {"维修中心", 48, "维修中"},  // 36 < 48, the whole 48 does not
        {"a维修", 25, "a维"},       // 2 bytes reach into 维: the whole character comes along
        {"a维修", 18, ""},          // a维 is 18 wide
        {"   ", 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.shown, fitFieldValue(c.text, c.boxWidth, [](const std::string& s) { return 6 * static_cast<int>(s.size()); }));
    }

    attach();
    panel.addField("名称", "MC", 48);
    panel.arrange(10, 10, 26, 0);
    panel.setFieldText(1, "维修中心");
    EXPECT_EQ("维修中", shownValue(1));
    EXPECT_EQ("维修中心", panel.getFieldText(1));
    EXPECT_EQ(1u, textsInBox(1).size());  // the old value was wiped first
}

TEST_F(PanelArrange, LineBreakPairsLeaveTheStoredTextAtLayout)
{
    attach();
    panel.addField("备注", "BZ", 300);
    panel.setFieldText(1, "一\r\n二\n三");
    EXPECT_EQ("一\r\n二\n三", panel.getFieldText(1));  // not laid out yet: kept
    panel.arrange(10, 10, 26, 0);
    EXPECT_EQ("一二\n三", panel.getFieldText(1));
    panel.setFieldText(1, "四\r\n五");
    EXPECT_EQ("四\r\n五", panel.getFieldText(1));
    EXPECT_EQ("四五", shownValue(1));
}

TEST_F(PanelArrange, CanvasThatWentLeavesThePanelHarmless)
{
    auto* other = new paneltest::PanelWindow;
    panel.attach(other->canvas, other->editor, "{H:{MC:{c:'名称',w:100}}}");
    panel.arrange(10, 10, 26, 0);
    delete other;
    panel.setFieldText(1, "x");
    panel.arrange();
    EXPECT_EQ(0, panel.endFieldEdit(0, 0));
    EXPECT_EQ("x", panel.getFieldText(1));
    EXPECT_EQ(nullptr, panel.canvas());
}

namespace {

const char* const kShownAgainLayout =
    "{H:{KHMC:{c:'客户名称',w:100,n:1},DH:{c:'电话',w:100,t:1},LXDZ:{c:'地址',w:240,t:5,cc:2},"
    "RQ:{c:'接机日期',w:140,t:7},BZ:{c:'备注',w:100}}}";

struct ReferenceWindow : forms::Window {
    forms::DrawPanel& canvas;
    forms::EditBox& editor;
    explicit ReferenceWindow(int canvasWidth)
        : forms::Window("PanelReferenceForm", canvasWidth + 40, 420, "字段面板"),
          canvas(add<forms::DrawPanel>("画板1", 10, 10, canvasWidth, 300)),
          editor(add<forms::EditBox>("编辑框1", 0, 0, 100, 22))
    {
    }
};

}  // namespace

// A window shown again (a save's refill) arranges its panel again: only what changed is drawn, and
// the canvas ends as a whole drawing of the panel as it stands leaves a canvas of its own.
TEST_F(PanelArrange, ArrangingAgainLeavesTheCanvasAsAWholeDrawing)
{
    attach(kShownAgainLayout);
    panel.addField("收费", "-", 0);
    panel.addField("金额", "JE", 100);
    panel.setFieldDisplay(1, "张三");
    panel.setFieldDisplay(4, "2024-03-05 10:30");
    panel.arrange(4, 10, 26, 2);

    const auto wholeDrawing = [&] {
        ReferenceWindow reference(window.canvas.width());
        reference.load();
        FieldPanel whole;
        whole.setTextMeasure({[this](const std::string& s) {
                                  auto it = widths.find(s);
                                  return it != widths.end() ? it->second : 6 * static_cast<int>(s.size());
                              },
                              [](const std::string&) { return 12; }});
        whole.attach(reference.canvas, reference.editor, kShownAgainLayout);
        whole.addField("收费", "-", 0);
        whole.addField("金额", "JE", 100);
        for (int i = 1; i <= panel.getFieldCount(); ++i) {
            whole.setFieldCaption(i, panel.getFieldCaption(i));
            whole.setFieldDisplay(i, panel.getFieldText(i));
            whole.setFieldP(i, panel.getFieldP(i));
        }
        whole.arrange(4, 10, 26, 2);
        return reference.canvas.picture().image();
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawsNothing;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, true},
        {"values set again as they were", [&] { panel.setFieldDisplay(1, "张三"); }, true},
        {"values changed, one with a line break", [&] {
             panel.setFieldDisplay(1, "李四");
             panel.setFieldDisplay(5, "上门\r\n取机");
             panel.setFieldDisplay(7, "120.00");
         }, false},
        {"a field made read-only", [&] { panel.setFieldP(2, 1); }, true},
        {"a field opened in the editor", [&] { clickField(3); }, false},
        {"another drawing on the canvas", [&] { window.canvas.drawText(300, 40, "别处"); }, false},
        {"a caption changed", [&] { panel.setFieldCaption(2, "联系电话"); }, false},
        {"the canvas narrower", [&] { window.canvas.setWidth(600); }, false},
        {"the canvas cut and widened again", [&] {
             window.canvas.setWidth(500);
             window.canvas.picture();
             window.canvas.setWidth(600);
         }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::uint64_t before = window.canvas.drawings();
        panel.arrange();
        EXPECT_FALSE(window.editor.visible());
        if (step.drawsNothing) {
            EXPECT_EQ(before, window.canvas.drawings());
        }
        EXPECT_TRUE(window.canvas.picture().image() == wholeDrawing());
    }
    EXPECT_EQ("上门取机", panel.getFieldText(5));
}

// What a panel drew on one canvas says nothing of another it is attached to, even one that has seen
// as many drawings.
TEST_F(PanelArrange, APanelAttachedToAnotherCanvasDrawsItWhole)
{
    attach(kShownAgainLayout);
    panel.arrange(4, 10, 26, 2);
    ReferenceWindow other(window.canvas.width());
    other.load();
    other.canvas.setHeight(window.canvas.height());
    while (other.canvas.drawings() < window.canvas.drawings()) other.canvas.drawText(0, 0, "x");
    ASSERT_EQ(window.canvas.drawings(), other.canvas.drawings());
    panel.attach(other.canvas, other.editor, kShownAgainLayout);
    panel.arrange(4, 10, 26, 2);
    bool caption = false;
    for (const auto& t : other.canvas.texts()) {
        EXPECT_NE("x", t.text);
        caption = caption || t.text == "客户名称";
    }
    EXPECT_TRUE(caption);
}
