/*
 * Reads and empties the system clipboard through Qt, turning accepted text into a std::string with
 * fromQ.
 */
#include "platform/forms/clipboardtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"

namespace forms {

std::string clipboardText(std::string& outside)
{
    ensureApplication();
    outside.clear();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A copied picture or file can carry text as well, so having text is not enough.
    if (!data || data->hasImage() || data->hasUrls() || !data->hasText()) return std::string();
    return fromQ(data->text(), outside);
}

std::string clipboardText()
{
    std::string outside;
    return clipboardText(outside);
}

void emptyClipboard()
{
    ensureApplication();
    QGuiApplication::clipboard()->clear();
}

}  // namespace forms
