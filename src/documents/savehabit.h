#pragma once
// Small pieces that several document windows share: the after-save habit kept per document kind
// and workstation, and the search hint of the opening-balance window.
#include <string>

namespace forms {
class Control;
class Menu;
class QTip;
class Window;
}  // namespace forms

// The sys.ini section of a kind's habit (a leading blank and a full-width colon) and its key.
std::string saveHabitSection(const std::string& kindId);
extern const char* const kSaveHabitKey;

// A click on one of a window's two habit items (each a menu and an item name): a ticked item is
// unticked and the habit cleared; otherwise it is ticked, the other unticked, and its caption
// stored as the kind's habit.
void setSaveHabit(forms::Menu& clickedMenu, const std::string& clickedItem, forms::Menu& otherMenu,
                  const std::string& otherItem, const std::string& kindId);

// The fields the opening-balance window's search box searches on the tab (0 parts, 1 partners, 2
// accounts); "" for any other tab.
std::string openingBalanceSearchHint(int tab);
// Shows the tab's hint in the window's balloon tip just below the search box.
void showOpeningBalanceSearchHint(const forms::Window& window, const forms::Control& searchBox, forms::QTip& tip,
                                  int tab);
