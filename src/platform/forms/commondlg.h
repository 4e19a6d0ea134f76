#pragma once
// CommonDlg: the open and save file dialogs. File names are GBK paths with "\", as the program
// names files. The dialog passes the dialog seam (platform/dialogs.h): in recording mode it takes
// the next scripted file name and nothing blocks.
#include <string>

#include "platform/forms/control.h"

class QFileDialog;

namespace forms {

class CommonDlg : public Control {
public:
    enum Kind { Open = 0, Save = 1 };

    CommonDlg(Window& window, std::string name);

    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    std::string title;
    // Pairs of a description and patterns, all separated by "|": "EXCEL文件|*.xls".
    std::string filter;
    // Appended (with its dot) to a chosen name without an extension; "*.xls" and "xls" alike.
    std::string defaultExtension;
    std::string initialFolder;
    // Save: ask before an existing file is overwritten. Open: the file must exist.
    bool overwritePrompt = false;
    bool mustExist = true;
    // The chosen file; set beforehand, the name the dialog starts with.
    std::string fileName;

    // Opens the dialog; true with fileName set when a file was chosen, false when cancelled.
    bool open();
    // Gives the toolkit's file dialog the title, mode, filters, extension and start as open() does.
    void setUp(QFileDialog& dialog) const;

private:
    Kind kind_ = Open;
    std::string withDefaultExtension(const std::string& name) const;
};

}  // namespace forms
