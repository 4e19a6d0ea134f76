// FieldPanel on its canvas: binding, the mouse cycle, layout into rows and columns, drawing of
// captions, boxes, buttons and values, and committing the editor's content into a field.
#include "common/fieldpanel/fieldpanel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/dialogs/datesegment.h"
#include "common/fieldpanel/fieldbox.h"
#include "common/fieldpanel/panelvalues.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/keys.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

namespace {

constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey = 0x808080;        // read-only values, heading rows
constexpr int kOutline = 0xC0C0C0;     // boxes, buttons, separator lines
constexpr int kOpenOutline = 0xEAD3BF;  // RGB(191, 211, 234): the field being opened
constexpr int kReadOnlyFill = 0xF0F0F0;  // the face of a box that takes no typing, as a disabled edit box
constexpr int kRequired = 0xC06000;    // RGB(0, 96, 192)
const char* const kZeroDate = "0000-00-00 00:00:00";

bool isDateType(const std::string& type) { return type == "6" || type == "7"; }
int dateLength(const std::string& type) { return type == "6" ? 10 : 16; }
// Types "0" to "7" keep the 20 pixels right of the box for their button.
bool hasButtonZone(const std::string& type) { return type.size() == 1 && type[0] >= '0' && type[0] <= '7'; }

// Built-in icons as pixel art: '#' black, '.' the background, ' ' transparent, others as listed.
forms::Picture iconFrom(const std::vector<const char*>& rows, int background)
{
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(std::string(rows[0]).size());
    std::vector<int> pixels;
    for (const char* row : rows)
        for (int x = 0; x < w; ++x) {
            switch (row[x]) {
            case '#': pixels.push_back(kBlack); break;
            case '.': pixels.push_back(background); break;
            case 'w': pixels.push_back(kWhite); break;
            case 'g': pixels.push_back(kGrey); break;
            case 'b': pixels.push_back(kRequired); break;
            case 'r': pixels.push_back(0x2020C0); break;
            default: pixels.push_back(-1); break;
            }
        }
    return forms::Picture(w, h, pixels);
}

const forms::Picture& downArrowIcon()
{
    static const forms::Picture icon = iconFrom({".............", ".............", ".............",
                                                 ".............", "...#######...", "....#####....",
                                                 ".....###.....", "......#......", ".............",
                                                 ".............", "............."},
                                                0xFAFAFA);
    return icon;
}

const forms::Picture& ellipsisIcon()
{
    static const forms::Picture icon =
        iconFrom({"............", "............", ".##..##..##.", ".##..##..##.", "............", "............"},
                 0xC0C0C0);
    return icon;
}

const forms::Picture& calendarIcon()
{
    static const forms::Picture icon = iconFrom({"                ",
                                                 "   g      g     ",
                                                 " bbgbbbbbbgbbbb ",
                                                 " bbbbbbbbbbbbbb ",
                                                 " gwwwwwwwwwwwwg ",
                                                 " gwggwggwggwggg ",
                                                 " gwggwggwggwggg ",
                                                 " gwwwwwwwwwwwwg ",
                                                 " gwggwggwrrwggg ",
                                                 " gwggwggwrrwggg ",
                                                 " gwwwwwwwwwwwwg ",
                                                 " gwggwggwggwggg ",
                                                 " gwggwggwggwggg ",
                                                 " gwwwwwwwwwwwwg ",
                                                 " gggggggggggggg ",
                                                 "                "},
                                                -1);
    return icon;
}

const forms::Picture* iconOf(const std::string& type)
{
    if (type == "0" || type == "1" || type == "4") return &downArrowIcon();
    if (type == "2" || type == "3" || type == "5") return &ellipsisIcon();
    if (isDateType(type)) return &calendarIcon();
    return nullptr;
}

}  // namespace

