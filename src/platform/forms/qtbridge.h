#pragma once
// The edge between the program's GBK texts and Windows colour values and Qt's own types.
// Only the form layer and window code include this header.
#include <QColor>
#include <QString>
#include <string>

class QLineEdit;
class QWidget;

namespace forms {

// Hidden by a call rather than only not yet shown with its window.
bool explicitlyHidden(const QWidget* widget);

QString toQ(const std::string& gbk);
std::string fromQ(const QString& text);
// The same for text from outside the program (the clipboard): outside names the characters GBK
// has no form for, "" when the text converted whole.
std::string fromQ(const QString& text, std::string& outside);

// A line box's own limit of characters when it has none: Qt's default (32767) would cut a long
// text pasted or set into it without a word.
inline constexpr int kNoLengthLimit = 0x7fffffff;
// The box without Qt's default limit; returns it.
QLineEdit* unlimitedLineEdit(QLineEdit* line);

// Windows colour values are 0x00BBGGRR.
QColor toQColour(int winColour);
int fromQColour(const QColor& colour);

// GBK byte offsets and UTF-16 positions of one text (every GBK character is one UTF-16 unit).
int byteToCharIndex(const std::string& gbk, int byteOffset);
int charToByteIndex(const std::string& gbk, int charIndex);

}  // namespace forms
