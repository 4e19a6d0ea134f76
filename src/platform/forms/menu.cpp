/*
 * Keeps menus as lists of items and builds a Qt menu from them only while one is open. Menu::popup
 * fills the Qt menu, waits for a pick and passes the item's name to choose of the menu that owns
 * it, which runs the handler; a scripted run goes to choose without Qt. Titles in a MenuBar lead
 * into the same popup. The two inputBox functions share one modal form.
 */
#include "platform/forms/menu.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {

// Null for the widget: popup makes a fresh QMenu each time.
Menu::Menu(Window& window, std::string name) : Control(window, std::move(name), nullptr) {}
Menu::~Menu() = default;

// Items with equal captions need names of their own: find answers the first match, and a click too
// is resolved by name.
void Menu::addItem(const std::string& caption, Handler onClick, const std::string& name)
{
    Item item;
    item.name = name.empty() ? caption : name;
    item.caption = caption;
    item.onClick = std::move(onClick);
    items_.push_back(std::move(item));
}

void Menu::addSeparator()
{
    Item item;
    item.separator = true;
    items_.push_back(std::move(item));
}

// Only the sub-menu's address is kept, so it must outlive its use here. It must not lead back to
// this menu, as fill descends without a check.
void Menu::addSubmenu(const std::string& caption, Menu& submenu, const std::string& name)
{
    Item item;
    item.name = name.empty() ? caption : name;
    item.caption = caption;
    item.submenu = &submenu;
    items_.push_back(std::move(item));
}

// Looks at this level only. The pointer goes into items_ and is good only until an item is added.
Menu::Item* Menu::find(const std::string& name)
{
    for (Item& i : items_)
        if (!i.separator && i.name == name) return &i;
    return nullptr;
}

bool Menu::itemVisible(const std::string& name) const { return find(name) && find(name)->visible; }
void Menu::setItemVisible(const std::string& name, bool v)
{
    if (Item* i = find(name)) i->visible = v;
}

std::vector<std::string> Menu::itemNames() const
{
    std::vector<std::string> names;
    for (const Item& i : items_) names.push_back(i.separator ? std::string("-") : i.name);
    return names;
}

std::string Menu::itemCaption(const std::string& name) const
{
    const Item* i = find(name);
    return i ? i->caption : std::string();
}

void Menu::setItemCaption(const std::string& name, const std::string& caption)
{
    if (Item* i = find(name)) i->caption = caption;
}

Menu* Menu::submenu(const std::string& name) const
{
    const Item* i = find(name);
    return i ? i->submenu : nullptr;
}
const Menu::Item* Menu::find(const std::string& name) const { return const_cast<Menu*>(this)->find(name); }

bool Menu::checked(const std::string& name) const { return find(name) && find(name)->checked; }
void Menu::setChecked(const std::string& name, bool v)
{
    if (Item* i = find(name)) i->checked = v;
}
void Menu::setItemHandler(const std::string& name, Handler onClick)
{
    if (Item* i = find(name)) i->onClick = std::move(onClick);
}
bool Menu::itemEnabled(const std::string& name) const { return find(name) && find(name)->enabled; }
void Menu::setItemEnabled(const std::string& name, bool v)
{
    if (Item* i = find(name)) i->enabled = v;
}

// An item at this level wins, even a disabled or hidden one, and the name is then not looked for
// further. Otherwise the first visible, enabled sub-menu that holds the name itself takes over;
// the search goes one level down, while popup reaches deeper items through their own menu.
std::string Menu::choose(const std::string& name)
{
    Item* item = find(name);
    if (!item) {
        for (const Item& i : items_)
            if (i.submenu && i.visible && i.enabled && i.submenu->find(name)) return i.submenu->choose(name);
        return std::string();
    }
    if (!item->enabled || !item->visible || item->submenu) return std::string();
    // Copy: the handler may change the menu.
    const Handler h = item->onClick;
    // Copied too, as item may be gone once the handler has run.
    const std::string chosen = item->name;
    if (h) h(Event{ev::Clicked, 0, 0, chosen, this});
    return chosen;
}

std::string Menu::popup(int x, int y)
{
    // Long work lets events run under this handler: a menu's loop would hold it up until the menu
    // closed, so none opens and nothing is chosen.
    if (workPumpsEvents()) return std::string();
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({name(), std::string()});
        auto& choices = platform::scriptedMenuChoices();
        if (choices.empty()) return std::string();
        // Taken off the queue before choose runs, so that a handler opening another menu gets the
        // next choice.
        const std::string choice = std::move(choices.front());
        choices.pop_front();
        return choose(choice);
    }
    QMenu menu(window().widget());
    std::vector<std::pair<void*, Menu*>> actions;
    fill(menu, actions);
    // Each coordinate falls back by itself: popup(-1, 200) opens at the mouse's x and at y 200.
    QAction* picked = menu.exec(QPoint(x < 0 ? cursorX() : x, y < 0 ? cursorY() : y));
    // Choosing through the owner picks the right item when two menus share a name. A dismissed
    // menu gives null, which matches no entry.
    for (const auto& [action, owner] : actions)
        if (action == picked) return owner->choose(fromQ(picked->data().toString()));
    return std::string();
}

