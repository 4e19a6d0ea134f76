/*
 * Shows one document's pictures in a list and draws the chosen one into a panel that moves inside
 * a frame. Selecting, pasting and rotating replace currentPicture; fitting and zooming change only
 * the shown size, and drawing renders the picture at that size. A pasted picture stays in memory
 * while an overlay with two buttons covers the list, until the upload stores it or cancel drops
 * the overlay. The document, its kind and the picture to preselect come from shared variables that
 * must be set before the window is created.
 */
#include "workorders/orderpicturesform.h"

#include "common/dates.h"
#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/picturenames.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/mouse.h"
#include "workorders/clipboardbitmap.h"
#include "workorders/documentpictures.h"
#include "workorders/orderpictures.h"

#include <algorithm>

namespace {

constexpr int kListWidth = 216;
constexpr int kListTop = 56;
// Pixels the view grows or shrinks by per notch of the wheel.
constexpr int kZoomStep = 30;

}  // namespace

OrderPicturesForm::OrderPicturesForm()
    : forms::Window("OrderPicturesForm", 1092, 605, "图片"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 860, 566)),
      画板1(add<forms::DrawPanel>("画板1", 0, 0, 0, 0)),
      画板复制(add<forms::DrawPanel>("画板复制", 0, 0, 64, 64)),
      超级列表框1(add<forms::ListView>("超级列表框1", 860, kListTop, kListWidth, 506)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 870, 12, 90, 32)),
      外形框2(add<forms::ShapeBox>("外形框2", 860, kListTop, kListWidth, 506)),
      超级按钮上传(add<forms::SuperBtn>("超级按钮上传", 20, 24, 176, 36)),
      超级按钮取消粘贴(add<forms::SuperBtn>("超级按钮取消粘贴", 20, 76, 176, 36)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0)),
      通用对话框2(add<forms::CommonDlg>("通用对话框2", 0, 0, 0, 0)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    外形框1.setFillColour(0x808080);
    画板1.placeIn(外形框1);
    画板复制.setVisible(false);
    超级按钮1.setCaption("旋转");
    外形框2.setFillColour(0xF0F0F0);
    超级按钮上传.placeIn(外形框2);
    超级按钮取消粘贴.placeIn(外形框2);
    超级按钮上传.setCaption("上传保存");
    超级按钮取消粘贴.setCaption("取消");
    外形框2.setVisible(false);
    通用对话框1.setKind(forms::CommonDlg::Open);
    通用对话框2.setKind(forms::CommonDlg::Save);
    右键.addItem("导出", [this](const forms::Event&) { return exportPicture(), 0; });
    右键.addItem("打开", [this](const forms::Event&) { return openPictureFile(), 0; });
    右键.addSeparator();
    右键.addItem("粘贴", [this](const forms::Event&) { return pastePictureFromClipboard(), 0; });
    右键.addSeparator();
    右键.addItem("删除", [this](const forms::Event&) { return deleteOrderPicture(), 0; });

    on(forms::ev::Created, [this](const forms::Event&) {
        layoutOrderPictures();
        onOrderPicturesCreated();
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutOrderPictures(), 0; });
    on(forms::ev::Activated, [this](const forms::Event&) {
        // Only the first activation refits, so that coming back to the window keeps the zoom and
        // the position the operator left.
        if (!activatedOnce_) {
            activatedOnce_ = true;
            fitCurrentPicture();
        }
        return 0;
    });
    超级列表框1.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onPictureListSelect(), 0; });
    超级列表框1.on(forms::ev::RightButtonDown, [this](const forms::Event& e) { return onPictureListRightClick(e.a, e.b), 0; });
    超级按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { return rotateCurrentPicture(), 0; });
    超级按钮上传.on(forms::ev::Clicked, [this](const forms::Event&) { return uploadOrderPicture(), 0; });
    超级按钮取消粘贴.on(forms::ev::Clicked, [this](const forms::Event&) { return cancelPastedPicture(), 0; });
    // The wheel zooms over the picture and over the bare frame around it alike.
    画板1.on(forms::ev::MouseWheel, [this](const forms::Event& e) { return zoomPicture(e.a), 0; });
    外形框1.on(forms::ev::MouseWheel, [this](const forms::Event& e) { return zoomPicture(e.a), 0; });
    画板1.on(forms::ev::LeftButtonDown, [this](const forms::Event& e) { return forms::dragWithMouse(画板1, e.a, e.b), 0; });
}

