#pragma once
// The clipboard as the capture window uses it: its text, and emptying it. Runs on the window
// thread only, as the clipboard of the window system wants.
#include <string>

namespace forms {

// The clipboard's text in GBK when it holds text and neither a picture nor files; "" otherwise,
// so that a picture or files are never mistaken for text. outside receives the characters of the
// text GBK has no form for ("" when none): the text then holds a '?' for each, which must not be
// taken as what was copied.
std::string clipboardText(std::string& outside);
std::string clipboardText();
// Removes whatever the clipboard holds.
void emptyClipboard();

}  // namespace forms
