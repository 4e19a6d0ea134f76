// The definition tree's work without its window: captions and choices from the caption template,
// the value an editor stores, the checks of the move menu and the exchange of two members.
#include "admin/kinddefinitioneditor.h"
#include "common/layouts/kinddefinitions.h"
#include "documents/kindcaptions.h"
#include "platform/json/jsonobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A text that does not parse fails the test through EXPECT_TRUE, but the object is still returned,
// so the checks after it run on whatever was read.
JsonObject parsed(const std::string& text)
{
    JsonObject object;
    EXPECT_TRUE(object.parse(text));
    return object;
}

TEST(KindDefinitionTree, CaptionsComeFromTheSourceThenTheTemplateAndTheSectionsHaveTheirOwn)
{
    // The two possible sources: the built-in definition, whose fields carry captions of their own,
    // and an empty object, which leaves the caption template alone to answer.
    const JsonObject systemKind = parsed(kindDefinitionTemplate());
    const JsonObject none;
    struct Case {
        const char* member;
        const char* parent;
        bool fromDefault;
        const char* caption;
    } cases[] = {
        {"H", "", false, "单据头"},
        {"B", "", false, "单据行为"},
        {"L", "", false, "单据左边"},
        {"R", "", false, "单据右边"},
        {"F", "", false, "服务反馈"},
        {"n", "", false, "单据标志"},
        {"c", "", false, "单据名称"},
        {"P", "", false, "单价智能提示"},
        {"idate", "", false, "单据日期"},
        {"C", "", false, "单据颜色"},
        // A field's caption only from a default definition in the source.
        {"BH", "H", true, "维修单号"},
        {"BH", "H", false, ""},
        {"SM", "R", true, "说明"},
        {"w", "H.BH", false, "宽度"},
        {"l", "H.BH", false, "客户类型"},
        {"l", "F.CLJG", true, ""},
        {"f", "R.SL", false, "小数位数"},
        {"f", "L.BH", false, ""},
        {"q", "B", false, "数量立即提示方式"},
        {"rbA", "B", false, ""},
        {"t", "B.S1", false, "保存表"},
        {"a", "B.S2", false, "业务性质"},
        {"p10", "P", false, "最近维修单价"},
        {"v", "P.p4", false, "是否显示"},
        {"d", "itype", false, "发票类型"},
        {"b", "C", true, ""},
    };
    // BH under H shows the difference: with the built-in definition as source its caption is 维修单号,
    // with the empty source it is an empty text. An attribute such as w under H.BH has its caption
    // 宽度 without any source.
    for (const Case& c : cases)
        EXPECT_EQ(c.caption, definitionRowCaption(c.fromDefault ? systemKind : none, c.member, c.parent))
            << c.parent << "." << c.member;
}

TEST(KindDefinitionTree, ChoicesShowAValueByItsPositionOrItsOwnText)
{
    // The items number is the length of the choice list. Zero marks a free text, where the display
    // has to be the value unchanged.
    struct Case {
        const char* path;
        const char* value;
        std::size_t items;
        const char* display;
    } cases[] = {
        {"idate.v", "1", 2, "是"},
        {"itype.d", "2", 4, "增值税发票"},
        {"H.BH.t", "7", 8, "日期时间框"},
        {"F.CLJG.t", "4", 8, "动态提示下拉框"},
        {"H.BH.l", "0", 1, "厂商"},
        {"L.MC.a", "left", 3, "左对齐"},
        {"L.BH.a", "center", 3, "居中"},
        {"R.SL.a", "right", 3, "右对齐"},
        {"B.S1.d", "o,i", 2, "出"},
        {"B.S2.d", "i,o", 2, "进"},
        {"B.S1.t", "invoice", 2, "库存实数"},
        {"B.S1.a", "16", 19, "维修安装"},
        {"B.S2.a", "16", 19, "维修工单"},
        {"P.p3.v", "0", 2, "否"},
        // Outside its choices by position: shown empty; a text that is no number is position 0.
        {"B.q", "5", 3, ""},
        {"B.q", "1.5", 3, ""},
        {"B.p", "abc", 3, "不提示"},
        // Free text: the root's members, widths, colours, captions.
        {"n", "CD", 0, "CD"},
        {"c", "新单据类型", 0, "新单据类型"},
        {"H.BH.w", "150", 0, "150"},
        {"H.BH.col", "16711680", 0, "16711680"},
        {"H.BH.c", "维修单号", 0, "维修单号"},
        {"R.SL.f", "0.00", 0, "0.00"},
        {"C.b", "#008000", 0, "#008000"},
        {"B.rbA", "0", 0, "0"},
    };
    for (const Case& c : cases) {
        // A stored value is shown in one of two ways. A position picks the item, so idate.v with 1
        // shows the second of two, 是; a value with a text of its own, such as left or "o,i", is
        // matched by that text.
        const DefinitionChoices choices = definitionValueChoices(c.path, c.value);
        EXPECT_EQ(c.items, choices.items.size()) << c.path;
        EXPECT_EQ(c.display, choices.display) << c.path << " " << c.value;
    }
    // The value is empty here, so the list of choices must depend on the path alone.
    EXPECT_EQ((std::vector<std::string>{"左对齐", "居中", "右对齐"}), definitionValueChoices("R.DJ.a", "").items);
}

