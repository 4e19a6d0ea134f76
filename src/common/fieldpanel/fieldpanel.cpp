// FieldPanel: the field records, their accessors, loading fields from a layout text, the hit test
// and the Enter-key advance. Drawing and the mouse cycle are in fieldpanel_canvas.cpp, the pop-up
// in fieldpanel_calendar.cpp.
#include "common/fieldpanel/fieldpanel.h"

#include <algorithm>
#include <cmath>

#include "common/dates.h"
#include "common/fieldpanel/calendarform.h"
#include "common/fieldpanel/fieldbox.h"
#include "common/text.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/gbktext.h"
#include "platform/json/layoutjson.h"
#include "platform/typedinput.h"

namespace {

// Panels bound to a canvas, the latest bound last; window thread only.
std::vector<FieldPanel*>& listeningPanels()
{
    // Holds plain pointers without owning the panels, so each panel must take itself out before it
    // is destroyed; the destructor does.
    static std::vector<FieldPanel*> panels;
    return panels;
}

// Does nothing for a panel that is not in the list, so it can be called at any time.
void stopListening(FieldPanel* panel)
{
    std::vector<FieldPanel*>& panels = listeningPanels();
    panels.erase(std::remove(panels.begin(), panels.end(), panel), panels.end());
}

}  // namespace

// Taking the panel out first keeps it in the list once and makes it the latest, even when it was
// listening already.
void FieldPanel::startListening()
{
    stopListening(this);
    listeningPanels().push_back(this);
}

FieldPanel* FieldPanel::listeningTo(const forms::DrawPanel* canvas)
{
    const std::vector<FieldPanel*>& panels = listeningPanels();
    // Walks from the latest panel back, so of two panels bound to one canvas the newer one
    // answers. The null test keeps a panel without a canvas from matching a null argument.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (canvas && (*it)->canvas_.get() == canvas) return *it;
    return nullptr;
}

// The thunk is bound to this very object, which is why copying a panel makes a new one and
// assignment leaves the target's own in place.
FieldPanel::FieldPanel() : syncStub_(makeMethodThunk(*this, &FieldPanel::syncEditor)) {}

// Copies the fields and settings but not the tie to the canvas: the copy is not in the listening
// list, and the subclass members and the record of what was drawn start fresh. A member added to
// the class has to be added here and in the assignment as well.
FieldPanel::FieldPanel(const FieldPanel& other)
    : canvas_(other.canvas_),
      editor_(other.editor_),
      fields_(other.fields_),
      hooks_(other.hooks_),
      idBoundKeys_(other.idBoundKeys_),
      typedOverIdKey_(other.typedOverIdKey_),
      typedOverKeys_(other.typedOverKeys_),
      openedWith_(other.openedWith_),
      panelTag_(other.panelTag_),
      rowHeight_(other.rowHeight_),
      leftMargin_(other.leftMargin_),
      topMargin_(other.topMargin_),
      columnsPerRow_(other.columnsPerRow_),
      syncStub_(makeMethodThunk(*this, &FieldPanel::syncEditor)),
      measure_(other.measure_),
      dateRefusal_(other.dateRefusal_)
{
}

FieldPanel& FieldPanel::operator=(const FieldPanel& other)
{
    if (this == &other) return *this;
    canvas_ = other.canvas_;
    editor_ = other.editor_;
    fields_ = other.fields_;
    // What this panel drew is no longer known to be on the canvas it now has.
    drawnLayout_.clear();
    // The old ties belong to the canvas and editor this panel had before. It hears nothing from
    // the new ones until startListening is called again.
    subclass_.reset();
    editorSubclass_.reset();
    stopListening(this);
    hooks_ = other.hooks_;
    idBoundKeys_ = other.idBoundKeys_;
    typedOverIdKey_ = other.typedOverIdKey_;
    typedOverKeys_ = other.typedOverKeys_;
    openedWith_ = other.openedWith_;
    panelTag_ = other.panelTag_;
    rowHeight_ = other.rowHeight_;
    leftMargin_ = other.leftMargin_;
    topMargin_ = other.topMargin_;
    columnsPerRow_ = other.columnsPerRow_;
    measure_ = other.measure_;
    dateRefusal_ = other.dateRefusal_;
    return *this;
}

