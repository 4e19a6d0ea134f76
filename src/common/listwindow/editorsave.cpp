/*
 * Carries the save and close logic shared by the editors. A save runs with its buttons disabled
 * and answers with a message, empty on success; a refusal goes on to the message box or to the
 * question about the stored version. ShownContent compares the text of the controls now with the
 * text taken at the last mark, and its close query asks before changed content is lost. That text
 * is built by panelContent and addContent.
 */
#include "common/listwindow/editorsave.h"

#include "common/fieldpanel/fieldpanel.h"
#include "data/loadedrecord.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "platform/typedinput.h"

void setEditorButtonsBusy(std::initializer_list<forms::Control*> buttons, bool busy)
{
    // Null entries are skipped, so an editor lacking one of the buttons can pass its pointer as it
    // is.
    for (forms::Control* b : buttons)
        if (b) b->setEnabled(!busy);
    forms::pumpEvents();
}

const char* const kOpenStoredVersionQuestion = "\r\n\r\n屏幕上录入的内容仍然保留。\r\n是否打开已保存的内容？（打开后请重新录入您的修改）";

bool runEditorSave(std::initializer_list<forms::Control*> buttons, const std::function<std::string()>& save,
                   const std::function<void()>& openStored)
{
    setEditorButtonsBusy(buttons, true);
    std::string message = save();
    // Enabled again before any message, so the buttons already work when the operator returns to
    // the window.
    setEditorButtonsBusy(buttons, false);
    if (message.empty()) return true;
    showSaveRefusal(message, openStored);
    return false;
}

void showSaveRefusal(const std::string& message, const std::function<void()>& openStored, const std::string& title)
{
    if (openStored && isChangedRecordMessage(message)) {
        if (showMessageBox(message + kOpenStoredVersionQuestion, kMessageYesNo, title) == kMessageYes) openStored();
        return;
    }
    showMessageBox(message, 0, title);
}

void addCaptionLabels(forms::Window& window, forms::Control* container, std::initializer_list<CaptionAt> captions,
                      int width)
{
    for (const CaptionAt& c : captions) {
        auto& label = window.add<forms::Label>(std::string("标签_") + c.text, c.left, c.top, width, 20);
        label.setText(c.text);
        if (container) label.placeIn(*container);
    }
}

void bindEditorButtons(forms::Window& window, forms::Button* saveNew, forms::Button& save, forms::Button& cancel,
                       std::function<void()> onSaveNew, std::function<void()> onSave)
{
    if (saveNew) {
        saveNew->setCaption("保存新增");
        saveNew->on(forms::ev::Clicked, [onSaveNew = std::move(onSaveNew)](const forms::Event&) { return onSaveNew(), 0; });
    }
    save.setCaption("保存");
    cancel.setCaption("取消");
    save.on(forms::ev::Clicked, [onSave = std::move(onSave)](const forms::Event&) { return onSave(), 0; });
    cancel.on(forms::ev::Clicked, [&window](const forms::Event&) { return window.askToClose(), 0; });
}

void ShownContent::bind(forms::Window& window, std::function<std::string()> content, std::function<bool()> save)
{
    content_ = std::move(content);
    window.setClosesOnEscape(true);
    // The query answers 1 to let the window close and 0 to keep it. The handler holds this
    // object's address, so the object must live as long as the window can ask.
    window.on(forms::ev::CloseQuery, [this, save = std::move(save)](const forms::Event&) { return letGo(save) ? 1 : 0; });
}

bool ShownContent::letGo(const std::function<bool()>& save) const
{
    return !changed() || askToSaveFirst(kUnsavedContentQuestion, save);
}

// Without a content function the shown text is empty and changed() stays false.
void ShownContent::mark() { shown_ = content_ ? content_() : std::string(); }

bool ShownContent::changed() const { return content_ && content_() != shown_; }

// Writes the byte length, a colon and the value: "ab" and "c" give "2:ab1:c", while "a" and "bc"
// give "1:a2:bc", so text moved from one field to the next still counts as a change.
void addContent(std::string& content, std::string_view value)
{
    // The length first: no value can pass for the end of the one before.
    content += std::to_string(value.size());
    content += ':';
    content += value;
}

std::string panelContent(const FieldPanel& panel)
{
    std::string content;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        std::string text = panel.typedFieldText(i);
        // A date field left empty commits as the empty date: the same nothing as before.
        const std::string type = panel.getFieldType(i);
        // Only a text that reads without a problem is cleared; a mistyped date stays in the
        // content and counts as typed.
        if (type == "6" || type == "7") {
            const platform::TypedDateBox read = platform::readDateBox(text, type == "7", true);
            if (read.problem.empty() && read.text.rfind("0000-00-00", 0) == 0) text.clear();
        }
        addContent(content, text);
        addContent(content, panel.getFieldId(i));
    }
    return content;
}
