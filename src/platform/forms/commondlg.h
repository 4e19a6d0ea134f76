#pragma once
// The common dialogs: CommonDlg (open and save files, and choose a font; file names are GBK paths with "\", as the
// program names files), the folder dialog and the colour picker. Each passes the dialog seam
// (platform/dialogs.h): in recording mode it takes the next scripted answer and nothing blocks.
#include <string>

#include "platform/forms/control.h"

class QFileDialog;
class QPushButton;

namespace forms {

class CommonDlg : public Control {
public:
    // Font: the font dialog, which starts from and answers the font fields below.
    enum Kind { Open = 0, Save = 1, Font = 2 };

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
    // The font dialog's font: face, size in points, effects (1 bold, 2 italic, 4 underline,
    // 8 strikeout) and colour (0x00BBGGRR); set beforehand, the font it starts with.
    std::string fontFace;
    int fontSize = 0;
    int fontEffects = 0;
    int fontColour = 0;

    // Opens the dialog; true with fileName (or the font fields) set when a file (or a font) was
    // chosen, false when cancelled.
    bool open();
    // Gives the toolkit's file dialog the title, mode, filters, extension and start as open() does.
    void setUp(QFileDialog& dialog) const;

private:
    Kind kind_ = Open;
    std::string withDefaultExtension(const std::string& name) const;
    bool openFont();
};

// Asks for a folder; answers it as a real path (GBK, "/" between folders), or "" when cancelled.
// Recorded as a shown modal named "FolderDialog" with its title. `start` (a real path) is where the
// dialog opens.
std::string browseForFolder(Window& owner, const std::string& title, const std::string& start = std::string());

// A colour swatch; a click (or open()) lets the operator choose a colour, raising ev::ColourChosen.
// Colours are 0x00BBGGRR, as the grid's cells hold them. Recorded as a shown modal named by the
// control.
class ColorPicker : public Control {
public:
    ColorPicker(Window& window, std::string name);

    int colour() const { return colour_; }
    void setColour(int colour);  // below 0 is ignored
    // Opens the colour choice; true with colour() set (and the event raised) when a colour was
    // chosen, false when cancelled.
    bool open();

private:
    QPushButton* button_;
    int colour_ = 0;
};

}  // namespace forms
