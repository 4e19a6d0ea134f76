#pragma once
// The editors' check of what was typed into their field panel, against the columns of the table
// it is saved into, before anything is written.
#include <string>
#include <string_view>

class FieldPanel;

// "" when every typed field holds what its column can store; a number is put in its plain form
// ("1,000" and "１２３" become 1000 and 123). Otherwise the first refusal, naming the field's caption.
// Fields that are read-only, picked (their id is stored) or not columns of the table are left alone.
std::string checkPanelValues(FieldPanel& panel, std::string_view table);
