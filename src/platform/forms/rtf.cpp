/*
 * Turns RTF text into the content of a QTextDocument and back. Going in, read() checks the size
 * and the opening, then has Reader walk the bytes once: braces push and pop formats, control words
 * change the top one, and text gathers first as raw bytes, then as a string, until a format change
 * or a brace flushes it into the document. Going out, write() passes over the document twice,
 * first to collect the fonts and colours for the tables at the head, then to write paragraphs that
 * refer to them by index. Both sides must agree on words, units and index bases.
 */
#include "platform/forms/rtf.h"

#include "platform/hexdigit.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextListFormat>

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/inputbound.h"
#include "platform/forms/qtbridge.h"

namespace forms::rtf {
namespace {

// RTF indents are in twips; the document's margins in pixels at 96 dots per inch.
constexpr double kTwipsPerPixel = 15.0;
// The most bulleted paragraphs put into one QTextList by applyParagraph(): twenty bullets in a row
// become lists of 8, 8 and 4.
constexpr int kRtfListRun = 8;
// RTF counts font sizes in half points, so this is 12 points.
constexpr int kDefaultHalfPoints = 24;
// 1638 points, the largest size a rich-edit box offers; a larger \fs is broken and read as the default.
constexpr int kMaxHalfPoints = 3276;

// Where the bytes of a group go. A nested group inherits the value, so one group set to Skip hides
// the groups inside it as well.
enum class Dest { Text, Skip, FontTable, ColourTable };

// The font is a key of fonts_ and the colour an index into colours_. Neither is checked when read;
// charFormat() looks them up at insertion, and a number without an entry leaves that property
// unset.
struct CharState {
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false, italic = false, underline = false, strike = false;
    int colour = 0;
};

// Indents stay in twips here, as read. A negative first is a hanging indent: \fi-360 becomes a
// text indent of -24 pixels.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int first = 0, left = 0, right = 0;
    bool bullet = false;
};

struct GroupState {
    CharState c;
    ParaState p;
    int uc = 1;
    Dest dest = Dest::Text;
};

// ASCII ranges whatever the locale: GBK bytes, which can be negative as char, count as neither
// letter nor digit.
bool isLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Destinations whose content is never text of the document.
bool skippedDestination(const std::string& word)
{
    // A destination marked with \* is skipped by controlWord() whatever its name, so this list
    // matters for names met without that mark.
    static const char* const words[] = {"pict", "object", "info", "stylesheet", "header", "headerl", "headerr",
                                        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "pntext",
                                        "fldinst", "xe", "tc", "listtable", "listoverridetable", "rsidtbl",
                                        "generator", "themedata", "falt", "panose", "annotation", "atnid",
                                        "atnauthor", "bkmkstart", "bkmkend", "nonshppict", "shppict", "shp"};
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

class Reader {
public:
    Reader(const std::string& rtf, QTextDocument& document) : in_(rtf), cursor_(&document) {}

    // Relies on the text opening with "{", which looksLikeRtf() has checked by the time read()
    // calls this; the depth count would not work otherwise.
    void run()
    {
        std::size_t depth = 0;
        while (pos_ < in_.size()) {
            const char ch = in_[pos_];
            if (ch == '{') {
                ++pos_;
                // Text before the brace belongs to the outer group, so it goes in while that group
                // is still on top.
                flush();
                stack_.push_back(stack_.empty() ? GroupState() : stack_.back());
                ++depth;
                skipCount_ = 0;
            } else if (ch == '}') {
                ++pos_;
                // Must come before the pop: in {\b x} the x has to be inserted while the bold
                // state is still on top.
                flush();
                if (!stack_.empty()) {
                    const Dest closed = stack_.back().dest;
                    stack_.pop_back();
                    // A font entry without its ";" still names its font.
                    if (closed == Dest::FontTable && fontDef_ >= 0 && !fontName_.empty()) endFontEntry();
                }
                skipCount_ = 0;
                // The brace that closes the outermost group ends the reading; bytes after it are
                // ignored.
                if (--depth == 0) break;
            } else if (ch == '\\') {
                ++pos_;
                controlWord();
            } else if (ch == '\r' || ch == '\n') {
                // Line breaks in the source are not text; paragraphs come from \par.
                ++pos_;
            } else {
                ++pos_;
                if (!stack_.empty()) textByte(ch);
            }
        }
        // Matters for a text that breaks off with groups still open: its tail is inserted here.
        // After a complete text the stack is empty and this does nothing.
        flush();
        finish();
    }

private:
    GroupState& top() { return stack_.back(); }

    void controlWord()
    {
        if (pos_ >= in_.size() || stack_.empty()) return;
        const char ch = in_[pos_];
        if (!isLetter(ch)) {
            ++pos_;
            controlSymbol(ch);
            return;
        }
        std::string word;
        while (pos_ < in_.size() && isLetter(in_[pos_])) word += in_[pos_++];
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        // A minus sign belongs to the word if a digit follows; otherwise it stays where it is and
        // is read as text.
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            hasParam = true;
            // Further digits are consumed but no longer added, so the value stays at or below
            // 999999999 and fits the int that apply() takes.
            if (param < 100000000) param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative) param = -param;
        // One space belongs to the control word as its end; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        // Comes before the Skip test because the data may lie in a skipped picture, where a byte
        // equal to a brace would upset the group count. The jump may land past the end, as reads
        // of in_ compare pos_ with the size first.
        if (word == "bin") {
            // Binary data: its bytes are not RTF.
            pos_ += static_cast<std::size_t>(std::max(0L, param));
            return;
        }
        if (top().dest == Dest::Skip) return;
        if (starPending_) {
            // The \pn group is nested in the one that holds the paragraph's text, so the flag goes
            // to the parent; on the top entry it would be lost at the closing brace.
            starPending_ = false;
            // {\*\pn ...} says the paragraph has a bullet; every other such destination is skipped.
            if (word == "pn" && stack_.size() >= 2) stack_[stack_.size() - 2].p.bullet = true;
            flush();
            top().dest = Dest::Skip;
            return;
        }
        apply(word, hasParam, static_cast<int>(param));
    }

    void controlSymbol(char ch)
    {
        if (ch == '\'') {
            if (pos_ + 1 < in_.size() && platform::hexDigitValue(in_[pos_]) >= 0 && platform::hexDigitValue(in_[pos_ + 1]) >= 0) {
                const char byte = static_cast<char>(platform::hexDigitValue(in_[pos_]) * 16 + platform::hexDigitValue(in_[pos_ + 1]));
                pos_ += 2;
                textByte(byte);
            }
            return;
        }
        if (top().dest == Dest::Skip) return;
        switch (ch) {
        case '\\':
        case '{':
        case '}': textByte(ch); break;
        case '~': unicode(0x00A0); break;
        case '_': unicode(0x2011); break;
        case '*': starPending_ = true; break;
        // After a backslash and CR, the LF of a CR LF pair is dropped by run(), so the pair makes
        // one paragraph.
        case '\r':
        case '\n': paragraph(); break;
        default: break;  // \- and the other symbols show nothing
        }
    }

    void apply(const std::string& w, bool hasParam, int n)
    {
        GroupState& s = top();
        // A bare switch word turns its format on and a zero turns it off: \b is on, \b0 is off.
        const bool on = !hasParam || n != 0;
        if (w == "fonttbl") {
            flush();
            s.dest = Dest::FontTable;
        } else if (w == "colortbl") {
            flush();
            s.dest = Dest::ColourTable;
            colours_.clear();
            red_ = green_ = blue_ = -1;
        } else if (skippedDestination(w)) {
            flush();
            s.dest = Dest::Skip;
        } else if (s.dest == Dest::FontTable) {
            if (w == "f") {
                fontDef_ = n;
                fontName_.clear();
            }
        } else if (s.dest == Dest::ColourTable) {
            if (w == "red") red_ = n;
            else if (w == "green") green_ = n;
            else if (w == "blue") blue_ = n;
        } else if (w == "deff") {
            // Also set on the current group, so text that comes before any \f, in this group or
            // those opened later in it, uses the default font.
            defaultFont_ = n;
            s.c.font = n;
        } else if (w == "uc") {
            s.uc = std::max(0, n);
        } else if (w == "u") {
            unicode(n < 0 ? n + 65536 : n);
            skipCount_ = s.uc;
        } else if (w == "par") {
            paragraph();
        } else if (w == "line") {
            unicode(0x2028);
        } else if (w == "tab") {
            unicode('\t');
        } else if (w == "emdash") {
            unicode(0x2014);
        } else if (w == "endash") {
            unicode(0x2013);
        } else if (w == "bullet") {
            unicode(0x2022);
        } else if (w == "lquote") {
            unicode(0x2018);
        } else if (w == "rquote") {
            unicode(0x2019);
        } else if (w == "ldblquote") {
            unicode(0x201C);
        } else if (w == "rdblquote") {
            unicode(0x201D);
        } else {
            // Format words: the text read so far keeps the format it was read under.
            flush();
            if (w == "f") s.c.font = n;
            else if (w == "fs") s.c.halfPoints = n > 0 && n <= kMaxHalfPoints ? n : kDefaultHalfPoints;
            else if (w == "b") s.c.bold = on;
            else if (w == "i") s.c.italic = on;
            else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" || w == "ulwave")
                s.c.underline = on;
            else if (w == "ulnone") s.c.underline = false;
            else if (w == "strike") s.c.strike = on;
            else if (w == "cf") s.c.colour = n;
            else if (w == "plain") {
                // The size, switches and colour return to their defaults, but the font goes to the
                // one named by \deff, which need not be number 0.
                s.c = CharState();
                s.c.font = defaultFont_;
            } else if (w == "pard") s.p = ParaState();
            else if (w == "ql") s.p.align = Qt::AlignLeft;
            else if (w == "qc") s.p.align = Qt::AlignHCenter;
            else if (w == "qr") s.p.align = Qt::AlignRight;
            else if (w == "qj") s.p.align = Qt::AlignJustify;
            else if (w == "fi") s.p.first = n;
            else if (w == "li") s.p.left = n;
            else if (w == "ri") s.p.right = n;
        }
    }

    void textByte(char byte)
    {
        GroupState& s = top();
        if (s.dest == Dest::Skip) return;
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (s.dest == Dest::FontTable) {
            if (byte == ';') endFontEntry();
            else fontName_ += byte;
            return;
        }
        if (s.dest == Dest::ColourTable) {
            if (byte == ';') {
                // An entry with no component given is the automatic colour, kept as -1. Masking
                // off the alpha byte keeps real colours non-negative: \red255\green128\blue0;
                // gives 0xFF8000.
                colours_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                                       ? -1
                                       : static_cast<int>(qRgb(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)) & 0xFFFFFF));
                red_ = green_ = blue_ = -1;
            }
            return;
        }
        // Kept as bytes for now, because a GBK character may be spread over two \'xx words and has
        // to be converted whole.
        bytes_ += byte;
    }

    void unicode(int code)
    {
        if (stack_.empty() || top().dest != Dest::Text) return;
        // Earlier bytes are converted first, or this character would land in front of them.
        decodeBytes();
        pending_ += QChar(static_cast<char16_t>(code));
    }

    void endFontEntry()
    {
        std::string name = fontName_;
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The number is cleared below, so the closing brace of an entry that had its ";" does not
        // store it a second time.
        if (fontDef_ >= 0) fonts_[fontDef_] = toQ(name);
        fontName_.clear();
        fontDef_ = -1;
    }

    void decodeBytes()
    {
        if (bytes_.empty()) return;
        pending_ += toQ(bytes_);
        bytes_.clear();
    }

    // Puts the text read so far into the document under the current format.
    void flush()
    {
        decodeBytes();
        if (pending_.isEmpty() || stack_.empty()) return;
        cursor_.insertText(pending_, charFormat(top().c));
        pending_.clear();
        // Remembered for finish(), which runs when the stack is normally empty and the paragraph
        // state gone.
        lastPara_ = top().p;
    }

    QTextCharFormat charFormat(const CharState& c) const
    {
        QTextCharFormat f;
        if (const auto font = fonts_.find(c.font); font != fonts_.end() && !font->second.isEmpty())
            f.setFontFamilies(QStringList{font->second});
        // Odd values give half sizes: 21 becomes 10.5 points.
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        // Entry 0 is the automatic colour; a reference past the table (a remark of another
        // program) keeps the automatic colour too.
        if (c.colour > 0 && c.colour < static_cast<int>(colours_.size()) && colours_[c.colour] >= 0) {
            const int rgb = colours_[c.colour];
            f.setForeground(QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
        return f;
    }

    void applyParagraph(const ParaState& p)
    {
        QTextBlockFormat b;
        b.setAlignment(p.align);
        // With 15 twips to a pixel, \li420 gives a margin of 28 pixels.
        b.setTextIndent(p.first / kTwipsPerPixel);
        b.setLeftMargin(p.left / kTwipsPerPixel);
        b.setRightMargin(p.right / kTwipsPerPixel);
        if (!p.bullet) {
            cursor_.setBlockFormat(b);
            // A plain paragraph ends the run, so the next bullet starts a new list.
            runList_ = nullptr;
            return;
        }
        // Bulleted paragraphs in a row share a list, as the box's own bullets do. Adding a
        // paragraph to a list makes Qt touch every paragraph already in it, so a list takes at
        // most kRtfListRun of them (a bullet list shows no numbers, and the writer asks each
        // paragraph alone); a list for each paragraph cost an object and two formats apiece.
        if (runList_ && runLength_ < kRtfListRun) {
            // The paragraph has no list yet: the list's index in its format joins it in one step.
            b.setObjectIndex(runList_->objectIndex());
            cursor_.setBlockFormat(b);
            ++runLength_;
            return;
        }
        cursor_.setBlockFormat(b);
        QTextListFormat listFormat;
        listFormat.setStyle(QTextListFormat::ListDisc);
        runList_ = cursor_.createList(listFormat);
        runLength_ = 1;
    }

    void paragraph()
    {
        flush();
        if (stack_.empty() || top().dest != Dest::Text) return;
        // The state in force at the mark formats the whole paragraph, even if it changed after the
        // text began.
        applyParagraph(top().p);
        // Empty formats keep the new paragraph from inheriting the margins, alignment or list of
        // the one just finished.
        cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
        endedWithPar_ = true;
        lastPara_ = ParaState();
    }

    void finish()
    {
        // The box ends its last paragraph with \par too: that mark makes no empty paragraph.
        if (endedWithPar_ && cursor_.block().length() <= 1 && cursor_.block().previous().isValid()) {
            // A block's length counts its separator, so a length of 1 means no text. Deleting
            // backwards joins the empty block to the one before it.
            cursor_.deletePreviousChar();
            return;
        }
        // Without a final \par the last paragraph has its text but no block format yet.
        applyParagraph(lastPara_);
    }

    // A reference, so the text must outlive the Reader; read() uses it within a single statement.
    const std::string& in_;
    std::size_t pos_ = 0;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    std::map<int, QString> fonts_;
    // Holds 0x00RRGGBB values, or -1 for the automatic colour.
    std::vector<int> colours_;
    int red_ = -1, green_ = -1, blue_ = -1;
    int fontDef_ = -1;
    std::string fontName_;
    int defaultFont_ = 0;
    // Text passes through bytes_, then pending_, then the document; decodeBytes() and flush() move
    // it on, in that order.
    std::string bytes_;
    QString pending_;
    int skipCount_ = 0;
    bool starPending_ = false;
    bool endedWithPar_ = false;
    ParaState lastPara_;
    QTextList* runList_ = nullptr;  // the list of the bulleted paragraphs just read
    int runLength_ = 0;
};

// ---- writing ----

void appendHex(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    // Needs an unsigned byte: a negative char would index outside the digits. 0xA4 gives \'a4.
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// Text as RTF: ASCII as it is, GBK characters as \'xx pairs, the rest as \uN with "?" for
// readers that do not know \u.
void appendText(std::string& out, const QString& text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
            // Placeholders of embedded objects and control characters have no text form here. The
            // tab is below 0x20 too, so its test has to come first.
            continue;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            const std::string gbk = platform::utf16ToGbk(std::u16string(1, u));
            // A lone "?" counts as a failed conversion; u is at least 0x80 here, so it cannot be a
            // real question mark.
            if (gbk.empty() || gbk == "?") {
                // Written as a signed 16-bit number, so 0xD83D comes out as -10179; Reader adds
                // the 65536 back.
                out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(u))) + "?";
            } else {
                for (const char b : gbk) appendHex(out, static_cast<unsigned char>(b));
            }
        }
    }
}

