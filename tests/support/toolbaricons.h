#pragma once
// The toolbars' icons while a test's window is open without the main window: a hidden host holds
// them as the main window's toolbar does, and the bars built meanwhile borrow them.
#include "common/toolbar/toolbar.h"
#include "common/toolbar/toolbarimages.h"
#include "platform/forms/bars.h"
#include "platform/forms/window.h"

namespace testsupport {

class ToolbarIcons {
public:
    ToolbarIcons()
    {
        bar_.setImageList(toolbarImages());
        setToolbarIconSource(&bar_);
    }
    ~ToolbarIcons()
    {
        if (toolbarIconSource() == &bar_) setToolbarIconSource(nullptr);
    }
    ToolbarIcons(const ToolbarIcons&) = delete;
    ToolbarIcons& operator=(const ToolbarIcons&) = delete;

private:
    forms::Window host_{"MainForm", 10, 10};
    forms::ToolBar& bar_ = host_.add<forms::ToolBar>("工具条_主", 0, 0, 10, 10);
};

}  // namespace testsupport