void OrderPicturesForm::listPictures() { listDocumentPictures(超级列表框1, 画板复制, pictureDocumentId, pictureType); }

void OrderPicturesForm::onOrderPicturesCreated()
{
    currentPicture = QImage();
    shownPictureWidth = shownPictureHeight = 0;
    // The list must be filled before the search for the preselected picture, which compares item
    // values with picture IDs.
    listPictures();
    if (pictureSelectId > 0) {
        for (int i = 0; i < 超级列表框1.count(); ++i) {
            if (超级列表框1.itemValue(i) != pictureSelectId) continue;
            超级列表框1.setCurrentIndex(i);
            onPictureListSelect();
            break;
        }
    }
    // Used up here, so a later opening does not select the same picture again unless a caller sets
    // it anew.
    pictureSelectId = 0;
}

// The list keeps its width and the frame takes the rest: with a client 1000 wide and a list of
// 216, the frame ends at 784, where the list starts, and the rotate button stands at 794.
void OrderPicturesForm::layoutOrderPictures()
{
    const int w = clientWidth();
    const int h = clientHeight();
    外形框1.move(0, 0, w - 超级列表框1.width(), h);
    超级列表框1.move(外形框1.left() + 外形框1.width(), kListTop, 超级列表框1.width(), h - 60);
    超级按钮1.setLeft(超级列表框1.left() + 10);
    // A paste waiting for its buttons keeps covering the list.
    if (外形框2.visible()) 外形框2.move(超级列表框1.left(), 超级列表框1.top(), 超级列表框1.width(), 超级列表框1.height());
}

void OrderPicturesForm::onPictureListSelect()
{
    // Pictures are stored under the document's ID, so an unsaved document cannot take one yet.
    if (!isAboveZero(pictureDocumentId)) {
        showMessageBox("请先保存数据！");
        return;
    }
    const int item = 超级列表框1.currentIndex();
    if (item < 0) return;
    const int id = 超级列表框1.itemValue(item);
    // The add item stands in the list like a picture, so choosing it opens the file dialog;
    // cancelling that changes nothing.
    if (id == kAddPictureItem) {
        通用对话框1.filter = "(*.jpg)|*.jpg|(*.gif)|*.gif";
        if (!通用对话框1.open()) return;
        const std::string refused = documentTables.storePicture(通用对话框1.fileName, pictureType, pictureDocumentId);
        if (!refused.empty()) {
            showMessageBox(refused);
            return;
        }
        listPictures();
    } else if (id > 0) {
        const RecordList rows = masterTables.listPictures("where ID =" + quoteSql(std::to_string(id)));
        // The picture may have been deleted since the list was read; rows are counted from 1.
        if (rows.count() > 0) {
            const RecordRow& row = rows.at(1);
            currentPicture = bmpBytesToImage(fetchDocumentPicture(row.get("LJ"), row.get("ID")));
        }
        fitCurrentPicture();
    }
}

// Resets zoom and drag: the panel returns to the frame's corner and the size is worked out afresh
// from currentPicture, so a 1600 x 600 picture in an 800 x 600 frame is drawn at 800 x 300.
void OrderPicturesForm::fitCurrentPicture()
{
    画板1.move(0, 0, 画板1.width(), 画板1.height());
    const PictureSize size = fitPictureSize(currentPicture.width(), currentPicture.height(), 外形框1.width(), 外形框1.height());
    shownPictureWidth = size.width;
    shownPictureHeight = size.height;
    drawCurrentPicture();
}

