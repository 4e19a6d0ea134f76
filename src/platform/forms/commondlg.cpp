#include "platform/forms/commondlg.h"

#include <QAbstractItemView>
#include <QColor>
#include <QColorDialog>
#include <QCompleter>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFont>
#include <QFontDialog>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <deque>
#include <utility>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

// "EXCEL文件|*.xls|所有文件|*.*" -> "EXCEL文件 (*.xls);;所有文件 (*.*)"; patterns that the
// program separates with ";" are separated with blanks for Qt. A description that already ends
// with its patterns in brackets ("备份文件(*.wak)") is listed as it is.
QString qtFilter(const std::string& filter)
{
    const QStringList parts = toQ(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        QString description = parts[i];
        description.remove(QLatin1Char(' '));
        if (description.endsWith(QString(shown).remove(QLatin1Char(' '))))
            out << parts[i];
        else
            out << parts[i] + QLatin1Char(' ') + shown;
    }
    return out.join(QStringLiteral(";;"));
}

QString nativeQ(const std::string& gbkPath)
{
    const std::string native = platform::toNativePath(gbkPath);
    return QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()));
}

// "*.xls", ".xls" and "xls" give "xls"; a pattern such as "*.*" gives none.
std::string bareExtension(std::string ext)
{
    if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return ext.find_first_of("*?") == std::string::npos ? ext : std::string();
}

// The next scripted answer of a dialog in recording mode; false when none is queued.
template <class T>
bool takeScripted(std::deque<T>& answers, T& answer)
{
    if (answers.empty()) return false;
    answer = std::move(answers.front());
    answers.pop_front();
    return true;
}

// The size, type and date columns of the file list as a Chinese desktop shows them. The toolkit
// writes them in the language of the system's locale and names a folder's type through a context
// its Chinese catalogue lacks, so an operator would read "Folder" and "14 Dec 2026".
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == 1) return info.isDir() ? QString() : sizeText(info.size());
        if (index.column() == 2) return typeText(info);
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }

private:
    static QString sizeText(qint64 bytes)
    {
        if (bytes < 1024) return QString::number(bytes) + toQ(" 字节");
        // Whole kilobytes rounded up, as the shop's desktops count them.
        if (bytes < 1024 * 1024) return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
        if (bytes < 1024LL * 1024 * 1024) return QString::number(bytes / (1024.0 * 1024), 'f', 1) + QStringLiteral(" MB");
        return QString::number(bytes / (1024.0 * 1024 * 1024), 'f', 1) + QStringLiteral(" GB");
    }
    static QString typeText(const QFileInfo& info)
    {
        if (info.isDir()) return toQ("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? toQ("文件") : suffix.toUpper() + toQ(" 文件");
    }
};

}  // namespace

CommonDlg::CommonDlg(Window& window, std::string name) : Control(window, std::move(name), nullptr) {}

std::string CommonDlg::withDefaultExtension(const std::string& name) const
{
    const std::string ext = bareExtension(defaultExtension);
    if (ext.empty()) return name;
    const std::size_t slash = name.find_last_of("\\/");
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + "." + ext;
}

bool CommonDlg::open()
{
    if (kind_ == Font) return openFont();
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({name(), title});
        std::string choice;
        if (!takeScripted(platform::scriptedFileChoices(), choice) || choice.empty()) return false;
        const std::string chosen = withDefaultExtension(choice);
        // The real dialog never hands back a missing file to open.
        if (kind_ == Open && mustExist && !platform::fileExists(chosen)) return false;
        fileName = chosen;
        return true;
    }
    // Destroyed once the window thread is back in its event loop: the toolkit's dialog writes its
    // settings file as it goes, and waits for the disk to have it (seconds while a copy keeps the disk
    // busy), which the work the dialog was opened for must not wait behind.
    auto* dialog = new QFileDialog(window().widget());
    const auto later = qScopeGuard([dialog] {
        // Its name's completion list is a window of its own, which the dialog's hiding leaves up.
        for (QCompleter* completer : dialog->findChildren<QCompleter*>())
            if (completer->popup()) completer->popup()->hide();
        dialog->deleteLater();
    });
    setUp(*dialog);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
    const QByteArray chosen = dialog->selectedFiles().first().toUtf8();
    fileName = platform::fromNativePath(std::string_view(chosen.constData(), static_cast<std::size_t>(chosen.size())));
    return true;
}

bool CommonDlg::openFont()
{
    platform::FontChoice choice;
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({name(), title});
        if (!takeScripted(platform::scriptedFontChoices(), choice) || choice.face.empty()) return false;
    } else {
        QFont start(toQ(fontFace));
        if (fontSize > 0) start.setPointSize(fontSize);
        start.setBold(fontEffects & 1);
        start.setItalic(fontEffects & 2);
        start.setUnderline(fontEffects & 4);
        start.setStrikeOut(fontEffects & 8);
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, start, window().widget(), toQ(title));
        if (!ok) return false;
        choice.face = fromQ(font.family());
        choice.size = font.pointSize();
        choice.effects = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
        // The toolkit's dialog offers no colour: the one set beforehand stays.
        choice.colour = fontColour;
    }
    fontFace = choice.face;
    fontSize = choice.size;
    fontEffects = choice.effects;
    fontColour = choice.colour;
    return true;
}

void CommonDlg::setUp(QFileDialog& dialog) const
{
    // An empty title leaves the toolkit's own ("打开", "另存为").
    if (!title.empty()) dialog.setWindowTitle(toQ(title));
    dialog.setAcceptMode(kind_ == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind_ == Open && mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    if (!filter.empty()) dialog.setNameFilter(qtFilter(filter));
    if (const std::string ext = bareExtension(defaultExtension); !ext.empty()) dialog.setDefaultSuffix(toQ(ext));
    if (!initialFolder.empty()) dialog.setDirectory(nativeQ(initialFolder));
    if (!fileName.empty()) dialog.selectFile(nativeQ(fileName));
    if (!dialog.proxyModel()) dialog.setProxyModel(new ChineseFileColumns(&dialog));
}

std::string browseForFolder(Window& owner, const std::string& title, const std::string& start)
{
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({"FolderDialog", title});
        std::string choice;
        takeScripted(platform::scriptedFolderChoices(), choice);
        return choice;
    }
    const QString chosen = QFileDialog::getExistingDirectory(owner.widget(), toQ(title), toQ(start));
    return chosen.isEmpty() ? std::string() : fromQ(chosen);
}

ColorPicker::ColorPicker(Window& window, std::string name)
    : Control(window, std::move(name), new QPushButton(window.widget())),
      button_(static_cast<QPushButton*>(widget()))
{
    button_->setFocusPolicy(Qt::NoFocus);
    setColour(colour_);
    QObject::connect(button_, &QPushButton::clicked, connections(), [this] { open(); });
}

void ColorPicker::setColour(int colour)
{
    if (colour < 0) return;
    colour_ = colour & 0xFFFFFF;
    QPalette palette = button_->palette();
    palette.setColor(QPalette::Button, toQColour(colour_));
    button_->setPalette(palette);
}

bool ColorPicker::open()
{
    int chosen = -1;
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({name(), std::string()});
        takeScripted(platform::scriptedColourChoices(), chosen);
    } else {
        const QColor colour = QColorDialog::getColor(toQColour(colour_), window().widget());
        if (colour.isValid()) chosen = fromQColour(colour);
    }
    if (chosen < 0) return false;
    setColour(chosen);
    // Raised for the colour already shown too: the picker moves between cells, and the cell under
    // it takes the choice.
    raise(ev::ColourChosen, colour_);
    return true;
}

}  // namespace forms