// Builds the Qt menu of the visible items; each action carries its item's name and its menu.
void Menu::fill(QMenu& menu, std::vector<std::pair<void*, Menu*>>& actions) const
{
    for (const Item& i : items_) {
        if (i.separator) {
            menu.addSeparator();
            continue;
        }
        if (!i.visible) continue;
        if (i.submenu) {
            QMenu* sub = menu.addMenu(toQ(i.caption));
            sub->setEnabled(i.enabled);
            i.submenu->fill(*sub, actions);
            continue;
        }
        QAction* a = menu.addAction(toQ(i.caption));
        a->setData(toQ(i.name));
        // Qt flips the tick of a clicked checkable action, but this menu is thrown away; the
        // lasting state is Item::checked, which a handler changes with setChecked.
        a->setCheckable(i.checked);
        a->setChecked(i.checked);
        a->setEnabled(i.enabled);
        actions.emplace_back(a, const_cast<Menu*>(this));
    }
}

MenuBar::MenuBar(Window& window, std::string name) : Control(window, std::move(name), new QMenuBar(window.widget()))
{
    // A native bar could sit outside the window, and open needs the titles inside it to place the
    // menus.
    static_cast<QMenuBar*>(widget())->setNativeMenuBar(false);
}

void MenuBar::addMenu(const std::string& caption, Menu& menu)
{
    auto* bar = static_cast<QMenuBar*>(widget());
    // An action without a QMenu: Qt opens nothing itself and the click comes to open, which finds
    // the menu by caption, the first one if captions repeat.
    QAction* a = bar->addAction(toQ(caption));
    QObject::connect(a, &QAction::triggered, connections(), [this, caption] { open(caption); });
    menus_.push_back({caption, &menu, a});
}

bool MenuBar::menuVisible(const std::string& caption) const
{
    for (const Top& t : menus_)
        if (t.caption == caption) return static_cast<QAction*>(t.action)->isVisible();
    return false;
}

void MenuBar::setMenuVisible(const std::string& caption, bool v)
{
    for (const Top& t : menus_)
        if (t.caption == caption) static_cast<QAction*>(t.action)->setVisible(v);
}

std::vector<std::string> MenuBar::visibleCaptions() const
{
    std::vector<std::string> out;
    for (const Top& t : menus_)
        if (static_cast<QAction*>(t.action)->isVisible()) out.push_back(t.caption);
    return out;
}

Menu* MenuBar::menu(const std::string& caption) const
{
    for (const Top& t : menus_)
        if (t.caption == caption) return t.menu;
    return nullptr;
}

std::string MenuBar::open(const std::string& caption)
{
    for (const Top& t : menus_) {
        if (t.caption != caption) continue;
        auto* bar = static_cast<QMenuBar*>(widget());
        const QRect r = bar->actionGeometry(static_cast<QAction*>(t.action));
        const QPoint at = bar->mapToGlobal(r.bottomLeft());
        // The bottom of a QRect is its last row, so one more is the first row below: a title 20
        // high at the top of the screen ends at y 19 and its menu opens at 20.
        return t.menu->popup(at.x(), at.y() + 1);
    }
    return std::string();
}

namespace {
// Only 确定 sets the modal result to 1, which both inputBox functions test.
struct InputForm : Window {
    Label& prompt = add<Label>("标签_提示", 12, 10, 300, 40);
    EditBox& edit = add<EditBox>("编辑框_输入", 12, 54, 300, 22);
    Button& ok = add<Button>("按钮_确定", 140, 86, 80, 26);
    Button& cancel = add<Button>("按钮_取消", 232, 86, 80, 26);
    InputForm() : Window("InputBox", 330, 150)
    {
        ok.setCaption("确定");
        cancel.setCaption("取消");
        prompt.setWordWrap(true);
        ok.on(ev::Clicked, [this](const Event&) {
            setModalResult(1);
            close();
            return 0;
        });
        cancel.on(ev::Clicked, [this](const Event&) {
            close();
            return 0;
        });
        // Enter in the box confirms, as 确定 does; Escape cancels.
        edit.on(ev::KeyDown, [this](const Event& e) {
            if (e.a != 13) return 1;
            ok.click();
            return 0;
        });
        setClosesOnEscape(true);
        on(ev::Created, [this](const Event&) {
            edit.setFocus();
            return 0;
        });
    }
};
}  // namespace

// text is start value and answer in one; a cancelled box leaves it unchanged.
bool inputBox(const std::string& prompt, const std::string& title, std::string& text, bool masked)
{
    InputForm f;
    f.setCaption(title);
    f.prompt.setText(prompt);
    f.edit.setText(text);
    f.edit.setPasswordMode(masked);
    if (f.showModal() != 1) return false;
    text = f.edit.text();
    return true;
}

bool inputBox(const std::string& prompt, const std::string& title, int& value)
{
    InputForm f;
    f.setCaption(title);
    f.prompt.setText(prompt);
    f.edit.setText(std::to_string(value));
    // The line edit owns the validator as its child.
    if (auto* line = qobject_cast<QLineEdit*>(f.edit.widget())) line->setValidator(new QIntValidator(line));
    if (f.showModal() != 1) return false;
    const std::string text = f.edit.text();
    // What the validator let through that is no whole number yet ("", "-") counts as 0.
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    // Clamped before narrowing: 3000000000 would become 2147483647 instead of wrapping.
    value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
    return true;
}

}  // namespace forms