// Scales from currentPicture each time and not from the view, so zooming out and in again loses no
// detail. The panel takes its new size first, because the picture is drawn to fill it.
void OrderPicturesForm::drawCurrentPicture()
{
    // Composed whole before it reaches the view, so the view never shows half a picture.
    const forms::Picture shown(stretchedPicture(currentPicture, shownPictureWidth, shownPictureHeight));
    画板1.move(画板1.left(), 画板1.top(), shownPictureWidth, shownPictureHeight);
    画板1.clear();
    if (!currentPicture.isNull()) 画板1.drawPicture(0, 0, shown);
}

void OrderPicturesForm::rotateCurrentPicture()
{
    if (currentPicture.isNull()) return;
    // The picture as shown, so a reduced picture turns at its reduced size.
    const QImage rotated = rotatedClockwise(画板1.picture().image().convertToFormat(QImage::Format_RGB888));
    画板1.clear();
    画板1.move(画板1.left(), 画板1.top(), rotated.width(), rotated.height());
    画板1.drawPicture(0, 0, forms::Picture(rotated));
    // The turned view now is the picture: later zooming, fitting and uploading start from these
    // pixels, and the stored file is unchanged.
    currentPicture = rotated;
    shownPictureWidth = rotated.width();
    shownPictureHeight = rotated.height();
}

void OrderPicturesForm::cancelPastedPicture()
{
    外形框2.setVisible(false);
    // When a stored picture is selected, selecting it again loads it over the pasted one.
    onPictureListSelect();
}

void OrderPicturesForm::onPictureListRightClick(int x, int y)
{
    // The press chooses the item under the mouse before the menu asks which one is chosen.
    if (const int item = forms::listItemAt(超级列表框1, x, y); item >= 0) 超级列表框1.setCurrentIndex(item);
    const int item = 超级列表框1.currentIndex();
    // Items above 0 carry a picture's ID; on any other item or on none, exporting, opening and
    // deleting are disabled, while pasting stays available.
    const bool stored = item >= 0 && 超级列表框1.itemValue(item) > 0;
    for (const char* name : {"导出", "打开", "删除"}) 右键.setItemEnabled(name, stored);
    右键.popup();
}

void OrderPicturesForm::openPictureFile()
{
    const int item = 超级列表框1.currentIndex();
    if (item < 0 || 超级列表框1.itemValue(item) <= 0) return;
    // The file is named by the picture's ID with the caption's extension: ID 57 captioned a.jpg
    // gives 57.jpg.
    const std::string name =
        std::to_string(超级列表框1.itemValue(item)) + "." + std::string(pictureExtension(超级列表框1.itemCaption(item)));
    // Only pictures go to the desktop's opener, and only from the pic folder.
    const std::string path = DocumentTables::pictureFilePath(name);
    if (!isPictureFileName(name) || path.empty()) return;
    forms::openWithDesktop(path);
}

void OrderPicturesForm::exportPicture()
{
    const int item = 超级列表框1.currentIndex();
    if (item < 0) return;
    const std::string caption = 超级列表框1.itemCaption(item);
    通用对话框2.fileName = caption;
    通用对话框2.defaultExtension = std::string(pictureExtension(caption));
    if (!通用对话框2.open()) return;
    // Writes what the view holds, at its zoomed size and rotation, not the stored file; the
    // extension of the chosen name decides the format.
    showMessageBox(exportPictureFile(画板1.picture().image(), 通用对话框2.fileName));
}