// Leaves the list first, so that listeningTo can no longer return a panel that is going away.
FieldPanel::~FieldPanel()
{
    stopListening(this);
    closeCalendar(*this);
}

// Field numbers start at 1, so field 1 is element 0. The pointer leads into the vector: adding or
// removing fields can make it invalid, so it must not be kept across such a call.
PanelField* FieldPanel::field(int i) { return isValidField(i) ? &fields_[static_cast<std::size_t>(i - 1)] : nullptr; }
const PanelField* FieldPanel::field(int i) const
{
    return isValidField(i) ? &fields_[static_cast<std::size_t>(i - 1)] : nullptr;
}

// Gives the field number, from 1, of the first match, or -1. Letter case counts here, unlike the
// field's key in setFieldByKey.
int FieldPanel::findField(const std::string& key) const
{
    for (std::size_t k = 0; k < fields_.size(); ++k)
        if (fields_[k].key == key) return static_cast<int>(k) + 1;
    return -1;
}

namespace {
// Lets the text getters answer an empty string for a number that names no field, so callers need
// no range check of their own.
template <class Member>
std::string textOf(const PanelField* f, Member member)
{
    return f ? f->*member : std::string();
}
}  // namespace

std::string FieldPanel::getFieldKey(int i) const { return textOf(field(i), &PanelField::key); }
std::string FieldPanel::getFieldCaption(int i) const { return textOf(field(i), &PanelField::caption); }
// The width is stored as text and read as a number on each call; -1 means there is no such field.
int FieldPanel::getFieldWidth(int i) const
{
    const PanelField* f = field(i);
    return f ? wholeNumber(readNumber(f->width)) : -1;
}
std::string FieldPanel::getFieldOptions(int i) const { return textOf(field(i), &PanelField::box); }
std::string FieldPanel::getFieldRequired(int i) const { return textOf(field(i), &PanelField::required); }
std::string FieldPanel::getFieldType(int i) const { return textOf(field(i), &PanelField::type); }
int FieldPanel::getFieldP(int i) const
{
    const PanelField* f = field(i);
    return f ? f->p : 0;
}
std::string FieldPanel::getFieldX(int i) const { return textOf(field(i), &PanelField::x); }
std::string FieldPanel::getFieldG(int i) const { return textOf(field(i), &PanelField::g); }
int FieldPanel::getFieldAttrA(int i) const
{
    const PanelField* f = field(i);
    return f ? f->attrA : -1;
}
std::string FieldPanel::getFieldAttrB(int i) const { return textOf(field(i), &PanelField::attrB); }
std::string FieldPanel::getFieldL(int i) const { return textOf(field(i), &PanelField::l); }
std::string FieldPanel::getFieldText(int i) const { return textOf(field(i), &PanelField::text); }

// Shows what the operator has typed so far without committing it.
std::string FieldPanel::typedFieldText(int i) const
{
    const forms::EditBox* editor = editor_.get();
    // An editor still holding the text it was opened with has not been typed in, so the stored
    // text counts; the two can differ, as when the editor shows a value in another form.
    if (i != getCurrentField() || !editor || editor->text() == openedWith_) return getFieldText(i);
    return editor->text();
}
std::string FieldPanel::getFieldId(int i) const { return textOf(field(i), &PanelField::id); }

const std::vector<FieldOption>& FieldPanel::fieldOptionList(int i) const
{
    // Static, so that the reference returned for a missing field stays valid after the call.
    static const std::vector<FieldOption> none;
    const PanelField* f = field(i);
    return f ? f->options : none;
}

// Only stores the text: nothing is redrawn, and a number that names no field is ignored.
void FieldPanel::setMember(int i, std::string PanelField::*member, const std::string& text)
{
    if (PanelField* f = field(i)) f->*member = text;
}

