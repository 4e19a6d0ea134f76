#pragma once
// OutlookBar: a column of entry headers, each with a text and an integer number. The current
// entry's header is highlighted and the room under it (down to the headers that follow) holds the
// controls a window places on that entry; the other entries' rooms are hidden.
#include <string>

#include "platform/forms/control.h"

namespace forms {

namespace ev {
// OutlookBar: the operator clicked an entry's header, a = its index from 0 (also the current one)
constexpr int EntryClicked = 5;
}  // namespace ev

class OutlookBar : public Control {
public:
    OutlookBar(Window& window, std::string name);

    // Appends an entry; returns its index. The first entry becomes the current one.
    int addEntry(const std::string& text, int number = 0);
    void clear();
    int entryCount() const;
    std::string entryText(int index) const;  // "" outside
    void setEntryText(int index, const std::string& text);
    int entryNumber(int index) const;  // 0 outside
    // The height of one header; 24 unless set.
    int entryHeight() const { return entryHeight_; }
    void setEntryHeight(int height);
    int currentEntry() const { return current_; }  // -1 without entries
    // Makes the entry current as the program does: raises nothing; outside the entries nothing changes.
    void setCurrentEntry(int index);
    // Clicks the entry's header as the operator would.
    void clickEntry(int index);

    // The header of the entry and the room under it, in the control's coordinates.
    bool headerRect(int index, int& left, int& top, int& width, int& height) const;
    bool roomRect(int index, int& left, int& top, int& width, int& height) const;

protected:
    // The room of the entry (page -1: the current entry).
    QWidget* containerWidget(int page) override;

private:
    void layOut();
    int entryHeight_ = 24;
    int current_ = -1;
};

}  // namespace forms
