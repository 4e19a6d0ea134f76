/*
 * Turns a layout text into a row of picture buttons. buildToolbar reads the entries under "H" from
 * toolbarLayoutText and has createToolbarButton draw each face on one shared canvas, whose picture
 * the button then keeps. The button list doubles as the state: while it holds entries, a call only
 * places the buttons again and ignores the layout text. The icon source is a plain pointer that is
 * handed out but not used by the building itself.
 */
#include "common/toolbar/toolbar.h"

#include "common/layouts/layoutdefaults.h"
#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/superbtn.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"
#include "platform/json/scriptvalue.h"

namespace {

constexpr int kFaceBorder = 0xC0C0C0;
constexpr int kFaceFill = 0xFFFFFF;
constexpr int kFaceHighlight = 0xEBBB09;  // RGB(9, 187, 235)
constexpr int kGreyText = 0x808080;

// A member name as a quoted script string; GBK trail bytes are copied as they are.
std::string quotedKey(const std::string& key)
{
    std::string out = "[\"";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // A trail byte may be 0x5C, the backslash; escaping it would break the character, so both
        // bytes are copied together.
        if (c >= 0x80 && i + 1 < key.size()) {
            out += key[i];
            out += key[++i];
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += key[i];
    }
    return out + "\"]";
}

}  // namespace

const forms::Picture& toolbarDropDownMark()
{
    constexpr int c = 0x847269;  // RGB(105, 114, 132)
    // Row by row, a triangle of 5, 3 and 1 pixels pointing down; -1 fills the places outside it.
    static const forms::Picture mark(5, 3, {c, c, c, c, c, -1, c, c, c, -1, -1, -1, c, -1, -1});
    return mark;
}

std::string toolbarLayoutText(const std::string& layoutKey)
{
    std::string text = loadLayoutSetting(layoutKey);
    // Other bars have no fixed buttons, so their text goes out as loaded.
    if (layoutKey != "toolbar") return text;
    JsonObject a, b;
    a.setText("c", "录单");
    a.setText("w", "80");
    a.setText("t", "1");
    a.setText("i", "30");
    a.setText("ts", "新单据录入");
    b.setJson("ld", a.toText());
    std::string s = b.toText();
    a.reset(0);
    a.parse(text);
    // Puts two objects side by side, as in {"ld":{...}},{"k":{...}}. Replacing the "},{" where
    // they meet with a comma merges them into one object with "ld" first.
    s += "," + a.getJson("H");
    s = platform::replaceGbkText(s, "},{", ",");
    a.reset(0);
    a.setText("c", "");
    a.setText("w", "80");
    a.setText("t", "1");
    a.setText("ts", "设置工具条");
    const std::string x1 = a.toText();
    a.reset(0);
    a.setJson("H", s);
    // Added after the merge, so it comes last. The "xl" at the start of its name makes
    // buildToolbar set it close against the button before it.
    a.setJson("H.xl1", x1);
    return a.toText();
}

forms::SuperBtn& createToolbarButton(forms::SuperBtn& templateButton, forms::DrawPanel& canvas,
                                     const std::string& caption, std::string& tag, const forms::Picture& icon,
                                     int dropDownMark, int /*extraSwitch*/, int height)
{
    forms::SuperBtn& button = templateButton.copy();
    button.setCaption(std::string());
    std::string tip;
    // The tag ab'tip'cd leaves "abcd" and the tip "tip". With a single apostrophe the tag stays
    // whole and the tip empty.
    if (const std::size_t p1 = tag.find('\''); p1 != std::string::npos) {
        const std::size_t p2 = tag.find('\'', p1 + 1);
        if (p2 != std::string::npos) {
            tip = tag.substr(p1 + 1, p2 - p1 - 1);
            tag.erase(p1, p2 - p1 + 1);
        }
    }
    const int h = height > 0 ? height : kToolbarFaceHeight;
    // The width follows from the parts, each with 6 pixels after it. A 40 pixel caption, a 24
    // pixel icon and the 5 pixel mark give 6 + 46 + 30 + 11 = 93. The drawing below must advance x
    // by the same steps.
    int w = 6;
    if (!caption.empty()) w += canvas.textWidth(caption) + 6;
    if (!icon.empty()) w += icon.width() + 6;
    const forms::Picture& mark = toolbarDropDownMark();
    if (dropDownMark == 1) w += mark.width() + 6;
    canvas.setWidth(w);
    canvas.setHeight(h);
    // Comes before the canvas is painted, because the background, pen and brush all take the
    // button's normal fill colour.
    if (button.builtInLook()) {
        button.setBuiltInLook(false);
        button.setStateColours(forms::SuperBtn::NormalState, kFaceBorder, kFaceFill);
        button.setStateColours(forms::SuperBtn::HighlightedState, kFaceBorder, kFaceHighlight);
    }
    canvas.setPanelBackColour(button.fillColour(forms::SuperBtn::NormalState));
    canvas.clear();
    canvas.setPenColour(button.fillColour(forms::SuperBtn::NormalState));
    canvas.setBrushColour(button.fillColour(forms::SuperBtn::NormalState));
    canvas.drawRect(1, 1, w - 1, h - 1);
    int x = 6;
    if (!icon.empty()) {
        canvas.drawPicture(x, static_cast<int>((h - icon.height()) / 2.0), icon);
        x += icon.width() + 6;
    }
    // x moves on past the caption, but the grey face needs the place where it began.
    int captionX = x;
    const int captionY = caption.empty() ? 0 : static_cast<int>((h - canvas.textHeight(caption)) / 2.0);
    if (!caption.empty()) {
        canvas.setTextColour(0);
        canvas.drawText(x, captionY, caption);
        x += canvas.textWidth(caption) + 6;
    }
    if (dropDownMark == 1) canvas.drawPicture(x, static_cast<int>((h - mark.height()) / 2.0), mark);
    // Taken while the caption is still black; the canvas is then drawn on again for the grey face.
    button.setPicture(forms::SuperBtn::Normal, canvas.picture());
    if (!caption.empty()) {
        canvas.setTextColour(kGreyText);
        // Only the caption is painted over, in the same place, so icon and mark look the same on
        // both faces. A button without a caption gets no grey picture.
        canvas.drawText(captionX, captionY, caption);
        button.setPicture(forms::SuperBtn::Grey, canvas.picture());
        canvas.setTextColour(0);
    }
    button.setBuiltInLook(false);
    // The caller's tag, by now without the tip part.
    button.tag = tag;
    button.setTip(tip);
    button.setWidth(w);
    button.setHeight(h);
    button.setVisible(true);
    return button;
}

