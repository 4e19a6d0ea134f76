#pragma once
// A walk through the windows the program opens, on the main window's fixture with every module's
// windows registered: the main window's pages, and windows opened modally, each looked at as it
// shows, and each window it opens in turn, every question answered 否.
#include "mainfixture.h"
#include "common/pagehost/pagehost.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "shell/modulewindows.h"
#include "support/screenfit.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class WindowWalkTest : public MainFormTest {
protected:
    void SetUp() override
    {
        forms::setScreenForTesting(1366, 768, 40);
        MainFormTest::SetUp();
        registerModuleWindows();
    }
    void TearDown() override
    {
        platform::scriptedModalSteps().clear();
        platform::scriptedMessageAnswers().clear();
        MainFormTest::TearDown();
        forms::setScreenForTesting(0, 0, 0);
    }

    // Every page a module opens, and the repair order's page: each opened, given to look and closed
    // again, keeping nothing typed. Answers the pages' window names.
    static std::set<std::string> lookAtPages(const std::function<void(forms::Window&)>& look)
    {
        std::set<std::string> pages;
        std::vector<std::string> codes;
        for (const ModuleRoute& route : moduleRoutes())
            if (route.how == ModuleOpen::Page) {
                codes.emplace_back(route.code);
                pages.insert(std::string(route.target));
            }
        codes.push_back("913101");
        pages.insert("WorkOrderForm");
        for (const std::string& code : codes) {
            openModule(code);
            forms::pumpEvents();
            const int index = pageHost.activeTab();
            forms::Window* page = pageHost.pageWindow(index);
            if (!page || !page->loaded()) continue;
            look(*page);
            // Closing asks about what may have been typed: nothing is kept.
            for (int i = 0; i < 4; ++i) platform::scriptedMessageAnswers().push_back(7);
            pageHost.removePage(index);
            platform::scriptedMessageAnswers().clear();
            forms::pumpEvents();
        }
        return pages;
    }

    // Opens a window by open: it and each window it opens in turn are given to look as they show;
    // what is left open is closed afterwards.
    static void openAndLook(const std::function<void()>& open, const std::function<void(forms::Window&)>& look)
    {
        for (int i = 0; i < 3; ++i)
            platform::scriptedModalSteps().push_back([&look](forms::Window& w) {
                look(w);
                for (int k = 0; k < 4; ++k) platform::scriptedMessageAnswers().push_back(7);
            });
        open();
        platform::scriptedModalSteps().clear();
        platform::scriptedMessageAnswers().clear();
        closeOwnedWindows();
        forms::pumpEvents();
    }
};
