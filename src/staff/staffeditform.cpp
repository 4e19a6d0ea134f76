/*
 * Edits one staff member, chosen by the shared staffEditId: a positive ID is an existing row,
 * anything else a new member. loadStaffEditForm prepares the field panel and showStaffRecord fills
 * the fields, flags and boxes from the row. On save, saveStaffMember copies the input into
 * editedStaffRecord, checks it and hands it to storeStaffMember together with loadedStaff_, the
 * row as first read. An empty string from a save step means success; other text is the reason for
 * refusal. The password boxes follow the operator flag, the stored hash and passwordChangeAsked_.
 */
#include "staff/staffeditform.h"

#include "common/dates.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/layouts/layoutdefaults.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/modules/windowinputs.h"
#include "common/numbering.h"
#include "common/picker/fieldpicker.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "staff/stafflistform.h"
#include "staff/staffrules.h"
#include "platform/datetime.h"

#include <algorithm>

#include <initializer_list>
#include <vector>

namespace {
constexpr int kButtonHeight = 26;
// The store field the editor adds to a layout without one: a drop-down of the stores.
constexpr const char* kStoreField = "{H:{MDID:{c:'门店',w:100,t:0}}}";

bool isDateType(const std::string& type) { return type == "6" || type == "7"; }
bool isDateKey(const std::string& key) { return key == "CSRQ" || key == "DZRQ"; }
// The text when it is a date other than the empty date, else "".
std::string validDate(const std::string& text)
{
    // Empty text returns early and is never parsed. A text that parses to the empty date also
    // becomes "", so such a date is neither shown nor saved.
    if (text.empty()) return {};
    return platform::isEmptyDate(platform::textToDateTime(text)) ? std::string() : text;
}
}  // namespace

StaffEditForm::StaffEditForm()
    : forms::Window("StaffEditForm", 560, 460, "员工编辑"),
      canvas(add<forms::DrawPanel>("画板1", 1, 1, 556, 260)),
      editor(add<forms::EditBox>("编辑框1", 0, 0, 100, 22)),
      remarkLabel(add<forms::Label>("标签备注", 3, 264, 44, 20)),
      remarkBox(add<forms::EditBox>("编辑框备注", 51, 264, 486, 60, true)),
      operatorBox(add<forms::CheckBox>("操作员选择框1", 12, 334, 120, 22)),
      salesmanBox(add<forms::CheckBox>("业务员选择框", 140, 334, 110, 22)),
      repairerBox(add<forms::CheckBox>("维修员选择框3", 258, 334, 110, 22)),
      resignedBox(add<forms::CheckBox>("离职选择框5", 376, 334, 90, 22)),
      passwordHint(add<forms::Label>("透明标签1", 12, 366, 100, 20)),
      passwordBox(add<forms::EditBox>("编辑框密码", 112, 364, 130, 22)),
      repeatLabel(add<forms::Label>("标签确认密码", 250, 366, 70, 20)),
      repeatBox(add<forms::EditBox>("编辑框确认密码", 320, 364, 130, 22)),
      saveAndNewButton(add<forms::Button>("员工保存新增按钮", 250, 420, 90, kButtonHeight)),
      saveButton(add<forms::Button>("员工保存按钮", 350, 420, 80, kButtonHeight)),
      cancelButton(add<forms::Button>("取消按钮", 440, 420, 80, kButtonHeight))
{
    remarkLabel.setText("备注");
    holdToColumn(remarkBox, "ygsj", "BZ", "备注");
    operatorBox.setCaption("系统操作员标志");
    salesmanBox.setCaption("业务员标志");
    repairerBox.setCaption("维修员标志");
    resignedBox.setCaption("离职标志");
    passwordHint.setText("初始登录密码：");
    repeatLabel.setText("确认密码：");
    passwordBox.setPasswordMode(true);
    repeatBox.setPasswordMode(true);
    saveAndNewButton.setCaption("保存新增");
    saveButton.setCaption("保存");
    cancelButton.setCaption("取消");

    on(forms::ev::Created, [this](const forms::Event&) { loadStaffEditForm(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutStaffEditForm(); return 0; });
    operatorBox.on(forms::ev::Clicked, [this](const forms::Event&) { toggleStaffPasswordHint(); return 0; });
    passwordHint.on(forms::ev::DoubleClick, [this](const forms::Event&) { changeStaffPassword(); return 0; });
    editor.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a != 13) return 1;
        staffFieldPanel.commitEditor();
        return 0;
    });
    saveAndNewButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        // When the save does not succeed the handler stops here, so the typed values are not
        // replaced by a blank new member.
        if (!runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return saveStaffMember(); },
                           [this] { showStaffRecord(); })) return 0;
        // An editor opened on a member adds the next one only with the right to add; refused, it
        // stays on the member just saved.
        if (!checkModuleRight(kStaffAddRight, 1)) return 0;
        // "-1" tells loadStaffEditForm that the panel is already set up. showStaffRecord then
        // clears it to an empty ID, so the value lives only for this one call.
        staffEditId = "-1";
        loadStaffEditForm();
        return 0;
    });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        // The window closes only after a successful save; a refusal leaves it open with the input
        // in place.
        if (runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return saveStaffMember(); },
                           [this] { showStaffRecord(); })) close();
        return 0;
    });
    // 取消, Esc and the close box alike ask before a typed member goes.
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { askToClose(); return 0; });
    // Works with the mark() at the end of showStaffRecord: the first function gives the content as
    // typed now, the second saves through the same path as the buttons.
    shownStaff_.bind(*this, [this] { return typedStaffContent(); }, [this] {
        return runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return saveStaffMember(); },
                             [this] { showStaffRecord(); });
    });
}

