#pragma once
// The program's own message box: coloured icons, Chinese button captions and a height that grows
// with the text. Type codes and result codes are those of showMessageBox (platform/dialogs.h).
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/window.h"
#include "platform/messageanswers.h"

// The box's inputs and result, set by the last call (one box at a time).
extern std::string messageBoxText;
extern int messageBoxType;
extern std::string messageBoxTitle;
extern int messageBoxResult;

// The answer of the button with this caption ("确认", "取消", "重试", "是", "否"); -1 for none.
int messageBoxAnswer(const std::string& caption);

class MessageBoxForm : public forms::Window {
public:
    MessageBoxForm();

    forms::ShapeBox& band;
    forms::PicBox& iconBox;
    forms::EditBox& textBox;
    forms::DrawPanel& measuringPanel;
    forms::Button& button1;
    forms::Button& button2;
    forms::Button& button3;

    void onMessageBoxCreated();
    void onMessageBoxButton1();
    void onMessageBoxButton2();
    void onMessageBoxCancel();
    // Enter presses the button that has the focus, else the first one; Esc closes the box as its
    // close box does.
    void onMessageBoxEnter();
};

// Stores the arguments in the module state, shows MessageBoxForm modally and returns the result.
// Closing the box without a button (or a type with no buttons) gives kMessageCancel.
int showOwnMessageBox(const std::string& text, int type, const std::string& title);

// Makes showMessageBox show MessageBoxForm and lets modal windows block; called at start-up.
void installMessageBox();

// The icon picture of a type (16 error, 32 question, 48 warning, 64 information); empty otherwise.
forms::Picture messageBoxIcon(int iconType);
