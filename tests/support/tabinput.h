#pragma once
// A tab of a page control chosen as the operator does: a click on it in the tab row.
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/forms/app.h"
#include "platform/forms/bars.h"

namespace testsupport {

inline void clickTab(forms::PageControl& tabs, int index)
{
    auto* bar = tabs.widget()->findChild<QTabBar*>();
    ASSERT_NE(nullptr, bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    forms::pumpEvents();
    ASSERT_EQ(index, tabs.currentItem());
}

}  // namespace testsupport
