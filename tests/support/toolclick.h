#pragma once
// A click with the mouse on a toolbar's visible button of that caption (blanks around it ignored),
// as the operator reaches a list's actions.
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/qtbridge.h"
#include "support/operatorinput.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline void clickTool(forms::ToolBar& toolbar, const std::string& caption)
{
    for (QToolButton* b : toolbar.widget()->findChildren<QToolButton*>())
        if (b->isVisible() && b->text().trimmed() == forms::toQ(caption).trimmed()) {
            click(b);
            forms::pumpEvents();
            return;
        }
    ADD_FAILURE() << "no tool button " << caption;
}

}  // namespace testsupport
