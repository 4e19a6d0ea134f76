#pragma once
// OrderPicturesForm ("图片"): the pictures of one saved document as thumbnails beside a large view.
// The operator adds pictures from a file or the clipboard, views, zooms, drags and rotates them,
// opens, exports and deletes them. Its inputs are pictureDocumentId, pictureType and
// pictureSelectId (common/modules/windowinputs.h).
#include <QImage>

#include <string>

#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class OrderPicturesForm : public forms::Window {
public:
    OrderPicturesForm();

    forms::ShapeBox& 外形框1;
    forms::DrawPanel& 画板1;
    forms::DrawPanel& 画板复制;
    forms::ListView& 超级列表框1;
    forms::SuperBtn& 超级按钮1;
    forms::ShapeBox& 外形框2;
    forms::SuperBtn& 超级按钮上传;
    forms::SuperBtn& 超级按钮取消粘贴;
    forms::QTip& 气球提示框1;
    forms::CommonDlg& 通用对话框1;
    forms::CommonDlg& 通用对话框2;
    forms::Menu& 右键;

    // The picture on the view and the size it is drawn at.
    QImage currentPicture;
    int shownPictureWidth = 0;
    int shownPictureHeight = 0;

    void onOrderPicturesCreated();
    void layoutOrderPictures();
    void onPictureListSelect();
    void fitCurrentPicture();
    void drawCurrentPicture();
    void rotateCurrentPicture();
    void cancelPastedPicture();
    void onPictureListRightClick(int x, int y);
    void exportPicture();
    void openPictureFile();
    void pastePictureFromClipboard();
    void deleteOrderPicture();
    void uploadOrderPicture();
    void zoomPicture(int distance);

private:
    void listPictures();
    bool activatedOnce_ = false;
};

// A picture of an order's strip opened (WorkOrderForm's 超级列表框图): the pictures window for the
// order, owned by the window, showing that picture. The add item opens nothing.
void openOrderPictureFromStrip(const forms::ListView& strip, const std::string& orderId, forms::Window& owner);
