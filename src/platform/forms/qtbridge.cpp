/*
 * Converts texts by way of UTF-16, and colours by moving their bytes. The two index functions walk
 * a GBK text character by character from its start, since a byte offset alone does not tell how
 * many characters precede it.
 */
#include "platform/forms/qtbridge.h"

#include <QLineEdit>
#include <QWidget>

#include "platform/codepage.h"
#include "platform/gbktext.h"

namespace forms {

QLineEdit* unlimitedLineEdit(QLineEdit* line)
{
    if (line) line->setMaxLength(kNoLengthLimit);
    return line;
}

QString toQ(const std::string& gbk)
{
    const std::u16string u = platform::gbkToUtf16(gbk);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string fromQ(const QString& text)
{
    return platform::utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())));
}

std::string fromQ(const QString& text, std::string& outside)
{
    return platform::utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())),
                                outside);
}

bool explicitlyHidden(const QWidget* widget)
{
    // isHidden() is also true for a child window not yet shown, so the attribute Qt sets on an
    // explicit show or hide has to confirm it.
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

QColor toQColour(int winColour)
{
    // Red is the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(winColour & 0xFF, (winColour >> 8) & 0xFF, (winColour >> 16) & 0xFF);
}

int fromQColour(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// An offset inside a two-byte character counts that character whole: in "a确b" offsets 2 and 3 both
// give 2. An offset past the end gives the full count.
int byteToCharIndex(const std::string& gbk, int byteOffset)
{
    int chars = 0;
    std::size_t i = 0;
    while (i < gbk.size() && static_cast<int>(i) < byteOffset) {
        i += platform::gbkCharLength(gbk, i);
        ++chars;
    }
    return chars;
}

int charToByteIndex(const std::string& gbk, int charIndex)
{
    std::size_t i = 0;
    for (int c = 0; c < charIndex && i < gbk.size(); ++c) i += platform::gbkCharLength(gbk, i);
    // The cap keeps the result within the text should the last step pass its end.
    return static_cast<int>(std::min(i, gbk.size()));
}

}  // namespace forms
