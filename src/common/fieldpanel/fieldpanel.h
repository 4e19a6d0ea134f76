#pragma once
// FieldPanel: the program's own input form. A list of named fields (caption and value box) drawn on
// a DrawPanel canvas, edited through one EditBox that is moved over the field being edited, with
// drop-down choices and pickers, date fields with a pop-up calendar, required and read-only marks
// and password fields. Fields count from 1 in display order; a field's text is what it shows, its
// id the hidden value (the record ID behind a picked name, or the clear text of a password).
//
// Editing cycle: a field opens on mouse-up (the editor moves over its box), its value is committed
// on mouse-down on the canvas, when the mouse leaves the canvas, and when a window calls
// endFieldEdit(0, 0) before it saves. A value that code sets into the open field (another record
// shown) ends the edit without committing. Windows register their picker routine as the first hook
// and an after-pick routine as the second. A date field takes a real date within the years the
// program handles, or nothing: anything else typed is refused with a message and the field keeps
// its value.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialogs/thunks.h"
#include "platform/forms/control.h"

namespace forms {
class DrawPanel;
class EditBox;
}  // namespace forms

// A field whose shown text is stored in another column than its key (a partner's name beside its
// ID) names that column; an empty name: its text is not stored (a picked name).
using ShownColumns = std::map<std::string, std::string, std::less<>>;

struct FieldOption {
    std::string text;
    std::string id;
};

// Hooks are used by position: the first is the picker routine, the second runs after a pick. The
// message is only a label.
struct PanelHook {
    int message = 0;
    RoutineThunk handler;
};

struct PanelField {
    std::string key;       // "-" marks a separator row (caption "-": a line, else a heading)
    std::string caption;
    std::string width;     // value-box width in pixels, as text
    std::string required;  // "1": caption in blue, and the save checks refuse an empty text
    // "" plain; "-1" password; "0", "2" pick only; "1", "3", "4", "5" typeable with a button;
    // "6" date; "7" date and time.
    std::string type;
    std::string box;  // "left,top,width,height" of the value box, written at each layout
    std::string text;
    std::string id;
    std::string x;  // picker filters, stored for the pickers
    std::string g;
    int active = 0;  // 1 while the editor sits on the field
    int p = 0;       // read-only
    int attrA = 0;
    std::string attrB;
    std::string l;  // partner filter
    std::vector<FieldOption> options{FieldOption{}};
    int span = 1;  // grid columns taken when the panel lays out in columns
};

// How the panel measures texts: by default in the canvas font. Tests give fixed metrics so that
// box positions do not depend on the machine's fonts.
struct PanelTextMeasure {
    std::function<int(const std::string&)> width;
    std::function<int(const std::string&)> height;
};

class FieldPanel {
public:
    FieldPanel();
    // A copy has its own fields, options and hooks and its own calendar callback; it shares the
    // canvas and editor but does not react to the mouse on them.
    FieldPanel(const FieldPanel& other);
    FieldPanel& operator=(const FieldPanel& other);
    // Closes the calendar pop-up when it is open and stops listening to the canvas.
    ~FieldPanel();

    // --- canvas, drawing and in-place editing ---
    std::intptr_t windowProc(const WindowMessage& message, const CallPrevious& previous);
    // Binds canvas and editor (the editor becomes a hidden child of the canvas), sets the row
    // height to 22, removes every field and hook and loads the layout text when it is not empty.
    // The section variable receives "H" when it was empty.
    void attach(forms::DrawPanel& canvas, forms::EditBox& editor, const std::string& layoutText,
                std::string& section, int includeHidden = 0);
    void attach(forms::DrawPanel& canvas, forms::EditBox& editor, const std::string& layoutText = std::string(),
                std::string_view section = {}, int includeHidden = 0);
    // After a pick: the editor's tag (when not empty) becomes the active field's id and its
    // content the field's text; then the second hook runs.
    int syncEditor();
    void onHover(int x, int y);
    int beginFieldEdit(int x, int y);
    int endFieldEdit(int x, int y);
    // Commits the field being edited, as endFieldEdit does, but gives a refusal of what was typed
    // back as the message to show (the field keeps its value) rather than telling it: a save or a
    // search stops there with that one message. "" when the value was taken.
    std::string commitOpenField();
    // commitOpenField for a window that tells the refusal itself, in a box titled 提示, and stops:
    // false when the value was refused.
    bool commitOpenFieldOrTell();
    // The message for a typed date refused in field i (the reason as readTypedDate gives it); by
    // default the field's caption, the reason and the typed text.
    using DateRefusal = std::function<std::string(int i, const std::string& typed, const std::string& problem)>;
    void setDateRefusal(DateRefusal refusal) { dateRefusal_ = std::move(refusal); }
    // Ends the edit in progress without committing: no field stays active and the editor hides.
    // Setting the open field's text by code (a new record, another record shown) does this too,
    // so the editor's stale content never overwrites a value set by code.
    void cancelFieldEdit();
    void addMessageHook(int message, RoutineThunk handler);
    // Lays out and draws every field. Values not given keep the stored ones; a row height of 10 or
    // less becomes 22; columnsPerRow 0 lets fields flow by their own widths. When the layout comes out
    // as the canvas shows it and nothing else drew there since, only the boxes whose value or state
    // changed are drawn again: the pixels are those of a whole drawing.
    void arrange(std::optional<int> leftMargin = {}, std::optional<int> topMargin = {},
                 std::optional<int> rowHeight = {}, std::optional<int> columnsPerRow = {});
    int drawField(int& x, int& y, int boxWidth, int i, int captionWidth);
    void drawFieldValue(int i, int active);
    // Writes the value into the box, fitted to whole characters; CR LF pairs are removed from text.
    bool redrawField(forms::DrawPanel* canvas, const std::string& box, std::string& text, int readOnly);