void FieldPanel::setFieldKey(int i, const std::string& text) { setMember(i, &PanelField::key, text); }
void FieldPanel::setFieldCaption(int i, const std::string& text) { setMember(i, &PanelField::caption, text); }
void FieldPanel::setFieldWidth(int i, const std::string& text) { setMember(i, &PanelField::width, text); }
void FieldPanel::setFieldOptions(int i, const std::string& text) { setMember(i, &PanelField::box, text); }
void FieldPanel::setFieldX(int i, const std::string& text) { setMember(i, &PanelField::x, text); }
void FieldPanel::setFieldG(int i, const std::string& text) { setMember(i, &PanelField::g, text); }
void FieldPanel::setFieldL(int i, const std::string& text) { setMember(i, &PanelField::l, text); }
void FieldPanel::setFieldP(int i, int p)
{
    PanelField* f = field(i);
    if (!f || f->p == p) return;
    f->p = p;
    // A field drawn already shows its new state at once: read-only ones must not look typeable.
    if (!f->box.empty()) {
        // A copy, because drawing may change the string it is given and the stored text must stay
        // as it is.
        std::string shown = f->text;
        drawValue(i, shown, p);
    }
}
void FieldPanel::setFieldRequired(int i, const std::string& text) { setMember(i, &PanelField::required, text); }
void FieldPanel::setFieldAttrB(int i, const std::string& text) { setMember(i, &PanelField::attrB, text); }
void FieldPanel::setFieldOptionList(int, int) {}
void FieldPanel::setFieldId(int i, const std::string& id) { setMember(i, &PanelField::id, id); }
bool FieldPanel::setFieldType(int i, const std::string& text)
{
    PanelField* f = field(i);
    if (!f) return false;
    f->type = text;
    return true;
}

// Stores and draws at once. An edit open on this field is ended first, unless the editor already
// holds the same text.
void FieldPanel::setFieldText(int i, const std::string& text)
{
    PanelField* f = field(i);
    if (!f) return;
    endEditSetByCode(i, text);
    f->text = text;
    // The stored text keeps its line breaks; only the drawn copy loses them.
    std::string shown = text;
    drawValue(i, shown, f->p);
}

// Without repaint only the stored text changes and the canvas keeps the old value until something
// draws it; an open edit ends in both cases.
void FieldPanel::setFieldDisplay(int i, const std::string& text, bool repaint)
{
    if (repaint) {
        setFieldText(i, text);
    } else if (PanelField* f = field(i)) {
        endEditSetByCode(i, text);
        f->text = text;
    }
}

// Must run while the editor still holds the operator's text, since that is compared with the new
// value. If field 3 is being edited and shows "abc", setting it to "abc" keeps the edit open,
// while setting it to "x" cancels it. With no editor, an active field is cancelled too.
void FieldPanel::endEditSetByCode(int i, const std::string& text)
{
    const PanelField* f = field(i);
    const forms::EditBox* editor = editor_.get();
    // A pick writes the editor and the field alike: that edit goes on.
    if (f && f->active == 1 && !(editor && editor->text() == text)) cancelFieldEdit();
}

// The field's key is lowered but the argument is not, so callers must pass lower case: "dj" finds
// a field keyed "DJ", and "DJ" finds none. Only the id of the first match is set; its text and the
// drawing stay as they are.
bool FieldPanel::setFieldByKey(const std::string& key, const std::string& id)
{
    for (PanelField& f : fields_)
        if (platform::lowerAsciiGbk(f.key) == key) {
            f.id = id;
            return true;
        }
    return false;
}

void FieldPanel::setCurrentFieldKey(const std::string& keys) { idBoundKeys_ = keys; }

void FieldPanel::setTypedOverKeys(const std::string& idKey, const std::string& keys)
{
    typedOverIdKey_ = idKey;
    typedOverKeys_ = keys;
}
void FieldPanel::setPanelTag(const std::string& tag) { panelTag_ = tag; }

