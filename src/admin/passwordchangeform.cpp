/*
 * Lets the logged-in operator change their password through three masked boxes. The stored value
 * is read at opening and handed back with the typed texts to changeOwnPassword, which does the
 * checks and the write. The confirm button and the question asked on closing both save through
 * storePassword, so they show the same messages.
 */
#include "admin/passwordchangeform.h"

#include <memory>

#include "admin/passwordchange.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "platform/dialogs.h"
#include "platform/forms/control.h"

PasswordChangeForm::PasswordChangeForm()
    : forms::Window("PasswordChangeForm", 336, 232, "操作员密码修改"),
      标签1(add<forms::Label>("标签1", 20, 16, 290, 20)),
      标签2(add<forms::Label>("标签2", 30, 50, 70, 20)),
      旧密码编辑框(add<forms::EditBox>("旧密码编辑框", 104, 48, 190, 22)),
      标签3(add<forms::Label>("标签3", 30, 82, 70, 20)),
      新密码编辑框(add<forms::EditBox>("新密码编辑框", 104, 80, 190, 22)),
      标签4(add<forms::Label>("标签4", 30, 114, 70, 20)),
      密码确认编辑框(add<forms::EditBox>("密码确认编辑框", 104, 112, 190, 22)),
      分组框1(add<forms::GroupBox>("分组框1", 10, 146, 310, 2)),
      按钮1(add<forms::Button>("按钮1", 120, 160, 80, 26)),
      按钮2(add<forms::Button>("按钮2", 214, 160, 80, 26))
{
    标签2.setText("旧密码");
    标签3.setText("新密码");
    标签4.setText("密码确认");
    for (forms::EditBox* box : {&旧密码编辑框, &新密码编辑框, &密码确认编辑框}) box->setPasswordMode(true);
    按钮1.setCaption("确定");
    按钮2.setCaption("取消");
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) {
        loadPasswordChangeForm();
        return 0;
    });
    按钮1.on(forms::ev::Clicked, [this](const forms::Event&) {
        changePassword();
        return 0;
    });
    按钮2.on(forms::ev::Clicked, [this](const forms::Event&) {
        closePasswordChangeForm();
        return 0;
    });
    // 取消, Esc and the close box alike ask before typed passwords go.
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        // Yields 1 when nothing was typed or askToSaveFirst returns true, otherwise 0. The
        // conditional binds last, so it covers the whole "or".
        return !typedAnything() || askToSaveFirst(kUnsavedContentQuestion, [this] { return storePassword(); }) ? 1 : 0;
    });
}

bool PasswordChangeForm::typedAnything() const
{
    return !旧密码编辑框.text().empty() || !新密码编辑框.text().empty() || !密码确认编辑框.text().empty();
}

// The stored value has to be read here and not at saving: it is what reveals a change made
// elsewhere while the window was open.
void PasswordChangeForm::loadPasswordChangeForm()
{
    标签1.setText("当前将修改< " + currentOperatorName + " >的密码");
    storedOperatorPassword_ = readStoredPassword(currentOperatorId);
    旧密码编辑框.setFocus();
}

// After a failure the window stays open with the typed texts, so the operator can correct them.
void PasswordChangeForm::changePassword()
{
    if (storePassword()) close();
}

// Shows the outcome itself, so callers need only the result. storedOperatorPassword_ keeps its old
// value after a success, which is why changePassword closes right away.
bool PasswordChangeForm::storePassword()
{
    const PasswordChangeInput input{旧密码编辑框.text(), 新密码编辑框.text(), 密码确认编辑框.text()};
    const std::string failure = changeOwnPassword(currentOperatorId, storedOperatorPassword_, input);
    if (!failure.empty()) {
        showMessageBox(failure);
        return false;
    }
    showMessageBox(kPasswordSavedText);
    return true;
}

void PasswordChangeForm::closePasswordChangeForm() { askToClose(); }

void registerPasswordChangeForm()
{
    registerWindow("PasswordChangeForm", [](const WindowRequest&) { return std::make_unique<PasswordChangeForm>(); });
}
