#pragma once
// RTF text read by unrtf, which shares no code with our reader and writer.
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/testsupport.h"

namespace testsupport {

inline bool unrtfInstalled() { return std::system("command -v unrtf >/dev/null 2>&1") == 0; }

// unrtf --html of the text, with the characters it writes as &#N; entities decoded; empty when
// unrtf is missing.
inline QString unrtfHtml(const std::string& rtfText)
{
    TempDir dir;
    const std::string file = dir.path() + "/remark.rtf";
    writeFile(file, rtfText);
    std::string html;
    if (FILE* p = ::popen(("unrtf --html '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) html += buffer;
        ::pclose(p);
    }
    const QString text = QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
    static const QRegularExpression entity(QStringLiteral("&#(\\d+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toInt()));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

}  // namespace testsupport