std::string StaffEditForm::typedStaffContent() const
{
    // Two snapshots can only be equal if the parts are added in the same order and form on each
    // call. A new input box or flag has to be added here too, or a change to it goes unnoticed.
    std::string content = panelContent(staffFieldPanel);
    for (const forms::EditBox* box : {&remarkBox, &passwordBox, &repeatBox}) addContent(content, box->text());
    for (const forms::CheckBox* box : {&operatorBox, &salesmanBox, &repairerBox, &resignedBox})
        content += box->checked() ? '1' : '0';
    return content;
}

StaffEditForm::~StaffEditForm() = default;

void StaffEditForm::loadStaffEditForm()
{
    const bool again = staffEditId == "-1";
    if (!again) {
        // Attaching, the added store field and the message hook belong to the first load. Adding
        // another member in the same window skips them and only refills the fields.
        staffFieldPanel.attach(canvas, editor, loadLayoutSetting("ygsj"), "H", 1);
        // The remark has its own multi-line box below the panel, so a BZ field in the layout would
        // be a second input for the same column.
        if (int bz = staffFieldPanel.findField("BZ"); bz > 0) staffFieldPanel.removeField(bz);
        // A store's hand-over goes to the operators of that store, so every layout offers it.
        if (staffFieldPanel.findField("MDID") <= 0) staffFieldPanel.loadLayout(kStoreField);
        staffFieldPanel.arrange(4, 10, 28, 2);
        // The commission scheme and the store are picked: their names are not stored with the member.
        staffFieldPanel.storeIn("ygsj", {{"TCID", ""}, {"MDID", ""}, {"MM", ""}, {"QX", ""}, {"XT", ""}});
        staffFieldPanel.addMessageHook(0x201, [this] {
            openFieldPicker(staffFieldPanel, std::string(), 0, editor);
            return 0;
        });
    }
    // Has to run before editorRowLoaded, because it fills loadedStaff_ and turns "-1" into an
    // empty ID, and both are passed on there.
    showStaffRecord();
    editorRowLoaded(*this, "ygsj", "员工", staffEditId, loadedStaff_);
}

