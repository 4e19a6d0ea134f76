#pragma once
// The program's small hypertext as the operator sees it: the text a box or balloon shows, and a
// click on a piece of that text where it stands.
#include <QRect>
#include <QString>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <string>

#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"

namespace testsupport {

inline std::string shownText(const forms::HtmlView& view) { return forms::fromQ(view.toPlainText()); }

// Clicks the middle of the first place the view shows the GBK text; false when it shows none.
inline bool clickShownText(forms::HtmlView& view, const std::string& gbk)
{
    const QTextCursor found = view.document()->find(forms::toQ(gbk));
    if (found.isNull()) return false;
    QTextCursor middle(view.document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(middle).center());
    forms::pumpEvents();
    return true;
}

}  // namespace testsupport
