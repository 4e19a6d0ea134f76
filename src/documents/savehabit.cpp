/*
 * Stores the after-save choice of a document kind in sys.ini, keeping two menu items mutually
 * exclusive, and supplies and places the search hint for each opening-balance tab.
 */
#include "documents/savehabit.h"

#include "common/session.h"
#include "platform/forms/html.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"
#include "platform/ini.h"

const char* const kSaveHabitKey = "习惯保存后";

std::string saveHabitSection(const std::string& kindId) { return " 单据：" + kindId; }

void setSaveHabit(forms::Menu& clickedMenu, const std::string& clickedItem, forms::Menu& otherMenu,
                  const std::string& otherItem, const std::string& kindId)
{
    // Stays empty when the item is being unticked, so the write below clears the stored habit.
    std::string value;
    if (clickedMenu.checked(clickedItem)) {
        clickedMenu.setChecked(clickedItem, false);
    } else {
        clickedMenu.setChecked(clickedItem, true);
        otherMenu.setChecked(otherItem, false);
        value = clickedMenu.itemCaption(clickedItem);
    }
    platform::writePrivateProfileString(saveHabitSection(kindId), kSaveHabitKey, value, sysIniPath);
}

std::string openingBalanceSearchHint(int tab)
{
    switch (tab) {
    case 0: return "可搜索范围：编号，名称，型号，厂家编号";
    case 1: return "可搜索范围：编号，名称，电话，移动电话，地址";
    case 2: return "可搜索范围：名称";
    default: return {};
    }
}

void showOpeningBalanceSearchHint(const forms::Window& window, const forms::Control& searchBox, forms::QTip& tip, int tab)
{
    // The search box position is added to that of its window to place the tip, 10 further right
    // and 33 further down.
    tip.showAt(window.left() + searchBox.left() + 10, window.top() + searchBox.top() + 33, openingBalanceSearchHint(tab));
}