void FieldPanel::addOption(int i, const std::string& text, const std::string& id)
{
    if (PanelField* f = field(i)) f->options.push_back({text, id});
}
void FieldPanel::clearOptions(int i)
{
    if (PanelField* f = field(i)) f->options.clear();
}

// The active mark in the fields is the only record of which one is open. The answer is the first
// marked field, from 1, or -1.
int FieldPanel::getCurrentField() const
{
    for (std::size_t k = 0; k < fields_.size(); ++k)
        if (fields_[k].active == 1) return static_cast<int>(k) + 1;
    return -1;
}

std::string FieldPanel::getCurrentFieldKey() const { return getFieldKey(getCurrentField()); }

void FieldPanel::setCurrentFieldText(const std::string& text)
{
    const int i = getCurrentField();
    if (i > 0) setFieldText(i, text);
}

int FieldPanel::removeField(int i)
{
    if (!isValidField(i)) return 0;
    // Every later field moves down by one: after removing field 2, the former field 3 is field 2.
    // Numbers held by callers must be looked up again.
    fields_.erase(fields_.begin() + (i - 1));
    return 1;
}

// Appends at the end, so the new field's number is the field count after the call.
void FieldPanel::addField(const std::string& caption, const std::string& key, int width, int password,
                          std::string_view span)
{
    PanelField f;
    f.key = key;
    f.caption = caption;
    f.width = std::to_string(width);
    const double s = readNumber(span);
    // A span that reads as zero or less becomes 1; "2" gives 2.
    f.span = s > kFieldTolerance ? wholeNumber(s) : 1;
    if (password == 1) f.type = "-1";
    fields_.push_back(std::move(f));
}

// Reads one section of the layout and appends a field for each key in it, the values standing
// under paths such as "H.name.w". With clearFirst other than 1, the new fields follow those
// already there.
void FieldPanel::loadLayout(const std::string& layoutText, std::string& section, int includeHidden, int clearFirst)
{
    LayoutJson layout;
    newLayoutJson(layout);
    // The caller's string is changed as well, so it learns which section was used.
    if (section.empty()) section = "H";
    if (clearFirst == 1) fields_.clear();
    layout.parse(layoutText);
    std::vector<std::string> keys;
    layout.getKeys(keys, section);
    for (const std::string& k : keys) {
        const std::string prefix = section + "." + k + ".";
        const double w = readNumber(layout.getText(prefix + "w"));
        // A width of zero marks a hidden field. It is left out unless includeHidden is 1, so field
        // numbers depend on that argument.
        if (w <= kFieldTolerance && includeHidden != 1) continue;
        addField(layout.getText(prefix + "c"), k, wholeNumber(w), 0, layout.getText(prefix + "cc"));
        // The field just added is the last one, so the count is its number for the setters below.
        const int i = getFieldCount();
        setFieldType(i, layout.getText(prefix + "t"));
        setFieldRequired(i, layout.getText(prefix + "n"));
        setFieldX(i, layout.getText(prefix + "x"));
        setFieldG(i, layout.getText(prefix + "g"));
        setFieldL(i, layout.getText(prefix + "l"));
        setFieldP(i, layout.getText(prefix + "p") == "1" ? 1 : 0);
    }
}

void FieldPanel::loadLayout(const std::string& layoutText, std::string_view section, int includeHidden, int clearFirst)
{
    // The default section goes into this local copy, and the caller does not see it.
    std::string s(section);
    loadLayout(layoutText, s, includeHidden, clearFirst);
}

