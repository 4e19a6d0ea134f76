// The RTF reader and writer of the remark box: text the rich-edit control wrote, read with its
// formats; written RTF read back alike, and read by unrtf, which shares no code with ours.
#include <gtest/gtest.h>

#include "platform/inputbound.h"
#include "support/peakmemory.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <string>
#include <vector>

#include "forms/qtapp.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/rtf.h"
#include "support/unrtf.h"

namespace rtftest {

// As the rich-edit control writes it: 宋体 as the font, \fs18, a centred heading "标题", "红色" bold
// in colour 1 (red), then a bulleted paragraph "项目".
const std::string kControlRtf =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
    "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\qc\\lang2052\\f0\\fs18 \\'b1\\'ea\\'cc\\'e2\\par\r\n"
    "\\pard\\cf1\\b \\'ba\\'ec\\'c9\\'ab\\cf0\\b0  normal\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360 \\'cf\\'ee\\'c4\\'bf\\par\r\n"
    "}\r\n";

QString family(const QTextCharFormat& f) { return f.property(QTextFormat::FontFamilies).toStringList().value(0); }

std::vector<QTextFragment> fragments(const QTextBlock& block)
{
    std::vector<QTextFragment> out;
    for (auto it = block.begin(); !it.atEnd(); ++it) out.push_back(it.fragment());
    return out;
}

std::string roundTrip(const std::string& rtfText)
{
    QTextDocument document;
    forms::rtf::read(rtfText, document);
    return forms::rtf::write(document);
}

// The text stands inside an open tag that is not closed before it.
bool inside(const QString& html, const QString& open, const QString& close, const QString& text)
{
    const qsizetype at = html.indexOf(text);
    if (at < 0) return false;
    const qsizetype opened = html.lastIndexOf(open, at);
    return opened >= 0 && html.lastIndexOf(close, at) < opened;
}

TEST(RtfCodec, ReadsWhatTheRichEditControlWroteWithItsFormats)
{
    QTextDocument document;
    forms::rtf::read(kControlRtf, document);
    ASSERT_EQ(3, document.blockCount());
    EXPECT_EQ(forms::toQ("标题\n红色 normal\n项目"), document.toPlainText());

    const QTextBlock heading = document.begin();
    EXPECT_EQ(Qt::AlignHCenter, heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    const QTextCharFormat headingFormat = fragments(heading).at(0).charFormat();
    EXPECT_EQ(forms::toQ("宋体"), family(headingFormat));
    EXPECT_DOUBLE_EQ(9.0, headingFormat.fontPointSize());
    EXPECT_FALSE(headingFormat.fontWeight() > QFont::Medium);

    const auto line2 = fragments(heading.next());
    ASSERT_EQ(2u, line2.size());
    EXPECT_EQ(forms::toQ("红色"), line2[0].text());
    EXPECT_TRUE(line2[0].charFormat().fontWeight() > QFont::Medium);
    EXPECT_EQ(QColor(255, 0, 0), line2[0].charFormat().foreground().color());
    EXPECT_FALSE(line2[1].charFormat().fontWeight() > QFont::Medium);
    EXPECT_FALSE(line2[1].charFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(Qt::AlignLeft, heading.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask);

    // The bullet's own text (\pntext) is not content; the paragraph is a bulleted one.
    const QTextBlock item = heading.next().next();
    ASSERT_NE(nullptr, item.textList());
    EXPECT_EQ(QTextListFormat::ListDisc, item.textList()->format().style());
    EXPECT_DOUBLE_EQ(24.0, item.blockFormat().leftMargin());
    EXPECT_DOUBLE_EQ(-24.0, item.blockFormat().textIndent());
    EXPECT_EQ(nullptr, heading.textList());
}

// Reading is one step, as setting a whole text is: no undo step inside what was read, the
// document's undo setting as it was, and an edit after it undoes back to the text read.
TEST(RtfCodec, ReadingLeavesNoUndoStepsAndKeepsTheUndoSetting)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("before"));
    ASSERT_TRUE(document.isUndoAvailable());
    forms::rtf::read(kControlRtf, document);
    EXPECT_TRUE(document.isUndoRedoEnabled());
    EXPECT_FALSE(document.isUndoAvailable());
    const QString read = document.toPlainText();
    QTextCursor typing(&document);
    typing.movePosition(QTextCursor::End);
    typing.insertText(QStringLiteral("x"));
    document.undo();
    EXPECT_EQ(read, document.toPlainText());
    EXPECT_NE(nullptr, document.lastBlock().textList());

    QTextDocument noUndo;
    noUndo.setUndoRedoEnabled(false);
    forms::rtf::read(kControlRtf, noUndo);
    EXPECT_FALSE(noUndo.isUndoRedoEnabled());
    EXPECT_EQ(read, noUndo.toPlainText());
}

// Bulleted paragraphs in a row share a list, as the box's bullets do, however long the row; a
// plain paragraph ends it. Each paragraph keeps its own bullet: taking one out of its list leaves
// the others bulleted, and the text writes back paragraph by paragraph.
TEST(RtfCodec, BulletedParagraphsInARowShareListsAndEachKeepsItsBullet)
{
    const std::string bullet = "{\\pntext\\f0\\'a1\\'a4\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'a1\\'a4}}";
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n\\viewkind4\\uc1";
    std::vector<bool> bulleted;
    for (int i = 0; i < 30; ++i) {
        const bool b = i != 20;
        bulleted.push_back(b);
        rtf += "\\pard" + (b ? bullet : std::string()) + "\\f0\\fs18 line" + std::to_string(i) + "\\par\r\n";
    }
    rtf += "}\r\n";
    QTextDocument document;
    forms::rtf::read(rtf, document);
    ASSERT_EQ(30, document.blockCount());
    std::vector<QTextBlock> blocks;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) blocks.push_back(b);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(forms::toQ("line" + std::to_string(i)), blocks[i].text());
        ASSERT_EQ(bulleted[i], blocks[i].textList() != nullptr) << i;
        if (bulleted[i]) {
            EXPECT_EQ(QTextListFormat::ListDisc, blocks[i].textList()->format().style()) << i;
        }
    }
    EXPECT_EQ(blocks[0].textList(), blocks[1].textList());
    EXPECT_NE(blocks[19].textList(), blocks[21].textList());
    EXPECT_EQ(blocks[21].textList(), blocks[22].textList());

    const std::string written = forms::rtf::write(document);
    EXPECT_EQ(written, roundTrip(written));
    blocks[1].textList()->remove(blocks[1]);
    const std::string after = forms::rtf::write(document);
    QTextDocument again;
    forms::rtf::read(after, again);
    int i = 0;
    for (QTextBlock b = again.begin(); b.isValid(); b = b.next(), ++i) EXPECT_EQ(bulleted[i] && i != 1, b.textList() != nullptr) << i;
    EXPECT_EQ(30, i);
}