void StaffEditForm::showStaffRecord()
{
    RecordRow record;
    if (readNumber(staffEditId) > 0) {
        record = masterTables.getEmployee(staffEditId);
    } else {
        // Neither "-1" nor any other non-positive value survives; from here an empty ID stands for
        // a new member. The defaults below tick the salesman and repairer flags and leave the
        // operator flag off.
        staffEditId.clear();
        record.set("BH", nextRecordCode("ygsj", "YG"));
        record.set("YWY", "真");
        record.set("QXZID", "真");
        record.set("MDID", newStaffStore());
    }
    // Two copies with different roles: editedStaffRecord takes the typed values at each save,
    // while loadedStaff_ stays as read, so the save can compare against it.
    editedStaffRecord = record;
    loadedStaff_ = record;
    for (int i = 1; i <= staffFieldPanel.getFieldCount(); ++i) {
        const std::string key = staffFieldPanel.getFieldKey(i);
        const std::string v = record.get(key);
        if (key == "TCID" || key == "MDID") {
            // The field keeps the ID for saving and shows the name. An empty or zero ID skips the
            // lookup and leaves the name blank.
            staffFieldPanel.setFieldId(i, v);
            std::string name;
            if (readNumber(v) > 0)
                name = key == "TCID" ? documentTables.getCommissionFormula(v).get("MC") : masterTables.getStore(v).get("MC");
            staffFieldPanel.setFieldText(i, name);
        } else if (isDateType(staffFieldPanel.getFieldType(i))) {
            // A new member starts without the dates of the one saved before.
            staffFieldPanel.setFieldText(i, validDate(v));
        } else {
            staffFieldPanel.setFieldText(i, v);
        }
    }
    remarkBox.setText(record.get("BZ"));
    resignedBox.setChecked(record.get("XS") == "真");
    operatorBox.setChecked(record.get("CZY") == "真");
    salesmanBox.setChecked(record.get("YWY") == "真");
    repairerBox.setChecked(record.get("QXZID") == "真");
    // The system row keeps its operator and resigned flags as stored: both boxes are shown but
    // cannot be changed.
    const bool system = record.get("XT") == "1";
    operatorBox.setEnabled(!system);
    resignedBox.setEnabled(!system);
    passwordBox.setText("");
    repeatBox.setText("");
    // Reset before toggleStaffPasswordHint, which reads it; otherwise a change asked for on the
    // previous member would leave the boxes open on this one.
    passwordChangeAsked_ = false;
    toggleStaffPasswordHint();
    layoutStaffEditForm();
    // Must stay last. Marked earlier, the values filled in afterwards would count as typed by the
    // operator.
    shownStaff_.mark();
}

bool StaffEditForm::passwordBoxesOpen() const
{
    // MM holds the stored hash. An operator with an empty MM must get a password, so the boxes
    // open by themselves; with a hash they stay closed until a change is asked for.
    return operatorBox.checked() && (editedStaffRecord.get("MM").empty() || passwordChangeAsked_);
}

void StaffEditForm::toggleStaffPasswordHint()
{
    // The hint stays visible for an operator even while the boxes are hidden, because
    // double-clicking it is what opens them.
    passwordHint.setVisible(operatorBox.checked());
    const bool open = passwordBoxesOpen();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&passwordBox, &repeatLabel, &repeatBox}) c->setVisible(open);
}

void StaffEditForm::changeStaffPassword()
{
    // Only operator "1" may do this, and only on a member that already has an ID; a new operator
    // gets the boxes without asking.
    if (currentOperatorId != "1" || readNumber(staffEditId) <= 0) return;
    passwordChangeAsked_ = true;
    toggleStaffPasswordHint();
    passwordBox.setFocus();
}

