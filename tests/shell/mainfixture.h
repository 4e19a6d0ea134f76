#pragma once
// The main window after a real login: the shipped administrator (ID 1) or an operator with a
// rights text of the test's own, test windows registered by name, and pages and modals recorded.
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagehost/pagehost.h"
#include "platform/forms/controls.h"
#include "platform/forms/window.h"
#include "shell/login.h"
#include "shell/globals.h"
#include "shell/mainform.h"
#include "shell/modules.h"
#include "shellfixture.h"

#include <memory>

class MainFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openDatabase();
    }
    // The next test starts as the program does: no window open or registered but the shell's.
    void TearDown() override
    {
        closeOwnedWindows();
        clearRegistryForTesting();
        ShellTest::TearDown();
    }

    // Logs in and opens the main window as the login button does.
    MainForm& logInAndOpen(const std::string& number = "000", const std::string& password = "846")
    {
        LoginRequest r;
        r.operatorNumber = number;
        r.password = password;
        EXPECT_EQ(logIn(r), LoginOutcome::LoggedIn);
        loadMainForm();
        MainForm* main = mainForm();
        EXPECT_NE(main, nullptr);
        return *main;
    }
    // An operator (number "op<id>", password "pw") with the rights text given.
    void addOperatorWithRights(int id, const std::string& rights)
    {
        addOperator(id, "op" + std::to_string(id), "pw");
        sql("update ygsj set QX = '" + rights + "', MDID = '0' where ID = " + std::to_string(id));
    }

    // A plain window registered under the name; its caption is the name with "窗口" after it.
    void registerTestWindow(const std::string& name)
    {
        registerWindow(name, [name](const WindowRequest& request) {
            auto w = std::make_unique<forms::Window>(name, 400, 300, name + "窗口");
            auto& label = w->add<forms::Label>("标签1", 20, 20, 360, 24);
            label.setText(name + " " + request.tag);
            w->setBackColour(0xFFFFFF);
            return w;
        });
    }
    void registerTestRoutine(const std::string& name, int& calls)
    {
        registerRoutine(name, [&calls] { ++calls; });
    }

    static std::vector<std::string> modalForms()
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownModals()) out.push_back(m.form);
        return out;
    }
    static std::vector<std::string> pageCaptions()
    {
        std::vector<std::string> out;
        for (int i = 1; i <= pageHost.pageCount(); ++i) out.push_back(pageHost.pageCaption(i));
        return out;
    }
    static std::vector<std::string> toolbarTags()
    {
        std::vector<std::string> out;
        for (const auto& b : mainToolbarButtons)
            if (b.get()) out.push_back(b.get()->tag);
        return out;
    }
    static forms::SuperBtn* toolbarButton(const std::string& tag)
    {
        for (const auto& b : mainToolbarButtons)
            if (b.get() && b.get()->tag == tag) return b.get();
        return nullptr;
    }
};