QString familyOf(const QTextCharFormat& f, const QTextDocument& document)
{
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    return document.defaultFont().family();
}

int halfPointsOf(const QTextCharFormat& f, const QTextDocument& document)
{
    double points = f.fontPointSize();
    // A font sized in pixels reports a point size of -1, hence the second fallback to 9 points.
    if (points <= 0) points = document.defaultFont().pointSizeF();
    if (points <= 0) points = 9;
    return static_cast<int>(std::lround(points * 2));
}

// 0 for the automatic colour, else 0x00RRGGBB + 1.
int colourOf(const QTextCharFormat& f)
{
    // The added 1 keeps black apart from the automatic colour: black is 1, automatic is 0.
    if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush) return 0;
    return static_cast<int>(f.foreground().color().rgb() & 0xFFFFFF) + 1;
}

// Finds the value or appends it, and returns its position either way, so positions handed out
// earlier stay valid.
template <class T>
int indexIn(std::vector<T>& list, const T& value)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return static_cast<int>(i);
    list.push_back(value);
    return static_cast<int>(list.size() - 1);
}

}  // namespace

bool looksLikeRtf(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    // The npos test has to come first, as compare() throws for a start past the end.
    return start != std::string::npos && text.compare(start, 5, "{\\rtf") == 0;
}