// Finds the field under the point, marks it active and lays the control over it. Gives the field
// number, or 0 when nothing was hit.
int FieldPanel::placeEditor(int x, int y, forms::Control* control)
{
    int result = 0;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        PanelField& f = fields_[k];
        FieldBox b;
        bool hit = false;
        if (splitFieldBox(f.box, b, false) && x > 0 && y > 0) {
            // A field with a type can also be hit 20 to the right of its box: with left 100 and
            // width 80, an untyped field ends at 180 and a typed one at 200. A point with x or y
            // at 0 or below hits nothing.
            const double hitWidth = f.type.empty() ? b.width : b.width + 20;
            hit = x >= b.left - kFieldTolerance && x <= b.left + hitWidth + kFieldTolerance &&
                  y >= b.top - kFieldTolerance && y <= b.top + b.height + kFieldTolerance;
        }
        if (!hit) {
            // The loop runs through the fields after a hit as well, because those missed must lose
            // their active mark.
            f.active = 0;
            continue;
        }
        f.active = 1;
        result = static_cast<int>(k) + 1;
        if (control) {
            control->setVisible(false);
            // One unit inside the box on each side, so the box's edge stays visible around the
            // control.
            control->move(b.left + 1, b.top + 1, b.width - 2, b.height - 2);
            control->setVisible(true);
        }
    }
    if (result == 0 && control) control->setLeft(-(control->left() + control->width()));
    return result;
}

// Commits the open field and moves on to the next one that takes typing, wrapping round at the
// end. With no field open it does nothing.
void FieldPanel::commitEditor()
{
    const int i = getCurrentField();
    if (i <= 0) return;
    // A refused date keeps the field open for the operator to type it again.
    if (!commitAndTell(i)) return;
    // Cleared before the search, so that when no other field qualifies the panel is left with none
    // active.
    fields_[static_cast<std::size_t>(i - 1)].active = 0;
    // The next field that can take typing: separators, fields not laid out and read-only fields
    // are passed over; after the last field comes the first.
    const int count = getFieldCount();
    int j = 0;
    FieldBox b;
    for (int step = 1; step <= count && j == 0; ++step) {
        // Turns to zero-based, steps, wraps and turns back: of 5 fields, from 5 the first step
        // gives (5 - 1 + 1) % 5 + 1 = 1. The last step comes back to the starting field, so a lone
        // typeable field is opened again.
        const int candidate = (i - 1 + step) % count + 1;
        const PanelField& f = fields_[static_cast<std::size_t>(candidate - 1)];
        // The loop stops at this field, so b still holds its box when the editor is moved below.
        if (f.p == 0 && splitFieldBox(f.box, b, false)) j = candidate;
    }
    forms::EditBox* editor = editor_.get();
    if (j == 0 || !editor) return;
    // Marked before openField runs, so that getCurrentField already names the new field while it
    // opens.
    fields_[static_cast<std::size_t>(j - 1)].active = 1;
    editor->move(b.left + 1, b.top + 1, b.width - 2, b.height - 2);
    editor->setVisible(true);
    openField(j);
    const std::string& type = fields_[static_cast<std::size_t>(j - 1)].type;
    if (type == "0" || type == "2") callHook(0);
}

void FieldPanel::callHook(std::size_t index) const
{
    // A hook that was never registered is passed over silently, so callers need not check.
    if (index >= hooks_.size()) return;
    // A copy: the handler may register hooks or rebuild the panel while it runs.
    const RoutineThunk handler = hooks_[index].handler;
    callRoutine(handler);
}

// Gives the longest start of the text, grown two bytes at a time, that is narrower than the box.
// With 8 units a letter and a box of 40, "ABCDEF" measures 16, 32 and then 48, so "ABCD" is shown.
// When the first piece is already too wide, the result is empty.
std::string fitFieldValue(const std::string& text, int boxWidth, const std::function<int(const std::string&)>& width)
{
    const int n = countTextChars(text);
    std::string shown;
    int k = 2;
    // One step for each character is enough, since a character takes at most two bytes. For
    // single-byte text the later steps measure the whole text again, which changes nothing.
    for (int step = 0; step < n; ++step) {
        std::string s = leftTextChars(text, k);
        // A piece exactly as wide as the box counts as too wide.
        if (width(s) >= boxWidth) break;
        shown = std::move(s);
        k += 2;
    }
    return shown;
}

// Tells only whether the text is accepted; the reason for a refusal is in the result of
// readTypedDate, which is dropped here.
bool isFieldDate(const std::string& text) { return platform::readTypedDate(text).problem.empty(); }
