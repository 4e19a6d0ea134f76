#pragma once
// The one seam through which every message box passes. The window layer installs the real box;
// until then, and in tests, messages are recorded and answered from a script, so nothing blocks.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class Window;
}

// The program's message box: type codes and result codes as the Windows message box
// (0 "确认", 1 "取消", 3 "重试", 5 "是", 6 "否").
int showMessageBox(const std::string& text, int type = 0, const std::string& title = std::string());
// The question before unsaved content goes (a close, another row): 是 runs save and answers whether it
// saved, 否 answers true (dropped), 取消 or a box closed without a button false (kept).
bool askToSaveFirst(const std::string& question, const std::function<bool()>& save);
// The question of a window whose typed content would go.
inline constexpr const char* kUnsavedContentQuestion = "内容已改变，是否保存？";

namespace platform {

using MessageBoxHandler = std::function<int(const std::string& text, int type, const std::string& title)>;

// Installs the real box; an empty handler goes back to recording.
void setMessageBoxHandler(MessageBoxHandler handler);

struct ShownMessage {
    std::string text;
    int type = 0;
    std::string title;
};

// Recording mode: every message shown is kept, and answered from the queued answers (0 when none).
std::vector<ShownMessage>& shownMessages();
std::deque<int>& scriptedMessageAnswers();
// Clears the recorded messages and modal windows and every queued answer and step.
void clearShownMessages();

// A text told once per operator action: shown again within the same action (a failure met by a read
// and again by the save that made it) it is not shown, and answers 0. An action begins with each
// press of a key or mouse button outside a message box.
void tellOncePerAction(const std::string& text);
void beginOperatorAction();
// The text of that kind told in the current action; "" when none was. A window that would go on to
// say what followed from it ("查不到此类单据") says nothing more.
std::string toldInThisAction();

// Modal windows pass the same seam. Until the program lets them block (at start-up), a modal
// window is loaded, recorded, handed to the next scripted step (which may fill it in and press its
// buttons) and then closed if the step left it open; nothing blocks.
void setModalWindowsBlock(bool block);
bool modalWindowsBlock();

struct ShownModal {
    std::string form;
    std::string caption;
};
using ModalStep = std::function<void(forms::Window&)>;
std::vector<ShownModal>& shownModals();
std::deque<ModalStep>& scriptedModalSteps();
// Pop-up menus are recorded as shown modals named by the menu; each takes the next scripted
// choice (an item name; none or an unknown name chooses nothing).
std::deque<std::string>& scriptedMenuChoices();
// Open and save dialogs are recorded as shown modals named by their control, with their title;
// each takes the next scripted file name (GBK path; none or an empty name cancels).
std::deque<std::string>& scriptedFileChoices();
// Folder dialogs likewise take the next scripted folder (GBK, as the dialog hands it back; none or
// an empty name cancels); colour choices the next scripted colour (0x00BBGGRR; none or a
// negative value cancels).
std::deque<std::string>& scriptedFolderChoices();
std::deque<int>& scriptedColourChoices();
// Font dialogs take the next scripted font (none, or an empty face, cancels). Effects: 1 bold,
// 2 italic, 4 underline, 8 strikeout; the colour is 0x00BBGGRR.
struct FontChoice {
    std::string face;
    int size = 0;
    int effects = 0;
    int colour = 0;
};
std::deque<FontChoice>& scriptedFontChoices();

}  // namespace platform
