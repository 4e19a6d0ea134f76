/*
 * Decides whether a message box goes to the installed handler or is recorded and answered from a
 * queue. A text registered with tellOncePerAction is dropped when it comes again under the same
 * action serial, which beginOperatorAction raises. The queues for other windows are only stored,
 * cleared and handed out by reference here. One mutex guards the message state, but the handler
 * runs outside it.
 */
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/messagecount.h"

#include <mutex>
#include <set>

namespace platform {
namespace {

std::recursive_mutex dialogMutex;
MessageBoxHandler installedHandler;
std::vector<ShownMessage> recorded;
std::deque<int> answers;
bool modalBlocks = false;
std::vector<ShownModal> modalsShown;
std::deque<ModalStep> modalSteps;
std::deque<std::string> menuChoices;
std::deque<std::string> fileChoices;
std::deque<std::string> folderChoices;
std::deque<int> colourChoices;
std::deque<FontChoice> fontChoices;
int messageBoxes = 0;
int boxesUp = 0;
long long actionSerial = 0;
std::string toldText;
// No serial equals -1, as they start at 0 and only rise, so it stands for nothing told yet.
long long toldInAction = -1;

std::set<std::string>& onceTexts()
{
    static std::set<std::string> texts;
    return texts;
}

// True when the text was told already in the current action (and so is not shown again).
bool toldAlready(const std::string& text)
{
    // The caller holds dialogMutex. In action 4 the first showing of a registered text stores it
    // with 4 and answers false; a repeat answers true until a press makes the serial 5.
    if (onceTexts().count(text) == 0) return false;
    if (text == toldText && toldInAction == actionSerial) return true;
    toldText = text;
    toldInAction = actionSerial;
    return false;
}

}  // namespace

void tellOncePerAction(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(dialogMutex);
    onceTexts().insert(text);
}

std::string toldInThisAction()
{
    std::lock_guard<std::recursive_mutex> lock(dialogMutex);
    return toldInAction == actionSerial ? toldText : std::string();
}

void beginOperatorAction()
{
    std::lock_guard<std::recursive_mutex> lock(dialogMutex);
    // The press that answers a box belongs to the action that showed it.
    if (boxesUp == 0) ++actionSerial;
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::recursive_mutex> lock(dialogMutex);
    installedHandler = std::move(handler);
}

std::vector<ShownMessage>& shownMessages() { return recorded; }
std::deque<int>& scriptedMessageAnswers() { return answers; }

// The handler, the registered texts, the serial and the box count outlast this. A text told before
// can be shown again within the same action.
void clearShownMessages()
{
    std::lock_guard<std::recursive_mutex> lock(dialogMutex);
    recorded.clear();
    answers.clear();
    modalsShown.clear();
    modalSteps.clear();
    menuChoices.clear();
    fileChoices.clear();
    folderChoices.clear();
    colourChoices.clear();
    fontChoices.clear();
    toldText.clear();
    toldInAction = -1;
}

int messageBoxCount()
{
    std::lock_guard<std::recursive_mutex> lock(dialogMutex);
    return messageBoxes;
}

void setModalWindowsBlock(bool block) { modalBlocks = block; }
bool modalWindowsBlock() { return modalBlocks; }
std::vector<ShownModal>& shownModals() { return modalsShown; }
std::deque<ModalStep>& scriptedModalSteps() { return modalSteps; }
std::deque<std::string>& scriptedMenuChoices() { return menuChoices; }
std::deque<std::string>& scriptedFileChoices() { return fileChoices; }
std::deque<std::string>& scriptedFolderChoices() { return folderChoices; }
std::deque<int>& scriptedColourChoices() { return colourChoices; }
std::deque<FontChoice>& scriptedFontChoices() { return fontChoices; }

}  // namespace platform

int showMessageBox(const std::string& text, int type, const std::string& title)
{
    using namespace platform;
    // The copy is called after the lock is released, so an open box holds up no other thread here,
    // and replacing the handler does not destroy the one running.
    MessageBoxHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(dialogMutex);
        if (toldAlready(text)) return 0;
        ++messageBoxes;
        handler = installedHandler;
        if (!handler) {
            recorded.push_back({text, type, title});
            if (answers.empty()) return 0;
            int a = answers.front();
            answers.pop_front();
            return a;
        }
    }
    // The destructor lowers the count even when the handler throws; otherwise no later press could
    // begin an action.
    struct BoxUp {
        BoxUp() { std::lock_guard<std::recursive_mutex> lock(dialogMutex); ++boxesUp; }
        ~BoxUp() { std::lock_guard<std::recursive_mutex> lock(dialogMutex); --boxesUp; }
    } up;
    return handler(text, type, title);
}

// An answer of 0, from an empty queue or a repeat that was dropped, counts as neither button: save
// does not run and the result is false.
bool askToSaveFirst(const std::string& question, const std::function<bool()>& save)
{
    const int answer = showMessageBox(question, kMessageYesNoCancel);
    if (answer == kMessageNo) return true;
    return answer == kMessageYes && save();
}