std::string read(const std::string& rtf, QTextDocument& document)
{
    // Done before the size check, so a text that is too large leaves an empty document, not the
    // previous one.
    document.clear();
    // Every paragraph mark costs the document far more than its five bytes.
    if (!platform::withinBound(rtf.size(), platform::kRtfBound)) return platform::tooLargeMessage(platform::kRtfBound);
    if (!looksLikeRtf(rtf)) {
        document.setPlainText(toQ(rtf));
        return {};
    }
    // As Qt does when it sets a whole text: no undo step per insertion (a long remark would keep
    // several for each paragraph), and one layout pass at the end instead of one per insertion.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    {
        QTextCursor edit(&document);
        // Reader edits through its own cursor, but the edit block belongs to the document and so
        // covers those changes too.
        edit.beginEditBlock();
        Reader(rtf, document).run();
        edit.endEditBlock();
    }
    document.setUndoRedoEnabled(undo);
    return {};
}

std::string write(const QTextDocument& document)
{
    // Entry 0 is the default family, which \deff0 and the bullet's \f0 refer to.
    std::vector<QString> fonts{document.defaultFont().family()};
    std::vector<int> colours;  // 0x00RRGGBB
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Both tables must be complete before the head is written. The second pass makes the
            // same lookups and finds each value present, so no index points past a table.
            indexIn(fonts, familyOf(f, document));
            if (const int c = colourOf(f); c > 0) indexIn(colours, c - 1);
        }

    std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134 ";
        appendText(out, fonts[i]);
        out += ";}";
    }
    out += "}\r\n";
    if (!colours.empty()) {
        // The empty first entry is the automatic colour, number 0, so position i in colours is
        // written as \cf with i + 1.
        out += "{\\colortbl ;";
        for (const int c : colours)
            out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string(c & 0xFF) + ";";
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";

    // What was last written; -1 until written once.
    int font = -1, size = -1, bold = -1, italic = -1, underline = -1, strike = -1, colour = -1;
    // The character state carries over from paragraph to paragraph, since \pard resets paragraph
    // formats and leaves character formats alone.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        out += "\\pard";
        if (block.textList()) out += "{\\pntext\\f0\\'a1\\'a4\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'a1\\'a4}}";
        const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter) out += "\\qc";
        else if (align & Qt::AlignRight) out += "\\qr";
        else if (align & Qt::AlignJustify) out += "\\qj";
        // The reverse of applyParagraph(). Rounding restores the twips: 100 twips are read as 6.67
        // pixels and written as 100 again.
        if (const long fi = std::lround(b.textIndent() * kTwipsPerPixel); fi != 0) out += "\\fi" + std::to_string(fi);
        if (const long li = std::lround(b.leftMargin() * kTwipsPerPixel); li != 0) out += "\\li" + std::to_string(li);
        if (const long ri = std::lround(b.rightMargin() * kTwipsPerPixel); ri != 0) out += "\\ri" + std::to_string(ri);
        // A space ends a control word; after the bullet's group it would be text, one more at each save.
        if (out.back() != '}') out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            std::string words;
            // Starting from -1, the first fragment states each format outright, such as \b0 for
            // text that is not bold.
            auto change = [&words](int& current, int wanted, const std::string& on, const std::string& off) {
                if (current == wanted) return;
                current = wanted;
                words += wanted ? on : off;
            };
            const int wantedFont = indexIn(fonts, familyOf(f, document));
            if (font != wantedFont) words += "\\f" + std::to_string(font = wantedFont);
            const int wantedSize = halfPointsOf(f, document);
            if (size != wantedSize) words += "\\fs" + std::to_string(size = wantedSize);
            // RTF bold is a plain switch, so weights above Medium count as bold and are read back
            // as QFont::Bold.
            change(bold, f.fontWeight() > QFont::Medium ? 1 : 0, "\\b", "\\b0");
            change(italic, f.fontItalic() ? 1 : 0, "\\i", "\\i0");
            change(underline, f.fontUnderline() ? 1 : 0, "\\ul", "\\ulnone");
            change(strike, f.fontStrikeOut() ? 1 : 0, "\\strike", "\\strike0");
            const int c = colourOf(f);
            const int wantedColour = c > 0 ? indexIn(colours, c - 1) + 1 : 0;
            if (colour != wantedColour) words += "\\cf" + std::to_string(colour = wantedColour);
            // The space keeps the text from joining the last word: \cf0 followed directly by 12
            // would be read as \cf012.
            if (!words.empty()) out += words + ' ';
            appendText(out, fragment.text());
        }
        // The last paragraph gets its mark too; finish() takes away the empty paragraph this would
        // leave on reading.
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

}  // namespace forms::rtf
