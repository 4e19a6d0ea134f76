#pragma once
// The widget under SimpleHtml and Q_tip: the small hypertext turned into Qt rich text.
#include <QTextBrowser>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/picture.h"

namespace forms {

// Rewrites the small hypertext as Qt rich text: links become "link:N" with N indexing `codes`,
// images "img:N", decimal Windows colours "#rrggbb", font elements spans.
QString smallHtmlToRichText(const std::string& gbkHtml, std::vector<std::string>& codes);

class HtmlView : public QTextBrowser {
public:
    explicit HtmlView(QWidget* parent);
    void setSmallHtml(const std::string& gbkHtml, const ImageList* images);
    std::function<void(const std::string& code)> onLink;
    // Viewport position of the middle of the first link with the code; (-1, -1) when none.
    QPoint linkPosition(const std::string& code) const;
    // Natural size of the content.
    QSize contentSize() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::vector<std::string> codes_;
    const ImageList* images_ = nullptr;
};

}  // namespace forms
