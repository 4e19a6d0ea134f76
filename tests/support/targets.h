#pragma once
// Plain list and text boxes for the data layer's tests: they keep what a ComboBox or an EditBox
// would keep, with no window system behind them.
#include "platform/targets.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class FakeList : public platform::ListTarget {
public:
    int count() const override { return static_cast<int>(items_.size()); }
    std::string itemText(int index) const override { return inside(index) ? items_[index].first : std::string(); }
    int itemData(int index) const override { return inside(index) ? items_[index].second : 0; }
    int addItem(const std::string& text, int itemData = 0) override
    {
        items_.emplace_back(text, itemData);
        return count() - 1;
    }
    void clear() override
    {
        items_.clear();
        current_ = -1;
    }
    int currentIndex() const override { return current_; }
    void setCurrentIndex(int index) override { current_ = inside(index) ? index : -1; }

private:
    bool inside(int index) const { return index >= 0 && index < count(); }
    std::vector<std::pair<std::string, int>> items_;
    int current_ = -1;
};

class FakeText : public platform::TextTarget {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) { text_ = text; }
    void setFocus() override { focused_ = true; }
    bool hasFocus() const { return focused_; }

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace testsupport
