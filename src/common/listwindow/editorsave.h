#pragma once
// The shape every master-data editor shares: a field panel from its layout and the buttons
// "保存" (save and close), "保存新增" (save and start the next new record) and "取消". The editor
// runs its save through here, so the buttons are disabled while it runs and a refusal is told the
// same way everywhere.
#include <functional>
#include <string_view>
#include <initializer_list>
#include <string>

class FieldPanel;

namespace forms {
class Button;
class Control;
class Window;
}  // namespace forms

// Labels with their captions at their places, inside the container when one is given.
struct CaptionAt {
    const char* text;
    int left;
    int top;
};
void addCaptionLabels(forms::Window& window, forms::Control* container, std::initializer_list<CaptionAt> captions,
                      int width = 70);

// Disables (busy) or enables the buttons and lets pending window events run at once.
void setEditorButtonsBusy(std::initializer_list<forms::Control*> buttons, bool busy);

// Runs the save with the buttons busy. The save answers "" on success, else the message, which is
// shown in a plain message box; the window stays open with everything as entered. True on success.
// A save refused because another workstation changed the record since the editor loaded it asks
// whether to open the stored version: openStored runs on 是, on 否 what was typed stays.
bool runEditorSave(std::initializer_list<forms::Control*> buttons, const std::function<std::string()>& save,
                   const std::function<void()>& openStored = {});
// Shows a refused save: a changed-record message, with openStored given, asks whether to open the
// stored version (openStored runs on 是); any other message in a plain box with the title.
void showSaveRefusal(const std::string& message, const std::function<void()>& openStored = {},
                     const std::string& title = {});
// The question after a changed-record message.
extern const char* const kOpenStoredVersionQuestion;

// Captions "保存新增" (where the editor has it), "保存" and "取消" on the buttons and binds their
// clicks; 取消 closes the window as its close box does (its close query may keep it).
void bindEditorButtons(forms::Window& window, forms::Button* saveNew, forms::Button& save, forms::Button& cancel,
                       std::function<void()> onSaveNew, std::function<void()> onSave);

// What an editor put on screen for its record, held so that the editor asks before typing goes.
// Bound to the window, its close query (取消 that closes by asking, Esc, the close box) asks
// kUnsavedContentQuestion once the content is no longer what was shown: 否 lets the window go, 是
// runs the save and lets it go only when the save went through, 取消 keeps it. An editor whose
// content is still the one shown goes without a word.
class ShownContent {
public:
    // content gives all that the operator can change as one text; save is the editor's save
    // (true when it went through, having told any refusal itself). Esc closes the window too.
    void bind(forms::Window& window, std::function<std::string()> content, std::function<bool()> save);
    // For a window with its own close query: watches the content without binding anything.
    void watch(std::function<std::string()> content) { content_ = std::move(content); }
    // True when the window may go: nothing changed, or the operator let it go as bind's query does.
    bool letGo(const std::function<bool()>& save) const;
    // The content now is the one shown: after the editor filled its controls from a record.
    void mark();
    bool changed() const;

private:
    std::function<std::string()> content_;
    std::string shown_;
};

// The fields of a panel as one text, text and id of each, the open field as its editor holds it.
std::string panelContent(const FieldPanel& panel);
// Adds a value to a content text, kept apart from the one before.
void addContent(std::string& content, std::string_view value);
