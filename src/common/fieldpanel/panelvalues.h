#pragma once
// The editors' check of what was typed into their field panel, against the columns of the table
// it is saved into, before anything is written.
#include <string>
#include <string_view>

#include "common/fieldpanel/fieldpanel.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

class QWidget;

namespace forms {
class ComboBox;
class EditBox;
}

// "" when every typed field holds what its column can store; a number is put in its plain form
// ("1,000" and "１２３" become 1000 and 123). Otherwise the first refusal, naming the field's caption.
// Fields that are read-only, picked (their id is stored) or not columns of the table are left alone.
// A field whose shown text is stored in another column than its key (a partner's name beside its
// ID) names that column in shownIn; an empty name there: the text is not stored (a picked name).
// "" when the text of the box captioned caption fits the table's column it is stored in, else the
// refusal naming the caption ("主题：过长（最多100字节…）").
std::string checkStoredWidth(std::string_view table, std::string_view column, std::string_view caption, std::string_view text);

std::string checkPanelValues(FieldPanel& panel, std::string_view table, const ShownColumns& shownIn = {});
// The same against the table the panel is stored in (FieldPanel::storeIn).
std::string checkPanelValues(FieldPanel& panel);

// The column of the table that field i's text is stored in: "" for a field that is read-only,
// picked (its id is stored), a separator, a password, or no column of the table.
std::string storedColumnOf(const FieldPanel& panel, int i, std::string_view table, const ShownColumns& shownIn);

// Holds the box to the width of the column its text is stored in: typing, an input method or a
// paste that would pass it is refused as it comes, naming the caption. An empty column lets go; a
// column without a width (TEXT) is only noted.
void holdToColumn(forms::EditBox& box, std::string_view table, std::string_view column, std::string_view caption);
// The same for the text typed into an editable combo box.
void holdToColumn(forms::ComboBox& box, std::string_view table, std::string_view column, std::string_view caption);

// "" when the text fits the column the combo box is held to, else the refusal naming its caption.
std::string heldWidthProblem(forms::ComboBox& box, std::string_view text);

// Reads the figure typed into the box captioned caption by the rule its meaning gives: "" when it
// is fit, the box then showing its plain form ("1,000" becomes 1000; a blank box stays blank); else
// the refusal naming the caption, the box unchanged.
template <class Box>
std::string readFigureBox(Box& box, std::string_view caption, const platform::NumberRule& rule)
{
    std::string text = box.text();
    if (platform::trimGbkSpaces(text).empty()) return std::string();
    if (std::string refused = platform::readTypedFigure(caption, text, rule); !refused.empty()) return refused;
    if (text != box.text()) box.setText(text);
    return std::string();
}