namespace {
// Not owned here: whoever sets it must set it to null before the toolbar goes away.
const forms::ToolBar* iconSource = nullptr;
}

void setToolbarIconSource(const forms::ToolBar* icons) { iconSource = icons; }
const forms::ToolBar* toolbarIconSource() { return iconSource; }

void buildToolbar(forms::DrawPanel& canvas, ToolbarButtons& buttons, forms::SuperBtn& templateButton,
                  const std::string& layoutKey, const forms::ToolBar* icons)
{
    if (buttons.empty()) {
        // The faces are drawn on the canvas, which may be the bar's own visible background: it
        // gets its size and colour back, without the last face on it.
        const int canvasWidth = canvas.width(), canvasHeight = canvas.height(), canvasBack = canvas.backColour();
        JsonObject layout;
        layout.parse(toolbarLayoutText(layoutKey));
        std::vector<std::string> keys;
        layout.getKeys(keys, "H");
        for (const std::string& key : keys) {
            const std::string entry = "H" + quotedKey(key);
            // The layout's width only decides whether the entry is shown; the real width comes
            // from the drawn face.
            if (jsondetail::textToNumber(layout.getText(entry + ".w")) == 0) continue;
            const int mark = layout.getText(entry + ".t") == "1" ? 1 : 0;
            forms::Picture icon;
            const std::string iconText = layout.getText(entry + ".i");
            if (icons && !iconText.empty()) {
                const int index = jsondetail::truncateToInt(jsondetail::textToNumber(iconText));
                // An index outside the image list leaves the icon empty, and the button is built
                // without one.
                if (index >= 0 && index < icons->imageList().count()) icon = icons->imageList().at(index);
            }
            // One leading "c" is dropped from the key: "c12" gives the tag "12", while "ld" stays
            // as it is.
            std::string tag = !key.empty() && key[0] == 'c' ? key.substr(1) : key;
            forms::SuperBtn& button = createToolbarButton(templateButton, canvas, layout.getText(entry + ".c"), tag,
                                                          icon, mark, 0, templateButton.height());
            // Replaces the tip that createToolbarButton took from the tag, even when the layout
            // has no text for it.
            button.setTip(layout.getText(entry + ".ts"));
            buttons.emplace_back(&button);
        }
        canvas.setWidth(canvasWidth);
        canvas.setHeight(canvasHeight);
        canvas.setPanelBackColour(canvasBack);
        canvas.clear();
    }
    // The first row starts 20 pixels in, later rows at 0.
    int x = 20, y = 2, row = 1;
    for (const auto& ref : buttons) {
        forms::SuperBtn* b = ref.get();
        // A button that has gone takes no space, so the following ones move up.
        if (!b) continue;
        // Shown again first, since an earlier layout may have hidden it in the third row.
        b->setVisible(true);
        // At x = 960 a button 60 wide would end at 1020, past 1000, so it opens the next row.
        if (x + b->width() > kToolbarRowWidth) {
            x = 0;
            y += b->height() + 6;
            ++row;
        }
        if (row == 3) b->setVisible(false);
        // Takes back the 5 pixel gap left after the previous button, so the two touch.
        if (b->tag.rfind("xl", 0) == 0) x -= 5;
        b->move(x, y, b->width(), b->height());
        x += b->width() + 5;
    }
}