    // --- fields and accessors ---
    int findField(const std::string& key) const;
    std::string getFieldKey(int i) const;
    std::string getFieldCaption(int i) const;
    int getFieldWidth(int i) const;
    std::string getFieldOptions(int i) const;  // the box text
    std::string getFieldRequired(int i) const;
    std::string getFieldType(int i) const;
    int getFieldP(int i) const;
    std::string getFieldX(int i) const;
    std::string getFieldG(int i) const;
    int getFieldAttrA(int i) const;
    std::string getFieldAttrB(int i) const;
    std::string getFieldL(int i) const;
    int getFieldCount() const { return static_cast<int>(fields_.size()); }
    void setFieldKey(int i, const std::string& text);
    void setFieldCaption(int i, const std::string& text);
    void setFieldWidth(int i, const std::string& text);
    void setFieldOptions(int i, const std::string& text);
    void setFieldX(int i, const std::string& text);
    void setFieldG(int i, const std::string& text);
    void setFieldL(int i, const std::string& text);
    void setFieldDisplay(int i, const std::string& text, bool repaint = false);
    // Sets the id of the first field whose lower-cased key equals key.
    bool setFieldByKey(const std::string& key, const std::string& id);
    void setFieldP(int i, int p);
    void setFieldRequired(int i, const std::string& text);
    void setFieldAttrB(int i, const std::string& text);
    void setFieldOptionList(int i, int mode);
    // Hit test: the field whose box (20 pixels wider for a field with a type) holds the point
    // becomes the only active field and the control is placed inside its box; 0 when none, and
    // the control is moved out of view.
    int placeEditor(int x, int y, forms::Control* control);
    // Whether a click at the point only opens a field's text to type into (no picker, no list).
    bool opensTextAt(int x, int y) const;
    int getCurrentField() const;
    // Keys of fields whose value must come from a picker, each in single quotes: "'YGID','KFID'".
    void setCurrentFieldKey(const std::string& keys);
    // A picked record stops being the value of idKey once the operator types over what names it:
    // a commit that changes the text of one of keys ("'DWID','GDDH'") drops idKey's id, as
    // blanking an id-bound field does.
    void setTypedOverKeys(const std::string& idKey, const std::string& keys);
    void setPanelTag(const std::string& tag);
    void addOption(int i, const std::string& text, const std::string& id);
    void clearOptions(int i);
    // 1: opens the calendar or drop-down pop-up for the active field, or closes it when it is
    // open; any other flag closes it and waits 200 ms.
    void openCalendar(int flag);
    std::string getCurrentFieldKey() const;
    int removeField(int i);
    bool isValidField(int i) const { return i >= 1 && i <= getFieldCount(); }
    void setCurrentFieldText(const std::string& text);
    // span is read as a number: above 0.0000001 truncated, else 1.
    void addField(const std::string& caption, const std::string& key, int width, int password = 0,
                  std::string_view span = {});
    bool setFieldType(int i, const std::string& text);
    // The Enter key: commits the active field and opens the next editable one (after the last
    // comes the first).
    void commitEditor();
    void setFieldText(int i, const std::string& text);
    void setFieldId(int i, const std::string& id);
    std::string getFieldText(int i) const;
    std::string getFieldId(int i) const;
    // The text of field i as the operator sees it: while its editor is open on it and holds other
    // than what opening put there, what the editor holds; else the field's text.
    std::string typedFieldText(int i) const;
    void setOptionMode(int columnsPerRow) { columnsPerRow_ = columnsPerRow; }
    bool isCalendarOpen() const;
    // Adds the fields of a section ("H" when empty; the variable receives it) of a layout text.
    void loadLayout(const std::string& layoutText, std::string& section, int includeHidden = 0, int clearFirst = 0);
    void loadLayout(const std::string& layoutText, std::string_view section = {}, int includeHidden = 0,
                    int clearFirst = 0);

