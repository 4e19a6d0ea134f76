/*
 * Keeps one slot per shell window; the getters, loaders and destroyers all go through it. A
 * destroy empties the slot before the window closes, so the getters already answer null while the
 * closing window still handles its last events.
 */
#include "shell/shellwindows.h"

#include <memory>

#include "platform/forms/app.h"
#include "shell/loginform.h"
#include "shell/mainform.h"
#include "shell/startupform.h"

namespace {

template <class Form>
struct Slot {
    std::shared_ptr<Form> form;

    Form* get() const { return form && form->loaded() ? form.get() : nullptr; }
    void load()
    {
        // A window still in the slot is closed before the new one is made, so a slot never holds
        // two.
        destroyNow();
        form = std::make_shared<Form>();
        // Kept alive by this local until load() returns, even when the created event destroys it.
        std::shared_ptr<Form> loading = form;
        loading->load();
    }
    void destroyLater()
    {
        if (!form) return;
        std::shared_ptr<Form> going = std::move(form);
        // The slot's pointer is already empty, so the lambda's own copy is what keeps the window
        // alive until its queued close has run.
        forms::postToLoop([going] { going->close(); });
    }
    void destroyNow()
    {
        if (!form) return;
        std::shared_ptr<Form> going = std::move(form);
        going->close();
    }
};

// Never destroyed at exit: widgets must not outlive the application object's teardown.
Slot<StartupForm>& startupSlot = *new Slot<StartupForm>;
Slot<LoginForm>& loginSlot = *new Slot<LoginForm>;
Slot<MainForm>& mainSlot = *new Slot<MainForm>;

}  // namespace

StartupForm* startupForm() { return startupSlot.get(); }
LoginForm* loginForm() { return loginSlot.get(); }
MainForm* mainForm() { return mainSlot.get(); }

void loadStartupForm() { startupSlot.load(); }
void loadLoginForm() { loginSlot.load(); }
void loadMainForm() { mainSlot.load(); }

void destroyStartupForm() { startupSlot.destroyLater(); }
void destroyLoginForm() { loginSlot.destroyLater(); }
void destroyMainForm() { mainSlot.destroyLater(); }

void releaseShellWindows()
{
    mainSlot.destroyNow();
    loginSlot.destroyNow();
    startupSlot.destroyNow();
}