TEST(RtfCodec, WrittenRtfReadsBackTheSameAndWritesTheSame)
{
    const std::string first = roundTrip(kControlRtf);
    EXPECT_NE(std::string::npos, first.find("\\ansicpg936"));
    EXPECT_NE(std::string::npos, first.find("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;"));
    EXPECT_NE(std::string::npos, first.find("\\red255\\green0\\blue0;"));
    EXPECT_NE(std::string::npos, first.find("\\qc"));
    EXPECT_NE(std::string::npos, first.find("\\fs18"));
    EXPECT_NE(std::string::npos, first.find("\\'b1\\'ea\\'cc\\'e2"));
    EXPECT_EQ(first, roundTrip(first));

    QTextDocument a, b;
    forms::rtf::read(kControlRtf, a);
    forms::rtf::read(first, b);
    EXPECT_EQ(a.toPlainText(), b.toPlainText());
    EXPECT_NE(nullptr, b.lastBlock().textList());
}

TEST(RtfCodec, EscapesTabsLineBreaksAndCharactersOutsideGbk)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // U+0E01 has no GBK form; "€" has (0x80 in code page 936).
    cursor.insertText(QStringLiteral(u"a\\b{c}\td") + QChar(0x2028) + QStringLiteral(u"e\u0E01\u20AC"));
    const std::string written = forms::rtf::write(document);
    EXPECT_NE(std::string::npos, written.find("a\\\\b\\{c\\}\\tab d\\line e\\u3585?\\'80"));
    QTextDocument back;
    forms::rtf::read(written, back);
    EXPECT_EQ(document.toPlainText(), back.toPlainText());

    // \ucN: the N characters after \u are the fallback for other readers.
    forms::rtf::read("{\\rtf1\\ansi\\ansicpg936 x\\uc2\\u8364\\'80\\'80y\\uc0\\u8364 z}", back);
    EXPECT_EQ(QStringLiteral(u"x\u20ACy\u20ACz"), back.toPlainText());
}

TEST(RtfCodec, SkipsPicturesObjectsAndUnknownWordsKeepingTheText)
{
    const std::string withPicture =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\uc1\\pard\\f0\\fs18 "
        "\\'ce\\'ac{\\pict\\wmetafile8\\picw2117\\pich1270 0100090000036e04\\'ab{\\bin3 }}}}}\\'d0\\'de"
        "{\\object\\objemb{\\*\\objdata 0105000002}{\\result text}}\\frobnicate12 {\\*\\unknowndest gone} ok\\par}";
    QTextDocument document;
    forms::rtf::read(withPicture, document);
    EXPECT_EQ(forms::toQ("维修 ok"), document.toPlainText());
}