std::string StaffEditForm::saveStaffMember()
{
    // The cell still being edited is committed first, since the checks and the copying below read
    // the panel's fields.
    if (std::string refused = staffFieldPanel.commitOpenField(); !refused.empty()) return refused;
    // Refused by the field's caption here, before the save seam could only name its column.
    if (std::string refused = checkPanelValues(staffFieldPanel); !refused.empty()) return refused;
    // These keys limit the update of an existing row: storeStaffMember writes only columns named
    // here, the remark, the flags, and the password when a new one is given.
    std::vector<std::string> keys;
    for (int i = 1; i <= staffFieldPanel.getFieldCount(); ++i) {
        const std::string key = staffFieldPanel.getFieldKey(i);
        if (key == "MM" || key == "QX" || key == "XT") continue;
        keys.push_back(key);
        // Dates that are empty or parse to the empty date are stored as "". The picked fields
        // below store their ID, not the name on display.
        if (isDateKey(key))
            editedStaffRecord.set(key, validDate(staffFieldPanel.getFieldText(i)));
        else if (key == "TCID" || key == "MDID")
            editedStaffRecord.set(key, staffFieldPanel.getFieldId(i));
        else
            editedStaffRecord.set(key, staffFieldPanel.getFieldText(i));
    }
    editedStaffRecord.set("BZ", remarkBox.text());
    editedStaffRecord.set("CZY", operatorBox.checked() ? "真" : "假");
    editedStaffRecord.set("YWY", salesmanBox.checked() ? "真" : "假");
    editedStaffRecord.set("QXZID", repairerBox.checked() ? "真" : "假");
    editedStaffRecord.set("XS", resignedBox.checked() ? "真" : "假");
    // Tested after the copying, so editedStaffRecord already holds the typed values when a save is
    // refused. The database row is still untouched at this point.
    if (editedStaffRecord.get("MC").empty()) return "您还没有输入名称，此项是必填项！";
    // The store a new repairer gets is named after him: a name it cannot hold is refused, not cut.
    if (readNumber(staffEditId) <= 0 && repairerBox.checked())
        if (const int name = staffFieldPanel.findField("MC"); name > 0)
            if (std::string refused = repairerStoreNameProblem(staffFieldPanel.getFieldCaption(name), editedStaffRecord.get("MC"));
                !refused.empty())
                return refused;
    // With the boxes closed both texts are passed as empty, which staffPasswordProblem accepts
    // when a hash is stored, and the stored password stays as it is.
    const bool open = passwordBoxesOpen();
    const std::string typed = open ? passwordBox.text() : std::string();
    // Asked for by the administrator, a new password must be typed as for a new operator.
    if (std::string problem = staffPasswordProblem(operatorBox.checked(), !editedStaffRecord.get("MM").empty() && !passwordChangeAsked_,
                                                   typed, open ? repeatBox.text() : std::string());
        !problem.empty())
        return problem;
    // On success the record comes back with the new hash, if one was typed, and for a new member
    // with its ID. On refusal it is left as passed in.
    std::string answer = storeStaffMember(editedStaffRecord, staffEditId, keys, typed, loadedStaff_);
    if (!answer.empty()) return answer;
    // The window may stay on the member: its next save relies on the row as now stored.
    loadedStaff_ = masterTables.getEmployee(staffEditId);
    passwordBox.setText("");
    repeatBox.setText("");
    // staffEditId is still the value from before the save, so an empty one tells the list that
    // this is a new row.
    refreshStaffListRow(staffEditId, editedStaffRecord);
    return std::string();
}

void StaffEditForm::layoutStaffEditForm()
{
    // Works from top to bottom: the canvas height sets the remark's top, and the remark's height
    // sets the flags and password rows. Moving one block before the one above it would use stale
    // positions.
    canvas.move(1, 1, clientWidth() - 2, canvas.height());
    staffFieldPanel.arrange();
    const int below = canvas.top() + canvas.height();
    // The remark takes the height left over, but at least 40. With a client height of 460, a
    // canvas of 260 and buttons of 26 it gets 54; at 400 the sum is -6 and 40 applies.
    remarkBox.move(canvas.left() + 50, below, canvas.width() - 70,
                   std::max(40, clientHeight() - canvas.height() - saveButton.height() - 120));
    remarkLabel.move(canvas.left() + 2, remarkBox.top(), remarkLabel.width(), remarkLabel.height());
    const int flags = remarkBox.top() + remarkBox.height() + 8;
    for (forms::CheckBox* box : {&operatorBox, &salesmanBox, &repairerBox, &resignedBox}) box->setTop(flags);
    // The two labels sit 2 pixels lower than the boxes so that their text lines up with the input.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&passwordHint, &passwordBox, &repeatLabel, &repeatBox})
        c->setTop(flags + 30 + (c == &passwordHint || c == &repeatLabel ? 2 : 0));
    // The buttons hang on the bottom edge instead of following the rows above: at a client height
    // of 460 their top is 426.
    for (forms::Button* b : {&saveAndNewButton, &saveButton, &cancelButton})
        b->setTop(clientHeight() - kButtonHeight - 8);
}