    // --- state, for the windows and tests ---
    const std::vector<PanelField>& fields() const { return fields_; }
    const std::vector<FieldOption>& fieldOptionList(int i) const;
    const std::vector<PanelHook>& hooks() const { return hooks_; }
    const std::string& idBoundKeys() const { return idBoundKeys_; }
    const std::string& panelTag() const { return panelTag_; }
    int rowHeight() const { return rowHeight_; }
    int leftMargin() const { return leftMargin_; }
    int topMargin() const { return topMargin_; }
    int columnsPerRow() const { return columnsPerRow_; }
    forms::DrawPanel* canvas() const { return canvas_.get(); }
    // The panel that works the mouse cycle on the canvas, null when none does: how a check over
    // every window reaches the fields it draws.
    static FieldPanel* listeningTo(const forms::DrawPanel* canvas);
    forms::EditBox* editor() const { return editor_.get(); }
    const RoutineThunk& syncStub() const { return syncStub_; }
    void setTextMeasure(PanelTextMeasure measure) { measure_ = std::move(measure); }
    // The table the fields are saved into: a field's editor then takes no more text than the
    // field's column holds, and checkPanelValues knows where each field goes.
    void storeIn(std::string table, ShownColumns shownIn = {});
    const std::string& storedTable() const { return storedTable_; }
    const ShownColumns& shownIn() const { return shownIn_; }

private:
    PanelField* field(int i);
    const PanelField* field(int i) const;
    void setMember(int i, std::string PanelField::*member, const std::string& text);
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;
    // Lays field i out at (x, y) as drawField does; with layout given, draws nothing and appends what
    // it would draw instead.
    int placeField(int& x, int& y, int boxWidth, int i, int captionWidth, std::string* layout);
    // Every field laid out from the top margin, drawn or (layout given) written down; the panel's height.
    int placeFields(int captionColumn, double valueWidth, std::string* layout);
    // The panel's layout as arrange would draw it now, "" without a canvas.
    std::string layoutNow(int captionColumn, double valueWidth);
    // redrawField for field i, noted as drawn.
    bool drawValue(int i, std::string& text, int readOnly);
    // Around each drawing of the panel's own: what the canvas shows stays known only while nothing
    // else draws there.
    void beforeDrawing();
    void afterDrawing();
    // Puts the editor's content into field i by the date, id-bound and password rules; a typed date
    // it refuses gives the message, else "".
    std::string commitField(int i);
    // commitField for the mouse and the keys: a refusal is told once their event has run. False
    // when it refused.
    bool commitAndTell(int i);
    // Highlights field i and sets the editor up for it: enabled state, password mode, length
    // limit and content; then focus.
    void openField(int i);
    void callHook(std::size_t index) const;
    void startListening();
    // cancelFieldEdit when field i is open and text is not what its editor holds.
    void endEditSetByCode(int i, const std::string& text);

    forms::ControlRef<forms::DrawPanel> canvas_;
    forms::ControlRef<forms::EditBox> editor_;
    std::vector<PanelField> fields_;
    std::unique_ptr<WindowSubclass> subclass_;
    std::unique_ptr<WindowSubclass> editorSubclass_;
    std::vector<PanelHook> hooks_;
    std::string idBoundKeys_;
    std::string typedOverIdKey_;
    std::string typedOverKeys_;
    // What the editor was given when it opened on the current field.
    std::string openedWith_;
    std::string panelTag_;
    int rowHeight_ = 0;
    int leftMargin_ = 0;
    int topMargin_ = 0;
    int columnsPerRow_ = 0;
    RoutineThunk syncStub_;
    PanelTextMeasure measure_;
    DateRefusal dateRefusal_;
    std::string storedTable_;
    ShownColumns shownIn_;
    // What the canvas shows of each field's box since the last whole drawing: its outline as a closed
    // field's, and the value and read-only state written inside (known false once the inside was
    // wiped without writing it).
    struct DrawnBox {
        bool closedOutline = false;
        bool known = false;
        std::string text;
        int p = 0;
    };
    std::vector<DrawnBox> drawn_;
    // The layout the canvas shows, "" when it is not known to show one; its height then, and the
    // canvas's drawing count after the panel's last drawing.
    std::string drawnLayout_;
    const forms::DrawPanel* drawnCanvas_ = nullptr;
    int drawnHeight_ = 0;
    std::uint64_t canvasDrawings_ = 0;
};

// The value shown in a box W pixels wide: the whole text when it is narrower, else its longest
// prefix of 2, 4, 6 ... bytes (never splitting a two-byte character) that is, else nothing.
std::string fitFieldValue(const std::string& text, int boxWidth, const std::function<int(const std::string&)>& width);
// Whether the date reader reads the text as a date (2019-06-18, 2019/6/8, 20190618, 2019-06-18 14:30,
// 2019年6月8日).
bool isFieldDate(const std::string& text);