// References a remark of another program may hold past its tables: a colour one past the end (or
// left from a longer table before it), negative or huge numbers. The text keeps the automatic
// colour, the default font and the default size.
TEST(RtfCodec, ReferencesOutsideTheTablesKeepTheDefaults)
{
    const std::string red = "{\\colortbl ;\\red255\\green0\\blue0;}";
    const std::string fonts = "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}";
    struct Case {
        const char* words;
        bool defaultFont;  // the text stays in f0, the table's one font
    };
    const Case cases[] = {
        {"\\cf2 ", true},        {"\\cf-1 ", true},        {"\\cf99999999 ", true}, {"\\cf1\\cf2 ", true},
        {"\\f1 ", false},        {"\\f-3 ", false},        {"\\f2147483647 ", false}, {"\\fs-4 ", true},
        {"\\fs0 ", true},        {"\\fs99999999 ", true},  {"\\fs3277 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        QTextDocument document;
        forms::rtf::read("{\\rtf1" + fonts + red + c.words + "over\\par}", document);
        const std::vector<QTextFragment> parts = fragments(document.firstBlock());
        ASSERT_EQ(1u, parts.size());
        EXPECT_EQ(QStringLiteral("over"), parts[0].text());
        const QTextCharFormat f = parts[0].charFormat();
        EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)) << f.foreground().color().name().toStdString();
        EXPECT_EQ(12.0, f.fontPointSize());
        EXPECT_EQ(c.defaultFont ? forms::toQ("宋体") : QString(), family(f)) << family(f).toStdString();
    }
    // A second, shorter colour table replaces the first: its old entries are gone, not reused.
    QTextDocument document;
    forms::rtf::read("{\\rtf1{\\colortbl ;\\red0\\green255\\blue0;\\red0\\green0\\blue255;\\red9\\green9\\blue9;}" + red +
                         "\\cf1 a\\cf2 b\\cf3 c\\par}",
                     document);
    const std::vector<QTextFragment> parts = fragments(document.firstBlock());
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(QColor(255, 0, 0), parts[0].charFormat().foreground().color());
    EXPECT_EQ(QStringLiteral("bc"), parts[1].text());
    EXPECT_FALSE(parts[1].charFormat().hasProperty(QTextFormat::ForegroundBrush));
    // The largest size there is still reads as it is.
    forms::rtf::read("{\\rtf1\\fs3276 big\\par}", document);
    EXPECT_EQ(1638.0, fragments(document.firstBlock())[0].charFormat().fontPointSize());
}

TEST(RtfCodec, PlainTextIsTakenAsItIs)
{
    QTextDocument document;
    forms::rtf::read("不是RTF {\\b 文本}", document);
    EXPECT_EQ(forms::toQ("不是RTF {\\b 文本}"), document.toPlainText());
    EXPECT_FALSE(forms::rtf::looksLikeRtf("不是RTF"));
    EXPECT_TRUE(forms::rtf::looksLikeRtf("  {\\rtf1}"));
}

TEST(RtfCodec, UnrtfReadsTheWrittenTextWithItsFormats)
{
    if (!testsupport::unrtfInstalled()) GTEST_SKIP() << "unrtf is not installed (scripts/deps.sh installs it)";
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    auto insert = [&](const char* text, auto set) {
        QTextCharFormat f = plain;
        set(f);
        cursor.insertText(forms::toQ(text), f);
    };
    insert("粗体", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    insert("斜体", [](QTextCharFormat& f) { f.setFontItalic(true); });
    insert("下划线", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    insert("红色", [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
    insert("蓝色", [](QTextCharFormat& f) { f.setForeground(QColor(0, 0, 255)); });
    const QString html = testsupport::unrtfHtml(forms::rtf::write(document));
    ASSERT_FALSE(html.isEmpty());
    const std::string shown = html.toStdString();
    EXPECT_TRUE(inside(html, QStringLiteral("<b>"), QStringLiteral("</b>"), forms::toQ("粗体"))) << shown;
    EXPECT_FALSE(inside(html, QStringLiteral("<b>"), QStringLiteral("</b>"), forms::toQ("斜体"))) << shown;
    EXPECT_TRUE(inside(html, QStringLiteral("<i>"), QStringLiteral("</i>"), forms::toQ("斜体"))) << shown;
    EXPECT_TRUE(inside(html, QStringLiteral("<u>"), QStringLiteral("</u>"), forms::toQ("下划线"))) << shown;
    EXPECT_TRUE(html.contains(forms::toQ("<font color=\"#ff0000\">红色"))) << shown;
    EXPECT_TRUE(html.contains(forms::toQ("<font color=\"#0000ff\">蓝色"))) << shown;
}

}  // namespace rtftest

// A remark of a few MB of paragraph marks would take the document gigabytes: past the bound it is
// not read, and the reader says so.
TEST(RtfCodec, ATextPastItsBoundIsNotRead)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936 x";
    while (rtf.size() <= platform::kRtfBound.bytes) rtf += "\\par\\par\\par\\par";
    rtf += "}";
    QTextDocument document;
    const testsupport::PeakMemory peak;
    EXPECT_EQ("RTF文字超过 16 MB，无法读取", forms::rtf::read(rtf, document));
    EXPECT_TRUE(document.isEmpty());
    if (testsupport::kMemoryFiguresHold) {
        EXPECT_LT(peak.growthMiB(), 32);
    }
    EXPECT_EQ("", forms::rtf::read("{\\rtf1 x\\par y}", document));
    EXPECT_EQ("x\ny", document.toPlainText().toStdString());
}