void OrderPicturesForm::deleteOrderPicture()
{
    const int item = 超级列表框1.currentIndex();
    if (item < 0 || 超级列表框1.itemValue(item) <= 0) return;
    if (showMessageBox("确定要删除当前图片吗？", 4) != kMessageYes) return;
    RecordRow shown;
    shown.set("ID", std::to_string(超级列表框1.itemValue(item)));
    shown.set("DJID", pictureDocumentId);
    shown.set("TYPE", std::to_string(pictureType));
    shown.set("MC", 超级列表框1.itemCaption(item));
    const std::string refused = documentTables.deletePicture(shown);
    if (!refused.empty()) {
        showMessageBox(refused);
        // The pictures as they stand now.
        listPictures();
        return;
    }
    // Reached only once the deletion succeeded, so the list does not lose a picture that is still
    // stored.
    超级列表框1.removeItem(item);
}

void OrderPicturesForm::pastePictureFromClipboard()
{
    forms::showWaitCursor();
    const QImage pasted = bmpBytesToImage(readClipboardBitmap());
    if (!pasted.isNull()) {
        currentPicture = pasted;
        fitCurrentPicture();
        // Layout skips the overlay while it is hidden, so its place may be out of date and is set
        // before it shows.
        外形框2.move(超级列表框1.left(), 超级列表框1.top(), 超级列表框1.width(), 超级列表框1.height());
        外形框2.setVisible(true);
    } else {
        气球提示框1.showAt(forms::cursorX(), forms::cursorY(), "没有找到剪贴板中的图片数据！");
    }
    forms::restoreCursor();
}

void OrderPicturesForm::uploadOrderPicture()
{
    std::string name = "粘上传" + formatDate(getCurrentDateTime(), 0);
    if (!forms::inputBox("确定要上传保存此图片吗？\r\n\r\n请输入文件名称...", "上传图片", name)) return;
    if (name.empty()) {
        showMessageBox("您没有输入文件名称！", 0, "错误");
        return;
    }
    // A typed name names a file in the temp folder and nowhere else.
    if (safePictureName(name) != name) {
        showMessageBox(invalidPictureName(name), 0, "错误");
        return;
    }
    const std::string folder = platform::runFolder() + "\\temp";
    const std::string path = folder + "\\" + name + ".jpg";
    // The pasted picture itself, at its own size, whatever the view's zoom.
    const std::string bytes = pictureFileBytes(currentPicture, "BMP");
    // The tests run left to right: a missing folder is created before the write is tried, and a
    // failure ends the upload with the overlay still up, so the operator can try again.
    if (bytes.empty() || (!platform::directoryExists(folder) && !platform::createDirectory(folder)) ||
        !platform::writeFileAtomic(path, bytes)) {
        showMessageBox("写出到临时文件出错，可能文件非读写状态！", 0, "错误");
        return;
    }
    const std::string refused = documentTables.storePicture(path, pictureType, pictureDocumentId);
    if (!refused.empty()) {
        showMessageBox(refused);
        return;
    }
    listPictures();
    外形框2.setVisible(false);
}

void OrderPicturesForm::zoomPicture(int distance)
{
    if (currentPicture.isNull()) return;
    // Both sides change by the same number of pixels, not by the same ratio: 300 x 200 becomes 330
    // x 230 at distance 1. The lower limit keeps each side at 1 pixel or more, so the picture can
    // grow back.
    shownPictureWidth = std::max(1, shownPictureWidth + kZoomStep * distance);
    shownPictureHeight = std::max(1, shownPictureHeight + kZoomStep * distance);
    drawCurrentPicture();
}

void openOrderPictureFromStrip(const forms::ListView& strip, const std::string& orderId, forms::Window& owner)
{
    const int item = strip.currentIndex();
    if (item < 0 || strip.itemValue(item) == kAddPictureItem) return;
    // The three inputs are set before the window opens because it reads them while it is being
    // created.
    pictureType = kWorkOrderPictureKind;
    pictureDocumentId = orderId;
    pictureSelectId = strip.itemValue(item);
    openWindow("OrderPicturesForm", {WindowPlacement::Owned, &owner, std::string()});
}