TEST(KindDefinitionTree, TheMembersOfAnObjectAreListedInOrderWithoutToJson)
{
    // H holds a member named toJSON between two fields, with a plain number as its value. It must
    // not become a row, which is why H is expected to give two rows and not three.
    const JsonObject definition = parsed(R"({"n":"XS","H":{"BH":{"c":"单号","w":120},"toJSON":1,"KH":{}},"B":{"q":1}})");
    const JsonObject source = parsed(kindDefinitionTemplate());
    std::vector<DefinitionRow> root = definitionMemberRows(definition, source, "", 1);
    // One call lists one level: the rows are n, H and B, and the fields inside H need a call of
    // their own with the path "H".
    ASSERT_EQ(3u, root.size());
    EXPECT_EQ("n", root[0].path);
    EXPECT_FALSE(root[0].group);
    EXPECT_EQ("XS", root[0].value);
    EXPECT_EQ("单据头", root[1].caption);
    EXPECT_TRUE(root[1].group);
    // A group has its content in the rows below it, so its own value stays empty.
    EXPECT_EQ("", root[1].value);
    std::vector<DefinitionRow> fields = definitionMemberRows(definition, source, "H", 2);
    ASSERT_EQ(2u, fields.size());
    EXPECT_EQ("H.BH", fields[0].path);
    // The definition itself names this field 单号, but the row shows the caption of the source,
    // 维修单号.
    EXPECT_EQ("维修单号", fields[0].caption);
    EXPECT_EQ(2, fields[0].indent);
    EXPECT_EQ("H.KH", fields[1].path);
    EXPECT_TRUE(fields[1].group);
    // KH is an empty object: it counts as a group in the listing above, yet listing its members
    // gives no rows.
    EXPECT_TRUE(definitionMemberRows(definition, source, "H.KH", 3).empty());
    std::vector<DefinitionRow> attributes = definitionMemberRows(definition, source, "H.BH", 3);
    ASSERT_EQ(2u, attributes.size());
    EXPECT_EQ("标题", attributes[0].caption);
    // The width is the number 120 in the definition and reaches the row as text.
    EXPECT_EQ("120", attributes[1].value);
}

TEST(KindDefinitionTree, AnEditorsValueIsStoredAsItsChoiceOrAsTypedAndNeverRunAsScript)
{
    JsonObject definition = parsed(kindDefinitionTemplate());
    // Stores through the same choices an editor would offer and returns the member as JSON. The
    // quotes in the expected texts therefore tell a stored string from a stored number. A chosen
    // index of -1 means that the typed text counts.
    auto store = [&](const char* path, int chosen, const std::string& typed) {
        storeDefinitionValue(definition, path, definitionValueChoices(path, ""), chosen, typed);
        return definition.getJson(path);
    };
    // The second item, 进, is stored as its own text "i,o"; the caption passed as typed text does
    // not reach the definition.
    EXPECT_EQ(R"("i,o")", store("B.S1.d", 1, "进"));
    EXPECT_EQ(R"("o,i")", store("B.S1.d", 0, "出"));
    EXPECT_EQ(R"("right")", store("L.MC.a", 2, "右对齐"));
    EXPECT_EQ(R"("left")", store("L.MC.a", 0, "左对齐"));
    // This list has no texts of its own, so the position is stored, as the number 2 without
    // quotes.
    EXPECT_EQ("2", store("B.q", 2, "当前仓库的数量"));
    EXPECT_EQ("1", store("P.p2.v", 1, "是"));
    // A width is a number; a text that is none is 0.
    EXPECT_EQ("0", store("H.BH.w", -1, "宽"));
    EXPECT_EQ("95", store("H.BH.w", -1, "95"));
    // A colour number left through the editor becomes its text.
    EXPECT_EQ(R"("16711680")", store("H.DJLX.col", -1, "16711680"));
    // A single quote, a double quote and a backslash in one text: each would need escaping
    // somewhere, and reading the member back must give exactly what was typed.
    const std::string typed = "王'五\"的\\店";
    store("H.BH.c", -1, typed);
    EXPECT_EQ(typed, definition.getText("H.BH.c"));
    // Pasted into a script between single quotes, this text would end the string and assign n. It
    // has to come back as plain text, and n, checked next, must still be CD.
    store("c", -1, "x';da.n='hacked';'");
    EXPECT_EQ("x';da.n='hacked';'", definition.getText("c"));
    EXPECT_EQ("CD", definition.getText("n"));
    // No item chosen: nothing is stored.
    EXPECT_EQ("0", store("B.p", -1, ""));
}

