/*
 * Opens windows by name through the registry and checks what becomes of them. A factory registered
 * under the name makes the window, and the placement decides whether it runs modally, is kept as
 * an owned window or goes to the page opener. openWindow gives the modal result, 0 for a window
 * left open, or -1 when nothing was opened. Factories, page opener and recorded messages outlive a
 * test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "common/modules/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/forms/window.h"

namespace {

// Delivers the pending deferred deletions; a null receiver means those of all objects. No event
// loop runs here to do it, so the count of live windows is read after this call once an owned
// window has been closed.
void freeRetiredWindows()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts itself in and out through a pointer to the fixture's counter, which must therefore
// outlive the window.
struct Editor : forms::Window {
    std::string tag;
    int* alive;
    Editor(const WindowRequest& request, int* aliveCount)
        : forms::Window("StandInEditForm", 300, 200, "编辑"), tag(request.tag), alive(aliveCount)
    {
        ++*alive;
    }
    ~Editor() override { --*alive; }
};

class Registry : public ::testing::Test {
protected:
    int alive = 0;
    std::string lastTag;
    void SetUp() override
    {
        platform::clearShownMessages();
        registerWindow("StandInEditForm", [this](const WindowRequest& request) {
            lastTag = request.tag;
            return std::make_unique<Editor>(request, &alive);
        });
    }
    void TearDown() override
    {
        // The order matters: closing retires the windows, and the next call destroys them while
        // the counter they decrement still exists.
        closeOwnedWindows();
        freeRetiredWindows();
        // The registered lambda holds this fixture's address, so it must not stay behind for a
        // later test.
        registerWindow("StandInEditForm", {});
        setPageOpener({});
        platform::clearShownMessages();
    }
};

TEST_F(Registry, AnUnregisteredNameTellsTheOperatorAndOpensNothing)
{
    EXPECT_FALSE(isWindowRegistered("RegionTreeForm"));
    EXPECT_EQ(openWindow("RegionTreeForm", {WindowPlacement::Modal, nullptr, "新增"}), -1);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, windowNotAvailableText);
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ(openOwnedWindowCount(), 0);
}

TEST_F(Registry, AModalWindowGetsItsTagRunsItsStepAndIsFreedAfter)
{
    bool stepped = false;
    // The step must be queued before openWindow, which returns only when the modal window is done.
    // It sets the result 7 and closes, and that 7 comes back from the call.
    platform::scriptedModalSteps().push_back([&](forms::Window& window) {
        auto& editor = dynamic_cast<Editor&>(window);
        EXPECT_EQ(editor.tag, "修改");
        EXPECT_EQ(alive, 1);
        editor.setModalResult(7);
        editor.close();
        stepped = true;
    });
    EXPECT_EQ(openWindow("StandInEditForm", {WindowPlacement::Modal, nullptr, "修改"}), 7);
    EXPECT_TRUE(stepped);
    // No deferred deletion needs to be delivered here: the modal window is already gone when the
    // call returns.
    EXPECT_EQ(alive, 0);
    ASSERT_EQ(platform::shownModals().size(), 1u);
    EXPECT_EQ(platform::shownModals()[0].form, "StandInEditForm");
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(Registry, OwnedWindowsAreCountedUntilClosedAndAllGoAtLogOff)
{
    EXPECT_EQ(openWindow("StandInEditForm", {WindowPlacement::Owned, nullptr, "查看"}), 0);
    // The same name opened again makes a second window instead of reusing the first.
    EXPECT_EQ(openWindow("StandInEditForm", {WindowPlacement::Owned, nullptr, "查看"}), 0);
    EXPECT_EQ(openOwnedWindowCount(), 2);
    EXPECT_EQ(alive, 2);

    closeOwnedWindows();
    freeRetiredWindows();
    EXPECT_EQ(openOwnedWindowCount(), 0);
    EXPECT_EQ(alive, 0);
}

TEST_F(Registry, OwnedWindowsAreAskedNewestFirstUntilOneKeepsItselfOpen)
{
    std::vector<std::string> asked;
    for (const char* name : {"CompanionForm", "KeepingForm", "AgreeingForm"}) {
        registerWindow(name, [name, &asked](const WindowRequest&) {
            auto w = std::make_unique<forms::Window>(name, 200, 100);
            w->on(forms::ev::CloseQuery, [name, &asked](const forms::Event&) {
                asked.push_back(name);
                // Answering 0 keeps the window open, 1 lets it close.
                return std::string(name) == "KeepingForm" ? 0 : 1;
            });
            return w;
        });
        openWindow(name, {WindowPlacement::Owned, nullptr, ""});
    }
    // Three windows are open. The newest agrees and goes, the next refuses and ends the round, so
    // the oldest is not asked and two remain.
    EXPECT_FALSE(askOwnedWindowsToClose());
    EXPECT_EQ((std::vector<std::string>{"AgreeingForm", "KeepingForm"}), asked);
    EXPECT_EQ(2, openOwnedWindowCount());

    // Without the one that keeps itself open, all go but the companion left out.
    forms::findLoadedForm("KeepingForm")->close();
    asked.clear();
    // A window named in the list is neither asked nor closed, and its staying open does not make
    // the answer false.
    EXPECT_TRUE(askOwnedWindowsToClose({"CompanionForm"}));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(forms::isFormLoaded("CompanionForm"));
    EXPECT_TRUE(askOwnedWindowsToClose());
    EXPECT_EQ(std::vector<std::string>{"CompanionForm"}, asked);
    EXPECT_EQ(0, openOwnedWindowCount());
    // TearDown resets only the fixture's own name, and these factories refer to the local list.
    for (const char* name : {"CompanionForm", "KeepingForm", "AgreeingForm"}) registerWindow(name, {});
}

TEST_F(Registry, AWindowClosedByTheOperatorIsNoLongerCountedAndIsFreed)
{
    forms::Window* made = nullptr;
    registerWindow("StandInEditForm", [&](const WindowRequest& request) {
        auto window = std::make_unique<Editor>(request, &alive);
        // Ownership passes on with the return, so this pointer only borrows the window and is not
        // used after close().
        made = window.get();
        return window;
    });
    openWindow("StandInEditForm", {WindowPlacement::Owned, nullptr, ""});
    ASSERT_EQ(openOwnedWindowCount(), 1);
    made->close();
    EXPECT_EQ(openOwnedWindowCount(), 0);
    freeRetiredWindows();
    EXPECT_EQ(alive, 0);
}

TEST_F(Registry, PagesGoToTheMainWindowsPageOpenerWhenOneIsInstalled)
{
    std::vector<std::unique_ptr<forms::Window>> pages;
    // The opener takes ownership, so a page does not count among the owned windows.
    setPageOpener([&](std::unique_ptr<forms::Window> window) { pages.push_back(std::move(window)); });
    EXPECT_EQ(openWindow("StandInEditForm", {WindowPlacement::Page, nullptr, ""}), 0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->formName(), "StandInEditForm");
    EXPECT_EQ(openOwnedWindowCount(), 0);

    // Without a main window a page still opens, as a window of its own.
    setPageOpener({});
    EXPECT_EQ(openWindow("StandInEditForm", {WindowPlacement::Page, nullptr, ""}), 0);
    EXPECT_EQ(openOwnedWindowCount(), 1);
}

// A registered factory that makes nothing has refused the opening (a right the operator lacks) and
// said why itself: nothing more is shown. A name nobody registered is not available.
TEST_F(Registry, AFactoryThatMakesNothingHasRefusedAndSaidWhy)
{
    registerWindow("StandInEditForm", [](const WindowRequest&) {
        showMessageBox("refused here");
        return std::unique_ptr<forms::Window>();
    });
    EXPECT_EQ(openWindow("StandInEditForm"), -1);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, "refused here");
    // Cleared so that the count of one below belongs to the second opening alone.
    platform::clearShownMessages();
    EXPECT_EQ(openWindow("NobodysForm"), -1);
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_EQ(platform::shownMessages()[0].text, windowNotAvailableText);
}

}  // namespace