int wholeNumber(double value)
{
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool splitFieldBox(const std::string& box, FieldBox& out, bool exactlyFour)
{
    std::vector<std::string> pieces(1);
    for (char c : box) {
        if (c == ',')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    if (pieces.size() < 4 || (exactlyFour && pieces.size() != 4)) return false;
    out.left = wholeNumber(readNumber(pieces[0]));
    out.top = wholeNumber(readNumber(pieces[1]));
    out.width = wholeNumber(readNumber(pieces[2]));
    out.height = wholeNumber(readNumber(pieces[3]));
    return true;
}

std::string joinFieldBox(int left, int top, int width, int height)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," + std::to_string(height);
}

int FieldPanel::textWidth(const std::string& text) const
{
    if (measure_.width) return measure_.width(text);
    const forms::DrawPanel* c = canvas_.get();
    return c ? c->textWidth(text) : 0;
}

int FieldPanel::textHeight(const std::string& text) const
{
    if (measure_.height) return measure_.height(text);
    const forms::DrawPanel* c = canvas_.get();
    return c ? c->textHeight(text) : 0;
}

std::intptr_t FieldPanel::windowProc(const WindowMessage& message, const CallPrevious& previous)
{
    const int x = loWordOf(message.lParam);
    const int y = hiWordOf(message.lParam);
    switch (message.message) {
    case wm::MouseMove:
        // Leaving is reported by the form layer without arming a tracker.
        onHover(x, y);
        break;
    case wm::LButtonDown:
        endFieldEdit(x, y);
        break;
    case wm::LButtonUp:
        beginFieldEdit(x, y);
        break;
    case wm::MouseLeave:
        endFieldEdit(0, 0);
        break;
    default:
        break;
    }
    return previous();
}

void FieldPanel::attach(forms::DrawPanel& canvas, forms::EditBox& editor, const std::string& layoutText,
                        std::string& section, int includeHidden)
{
    canvas_ = &canvas;
    editor_ = &editor;
    drawnLayout_.clear();
    editor.setVisible(false);
    editor.placeIn(canvas);
    rowHeight_ = 22;
    fields_.clear();
    // The windows register their hooks after each attach: hooks of an earlier window must not
    // stay first and run on a window that has gone.
    hooks_.clear();
    if (!layoutText.empty()) loadLayout(layoutText, section, includeHidden);
    // A second attach replaces the first binding rather than stacking a second one.
    subclass_.reset();
    subclass_ = subclassControl(canvas, [this](const WindowMessage& m, const CallPrevious& previous) {
        return windowProc(m, previous);
    });
    startListening();
    // A click on a field's text during a read opens it once the read is done, before the keys typed
    // after it; one on a picker or a list field goes nowhere then.
    forms::setClickOpensTextBox(canvas.widget(), [this](QPoint at) { return opensTextAt(at.x(), at.y()); });
    // Tab goes on to the next field, in the order the fields are laid out, as Enter does; the
    // window's other controls come after the panel.
    editorSubclass_.reset();
    editorSubclass_ = subclassControl(editor, [this](const WindowMessage& m, const CallPrevious& previous) {
        if (m.message == wm::KeyDown && m.wParam == forms::vk::Tab && getCurrentField() > 0) {
            commitEditor();
            return std::intptr_t{0};
        }
        return previous();
    });
}

void FieldPanel::attach(forms::DrawPanel& canvas, forms::EditBox& editor, const std::string& layoutText,
                        std::string_view section, int includeHidden)
{
    std::string s(section);
    attach(canvas, editor, layoutText, s, includeHidden);
}

int FieldPanel::syncEditor()
{
    if (forms::EditBox* editor = editor_.get(); editor && !editor->tag.empty()) {
        const int i = getCurrentField();
        setFieldId(i, editor->tag);
        setFieldText(i, editor->text());
    }
    if (hooks_.size() >= 2) callHook(1);
    return 0;
}

void FieldPanel::onHover(int, int) {}

void FieldPanel::addMessageHook(int message, RoutineThunk handler) { hooks_.push_back({message, std::move(handler)}); }

void FieldPanel::storeIn(std::string table, ShownColumns shownIn)
{
    storedTable_ = std::move(table);
    shownIn_ = std::move(shownIn);
}

void FieldPanel::openField(int i)
{
    forms::EditBox* editor = editor_.get();
    const PanelField* f = field(i);
    if (!editor || !f) return;
    drawFieldValue(i, 1);
    editor->setVisible(true);
    editor->setEnabled(f->p == 0);
    const bool password = f->type == "-1";
    editor->setPasswordMode(password);
    showDateShape(*editor, isDateType(f->type) ? std::stoi(f->type) : 0);
    if (isDateType(f->type)) {
        holdToColumn(*editor, {}, {}, f->caption);
        const int limit = dateLength(f->type);
        // Any form is read whole when the field is left (a time typed into a field of days is
        // dropped then): a limit would cut 202612161530 or the written form short.
        editor->setMaxLength(0);
        const std::string d = isFieldDate(f->text) ? f->text : kZeroDate;
        editor->setText(d.substr(0, static_cast<std::size_t>(limit)));
    } else {
        editor->setMaxLength(0);
        editor->setText(password ? f->id : f->text);
        holdToColumn(*editor, storedTable_, storedColumnOf(*this, i, storedTable_, shownIn_), f->caption);
        if (f->type == "0" || f->type == "2") editor->setEnabled(false);
    }
    openedWith_ = editor->text();
    editor->setFocus();
    // A date is typed over its shape digit by digit: the caret waits at its first digit, where
    // the operator's first key goes (after the date every key would be eaten).
    editor->setSelStart(isDateType(f->type) ? 0 : static_cast<int>(editor->text().size()));
}

bool FieldPanel::opensTextAt(int x, int y) const
{
    for (const PanelField& f : fields_) {
        FieldBox b;
        if (!splitFieldBox(f.box, b, false) || f.p != 0 || f.type == "0") continue;
        if (x >= b.left - kFieldTolerance && x < b.left + b.width - kFieldTolerance && y >= b.top - kFieldTolerance &&
            y <= b.top + b.height + kFieldTolerance)
            return true;
    }
    return false;
}

int FieldPanel::beginFieldEdit(int x, int y)
{
    forms::EditBox* editor = editor_.get();
    const int i = placeEditor(x, y, editor);
    if (i <= 0 || !editor) return 0;
    openField(i);
    const PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
    FieldBox b;
    splitFieldBox(f.box, b, false);
    const bool inPickerZone = x >= b.left + b.width - kFieldTolerance && x <= b.left + b.width + 22 + kFieldTolerance &&
                              y >= b.top - kFieldTolerance && y <= b.top + b.height + kFieldTolerance;
    if (f.p == 0 && (inPickerZone || f.type == "0") && !hooks_.empty()) callHook(0);
    return 0;
}

std::string FieldPanel::commitField(int i)
{
    forms::EditBox* editor = editor_.get();
    if (!editor || !isValidField(i)) return std::string();
    drawFieldValue(i, 0);
    PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
    // A read-only field keeps its value: its editor could not change it.
    if (f.p == 0) {
        std::string content = editor->text();
        if (isDateType(f.type)) {
            // The one date reader of every date box: a blank field or the empty date stays empty.
            const platform::TypedDateBox read = platform::readDateBox(content, f.type == "7", true);
            if (const std::string& problem = read.problem; !problem.empty()) {
                // The editor goes back to the field's value, so that a later commit (the mouse
                // leaving, the save) does not offer the refused text again.
                const std::string typed(platform::trimGbkSpaces(content));
                editor->setText((isFieldDate(f.text) ? f.text : std::string(kZeroDate)).substr(0, static_cast<std::size_t>(dateLength(f.type))));
                drawValue(i, f.text, f.p);
                std::string message = dateRefusal_ ? dateRefusal_(i, typed, problem) : std::string();
                if (message.empty()) message = platform::fieldProblem(f.caption, problem) + "（" + typed + "），未修改";
                return message;
            }
            // Stored as yyyy-mm-dd (hh:mm) whatever form was typed (19900215, 1990/2/15): dates are compared as text.
            content = read.text;
            // The edit may go on after Enter or the mouse leaving: the box shows the date it holds,
            // its caret at the first digit as when it opened, so that what is typed next goes over
            // that date by the date rule rather than beside the digits first typed.
            const std::string shownForm = read.text.substr(0, static_cast<std::size_t>(dateLength(f.type)));
            if (editor->text() != shownForm) {
                editor->setText(shownForm);
                editor->setSelStart(0);
            }
        } else if (!f.type.empty() && idBoundKeys_.find("'" + f.key + "'") != std::string::npos) {
            // Typing alone cannot give an id-bound field a value; blanking it drops the picked id.
            if (std::fabs(readNumber(f.id)) <= kFieldTolerance)
                content.clear();
            else if (platform::trimGbkSpaces(content).empty())
                f.id.clear();
        }
        if (content != f.text && !typedOverIdKey_.empty() && typedOverKeys_.find("'" + f.key + "'") != std::string::npos)
            if (const int named = findField(typedOverIdKey_); named > 0) fields_[static_cast<std::size_t>(named - 1)].id.clear();
        f.text = content;
        if (f.type == "-1") {
            f.id = content;
            f.text = std::string(std::min<std::size_t>(content.size(), 18), '*');
        }
    }
    drawValue(i, f.text, f.p);
    return std::string();
}

bool FieldPanel::commitAndTell(int i)
{
    const std::string refused = commitField(i);
    if (refused.empty()) return true;
    // Told once the event that committed has run: a commit comes on the mouse leaving the canvas
    // too, where a modal box would take the focus from under the event.
    forms::postToLoop([refused] { showMessageBox(refused, 0, "提示"); });
    return false;
}

int FieldPanel::endFieldEdit(int, int)
{
    const int i = getCurrentField();
    if (isValidField(i)) commitAndTell(i);
    return 0;
}

std::string FieldPanel::commitOpenField()
{
    const int i = getCurrentField();
    return isValidField(i) ? commitField(i) : std::string();
}

bool FieldPanel::commitOpenFieldOrTell()
{
    const std::string refused = commitOpenField();
    if (refused.empty()) return true;
    showMessageBox(refused, 0, "提示");
    return false;
}

void FieldPanel::cancelFieldEdit()
{
    for (int i = 1; i <= getFieldCount(); ++i) {
        PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
        if (f.active != 1) continue;
        f.active = 0;
        drawFieldValue(i, 0);
        std::string shown = f.text;
        drawValue(i, shown, f.p);
    }
    if (forms::EditBox* editor = editor_.get()) editor->setVisible(false);
}

void FieldPanel::arrange(std::optional<int> leftMargin, std::optional<int> topMargin, std::optional<int> rowHeight,
                         std::optional<int> columnsPerRow)
{
    forms::DrawPanel* canvas = canvas_.get();
    if (forms::EditBox* editor = editor_.get()) editor->setVisible(false);
    if (topMargin) topMargin_ = *topMargin;
    if (leftMargin) leftMargin_ = *leftMargin;
    if (rowHeight) rowHeight_ = *rowHeight <= 10 ? 22 : *rowHeight;
    if (columnsPerRow) columnsPerRow_ = *columnsPerRow;

    int captionColumn = 0;
    for (const PanelField& f : fields_) {
        const int w = textWidth(f.caption);
        if (w > captionColumn) captionColumn = w + 3;
    }
    const int n = columnsPerRow_;
    const int canvasWidth = canvas ? canvas->width() : 0;
    double valueWidth = 0;
    if (n > 0) valueWidth = wholeNumber((canvasWidth - 2.0 * leftMargin_ - 1.0 * captionColumn * n) / n - 10);

    // A window shown again (a save's refill, the next order) mostly changes values, not the layout:
    // then only the boxes that show otherwise are drawn.
    const std::string layout = layoutNow(captionColumn, valueWidth);
    if (canvas && canvas == drawnCanvas_ && !layout.empty() && layout == drawnLayout_ && canvas->drawings() == canvasDrawings_ &&
        canvas->height() == drawnHeight_ && drawn_.size() == fields_.size()) {
        for (int i = 1; i <= getFieldCount(); ++i) {
            PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
            if (f.key == "-") continue;
            // As the whole drawing leaves it.
            f.text = platform::replaceGbkText(f.text, "\r\n", "");
            const DrawnBox& d = drawn_[static_cast<std::size_t>(i - 1)];
            if (d.closedOutline && d.known && d.text == f.text && d.p == f.p) continue;
            drawFieldValue(i, 0);
            drawValue(i, f.text, f.p);
        }
        if (forms::EditBox* editor = editor_.get()) editor->setBorder(false);
        return;
    }

    drawnLayout_.clear();
    drawn_.assign(fields_.size(), DrawnBox{});
    if (canvas) {
        canvas->setHeight(1000);
        canvas->setPenColour(kOutline);
        canvas->clear();
    }
    const int height = placeFields(captionColumn, valueWidth, nullptr);
    if (forms::EditBox* editor = editor_.get()) editor->setBorder(false);
    if (canvas) {
        canvas->setHeight(height);
        drawnLayout_ = layout;
        drawnCanvas_ = canvas;
        drawnHeight_ = canvas->height();
        canvasDrawings_ = canvas->drawings();
    }
}

std::string FieldPanel::layoutNow(int captionColumn, double valueWidth)
{
    const forms::DrawPanel* canvas = canvas_.get();
    if (!canvas) return std::string();
    std::string layout = canvas->fontKey() + "|" + std::to_string(canvas->width()) + "|" + std::to_string(canvas->backColour()) + "|" +
                         std::to_string(rowHeight_) + "\n";
    const int height = placeFields(captionColumn, valueWidth, &layout);
    return layout + "H" + std::to_string(height);
}

int FieldPanel::placeFields(int captionColumn, double valueWidth, std::string* layout)
{
    int x = 0;
    int y = topMargin_;
    for (int i = 1; i <= getFieldCount(); ++i) {
        const PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
        int boxWidth = wholeNumber(readNumber(f.width));
        if (columnsPerRow_ > 0) boxWidth = wholeNumber(valueWidth * f.span + (captionColumn + 4.0) * (f.span - 1));
        if (x == 0) x = leftMargin_;
        x = placeField(x, y, boxWidth, i, captionColumn, layout);
    }
    return wholeNumber(static_cast<double>(y) + rowHeight_ + 6);
}

int FieldPanel::drawField(int& x, int& y, int boxWidth, int i, int captionWidth)
{
    return placeField(x, y, boxWidth, i, captionWidth, nullptr);
}

int FieldPanel::placeField(int& x, int& y, int boxWidth, int i, int captionWidth, std::string* layout)
{
    forms::DrawPanel* canvas = canvas_.get();
    const int h = textHeight("号");
    int rowTop = y;
    if (!isValidField(i) || !canvas) return x;
    PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
    if (boxWidth == 0) boxWidth = wholeNumber(readNumber(f.width));
    const int captionColumn = captionWidth != 0 ? captionWidth : wholeNumber(textWidth(f.caption) + 10.0);
    const auto text = [&](int left, int top, int colour, const std::string& caption) {
        if (layout)
            *layout += "T" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(colour) + ":" + caption + "\n";
        else
            canvas->drawText(left, top, caption);
    };
    if (!layout) canvas->setTextColour(f.required == "1" ? kRequired : kBlack);

    if (f.key == "-") {
        if (!layout) {
            beforeDrawing();
            canvas->setBrushColour(kWhite);
            canvas->setTextColour(kGrey);
        }
        if (f.caption == "-") {
            rowTop += 12;
            if (layout)
                *layout += "L" + std::to_string(rowTop + rowHeight_ - 6) + "\n";
            else
                canvas->drawLine(0, rowTop + rowHeight_ - 6, canvas->width(), rowTop + rowHeight_ - 6);
        } else {
            rowTop += rowHeight_;
            x = 10;
            text(x + 2, wholeNumber(rowTop + (rowHeight_ - h) / 2.0), kGrey, "-" + f.caption);
        }
        if (!layout) {
            f.box.clear();
            canvas->setTextColour(kBlack);
            afterDrawing();
        }
        rowTop += rowHeight_ + 1;
        x = 0;
        y = rowTop;
        return 0;
    }

    if (x + captionColumn + boxWidth > canvas->width()) {
        rowTop = y + rowHeight_ + 3;
        x = leftMargin_;
    }
    const std::string box = joinFieldBox(x + captionColumn, rowTop, hasButtonZone(f.type) ? boxWidth - 20 : boxWidth, rowHeight_);
    if (layout) {
        text(x + 2, wholeNumber(rowTop + (rowHeight_ - h) / 2.0), f.required == "1" ? kRequired : kBlack, f.caption);
        *layout += "B" + box + "," + f.type + "\n";
    } else {
        beforeDrawing();
        text(x + 2, wholeNumber(rowTop + (rowHeight_ - h) / 2.0), 0, f.caption);
        afterDrawing();
        f.box = box;
        drawFieldValue(i, 0);
        drawValue(i, f.text, f.p);
    }
    x = wholeNumber(static_cast<double>(x) + captionColumn + boxWidth + 4);
    y = rowTop;
    return x;
}

void FieldPanel::beforeDrawing()
{
    const forms::DrawPanel* canvas = canvas_.get();
    if (canvas && canvas->drawings() != canvasDrawings_) drawnLayout_.clear();
}

void FieldPanel::afterDrawing()
{
    if (const forms::DrawPanel* canvas = canvas_.get()) canvasDrawings_ = canvas->drawings();
}

bool FieldPanel::drawValue(int i, std::string& text, int readOnly)
{
    const PanelField* f = field(i);
    if (!f) return false;
    beforeDrawing();
    const bool drew = redrawField(canvas_.get(), f->box, text, readOnly);
    afterDrawing();
    if (drew && static_cast<std::size_t>(i) <= drawn_.size()) {
        DrawnBox& d = drawn_[static_cast<std::size_t>(i - 1)];
        d.known = true;
        d.text = text;
        d.p = readOnly;
    }
    return drew;
}

void FieldPanel::drawFieldValue(int i, int active)
{
    forms::DrawPanel* canvas = canvas_.get();
    const PanelField* f = field(i);
    FieldBox b;
    if (!canvas || !f || !splitFieldBox(f->box, b, true)) return;
    if (active == 1) {
        canvas->setPenColour(kOpenOutline);
        if (getFieldP(i) == 1) return;
    } else {
        canvas->setPenColour(kOutline);
    }
    beforeDrawing();
    if (static_cast<std::size_t>(i) <= drawn_.size()) drawn_[static_cast<std::size_t>(i - 1)] = {active != 1, false, {}, 0};
    canvas->setBrushColour(kWhite);
    canvas->drawRect(b.left, b.top, b.left + b.width, b.top + b.height);
    const forms::Picture* icon = iconOf(f->type);
    if (icon) {
        canvas->setBrushColour(kWhite);
        canvas->drawRect(b.left + b.width - 1, b.top, b.left + b.width + 20, b.top + b.height);
        canvas->drawPicture(wholeNumber(b.left + b.width + (20 - icon->width()) / 2.0),
                            wholeNumber(b.top + (rowHeight_ - icon->height()) / 2.0), *icon);
    }
    afterDrawing();
}

bool FieldPanel::redrawField(forms::DrawPanel* canvas, const std::string& box, std::string& text, int readOnly)
{
    FieldBox b;
    if (!splitFieldBox(box, b, false)) return false;
    text = platform::replaceGbkText(text, "\r\n", "");
    if (!canvas) return true;
    canvas->setTextColour(readOnly == 1 ? kGrey : kBlack);
    canvas->setBrushColour(readOnly == 1 ? kReadOnlyFill : kWhite);
    canvas->clearArea(b.left + 1, b.top + 1, b.width - 2, b.height - 2);
    canvas->fillRect(b.left + 1, b.top + 1, b.left + b.width - 2, b.top + b.height - 2);
    const std::string shown = fitFieldValue(text, b.width, [this](const std::string& s) { return textWidth(s); });
    if (!shown.empty())
        canvas->drawText(b.left + 1, wholeNumber(b.top + (b.height - textHeight(shown)) / 2.0), shown);
    return true;
}