TEST(KindDefinitionTree, MovesAreRefusedAtTheEndsOfAnObjectAndNextToAnOpenMember)
{
    // root; n; c; H open with BH, CPBH; F closed.
    const std::vector<int> indents{0, 1, 1, 1, 2, 2, 1};
    // The refusals are compared as whole texts; an empty refusal in the cases below means that the
    // move is allowed.
    const std::string first = "该结点是第一个，不能继续向上移动！", last = "该结点是最后一个，不能继续向下移动！",
                      open = "必须收起子项目才能移动！";
    struct Case {
        int row, direction;
        std::string refusal;
    } cases[] = {
        {4, -1, first}, {5, 1, last},  {1, -1, first}, {6, 1, last},  {3, -1, open}, {3, 1, open},
        {6, -1, open},  {2, 1, open},  {1, 1, ""},     {2, -1, ""},   {5, -1, ""},   {4, 1, ""},
    };
    // Rows count from the root as 0, and only the indents tell the structure. Row 5 moving down
    // meets indent 1 after its own 2, so it is the last of its object. Row 6 moving up meets
    // indent 2 above its own 1, so the member before it is open.
    for (const Case& c : cases) EXPECT_EQ(c.refusal, definitionMoveRefusal(indents, c.row, c.direction)) << c.row << " " << c.direction;
}

TEST(KindDefinitionTree, AnExchangeMovesOnlyTheTwoMembersOfThatObject)
{
    // The same two columns stand in both halves: only the left half's change.
    JsonObject definition = parsed(R"({"n":"XS","L":{"XH":{"c":"型号","w":80},"GG":{"c":"规格","w":80},"JLDW":{"w":40}},)"
                                   R"("R":{"XH":{"c":"型号","w":80},"GG":{"c":"规格","w":80}}})");
    // XH and GG trade places inside L, each taking its whole value along, while JLDW keeps the
    // third place.
    ASSERT_TRUE(exchangeDefinitionMembers(definition, "L.XH", "L.GG"));
    EXPECT_EQ(R"({"n":"XS","L":{"GG":{"c":"规格","w":80},"XH":{"c":"型号","w":80},"JLDW":{"w":40}},)"
              R"("R":{"XH":{"c":"型号","w":80},"GG":{"c":"规格","w":80}}})",
              definition.toText());
    // Members of two different objects cannot be exchanged, even when both paths exist.
    EXPECT_FALSE(exchangeDefinitionMembers(definition, "L.XH", "R.GG"));

    JsonObject builtin = parsed(kindDefinitionTemplate());
    // The same exchange on the built-in definition, at the very end of B: zs must now stand before
    // hp, and the closing brace must follow hp directly.
    ASSERT_TRUE(exchangeDefinitionMembers(builtin, "B.zs", "B.hp"));
    const std::string text = builtin.toText();
    EXPECT_NE(std::string::npos, text.find(R"("uS":0,"zs":1,"hp":0})")) << text;
}

TEST(KindDefinitionTree, TheBuiltInTextsReadAndSerialiseAsStrictJsonWithoutTheFunction)
{
    const JsonObject definition = parsed(kindDefinitionTemplate());
    const std::string text = definition.toText();
    // The built-in text carries a function that the lenient parse accepts; it must be gone from
    // the serialised text, since JSON has no functions.
    EXPECT_EQ(std::string::npos, text.find("toString"));
    EXPECT_EQ(0u, text.find(R"({"n":"CD","c":"新单据类型","idate":{"v":1},"itype":{"v":1,"d":2},"C":{"b":"#008000","f":"#FFF"},"H":{"BH":)"));
    // Reading the output again with the strict parser shows that the serialised text needs none of
    // the lenient parser's allowances.
    JsonObject strict;
    EXPECT_TRUE(strict.parseStrict(text));
    std::vector<std::string> names;
    strict.getKeys(names);
    EXPECT_EQ((std::vector<std::string>{"n", "c", "idate", "itype", "C", "H", "F", "L", "R", "B", "P"}), names);
    // The vector is used again without clearing: getKeys replaces its contents, so the 12 names of
    // F are not added to the 34 of H.
    strict.getKeys(names, "H");
    EXPECT_EQ(34u, names.size());
    strict.getKeys(names, "F");
    EXPECT_EQ(12u, names.size());
    JsonObject captions;
    EXPECT_TRUE(captions.parseStrict(definitionCaptionTemplate()));
    // The template does have an entry for rbA, the text 0, although the caption expected for that
    // row in the first test is empty.
    EXPECT_EQ("0", captions.getText("B.rbA"));
}

}  // namespace
