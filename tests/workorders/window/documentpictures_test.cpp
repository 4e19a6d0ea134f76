// The document picture list: thumbnails of the stored pictures and the add item, and the fetch that
// never answers empty.
#include "data/documenttables.h"
#include "data/tables/freshdb.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"
#include "workorders/documentpictures.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>
#include "support/testsupport.h"

namespace {

// Makes PNG pictures in memory, stores them for an owner in a fresh database, and checks what
// fetchDocumentPicture and listDocumentPictures give back. storeFile() writes the file, hands it
// to storePicture and returns the new ID, by which a test finds the stored file or recognises the
// list item. A fetch that fails has to show a message and still return the placeholder's bytes.
std::string pngOf(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // A white corner: the thumbnail's top-left colour is its transparent one.
    for (int y = 0; y < height / 4; ++y)
        for (int x = 0; x < width / 4; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The format is recognised from the bytes, so one helper reads PNG and JPEG alike. Bytes that
// cannot be decoded give a null image, which fails the callers' size checks.
QImage imageOf(const std::string& bytes)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

class DocumentPictures : public FreshDbTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a test creates a window.
        forms::ensureApplication();
        FreshDbTest::SetUp();
        platform::clearShownMessages();
    }
    std::string storeFile(const std::string& name, const std::string& bytes, const std::string& owner)
    {
        const std::string path = dir.gbkPath() + "\\" + name;
        EXPECT_TRUE(platform::writeFileAtomic(path, bytes));
        // An empty string means success; otherwise the returned text shows in the failure.
        EXPECT_EQ("", documentTables.storePicture(path, 1, owner));
        // The highest ID is the row just stored, as nothing else writes to this database
        // meanwhile.
        return scalar("select max(ID) from pic");
    }
};

TEST_F(DocumentPictures, FetchingAMissingOrForeignPictureShowsWhyAndGivesThePlaceholder)
{
    const std::string id = storeFile("红.png", pngOf(30, 20, Qt::red), "40");
    const std::string stored = scalar("select LJ from pic where ID=" + id);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(dir.gbkPath() + "\\pic\\" + stored, bytes));
    // The bytes come back exactly as they lie in the pic folder, with no message.
    EXPECT_EQ(bytes, fetchDocumentPicture(stored, id));
    EXPECT_EQ(QSize(30, 20), imageOf(bytes).size());
    EXPECT_EQ(0u, messageCount());

    const QImage placeholder = imageOf(placeholderPictureBytes());
    EXPECT_EQ(QSize(79, 60), placeholder.size());
    EXPECT_EQ(placeholderPictureBytes(), fetchDocumentPicture("999.jpg", "999"));
    EXPECT_EQ(1u, messageCount());
    // Position 0 means that the message begins with this text; the reason after it is left open.
    EXPECT_EQ(0u, lastMessage().find("下载图片失败:\r\n\r\n  "));
    EXPECT_EQ(placeholderPictureBytes(), fetchDocumentPicture("..\\..\\x", "1"));
    // A name that leads out of the folder gets a message of its own, not the download failure.
    EXPECT_EQ("图片文件名称无效：..\\..\\x", lastMessage());
    EXPECT_EQ(QSize(64, 64), imageOf(addSymbolPictureBytes()).size());
}

TEST_F(DocumentPictures, TheListShowsAThumbnailPerPictureAndTheAddItemLast)
{
    const std::string red = storeFile("红.png", pngOf(30, 20, Qt::red), "40");
    const std::string blue = storeFile("蓝.png", pngOf(200, 90, Qt::blue), "40");
    // Belongs to owner 41 and must stay out of the list for 40: two pictures and the add item make
    // 3.
    storeFile("别的单.png", pngOf(10, 10, Qt::green), "41");

    forms::Window window("OrderPicturesForm", 300, 300);
    forms::ListView list(window, "超级列表框1");
    forms::DrawPanel canvas(window, "画板复制");
    list.move(10, 10, 200, 260);
    canvas.move(220, 10, 64, 64);
    listDocumentPictures(list, canvas, "40", 1);
    EXPECT_TRUE(window.savePng(testsupport::binaryDir() + "/renderings/workorders/picture-list.png"));
    ASSERT_EQ(3, list.count());
    EXPECT_EQ("红.png", list.itemCaption(0));
    EXPECT_EQ(std::stoi(red), list.itemValue(0));
    EXPECT_EQ(std::stoi(blue), list.itemValue(1));
    EXPECT_EQ("新增", list.itemCaption(2));
    EXPECT_EQ(kAddPictureItem, list.itemValue(2));
    ASSERT_EQ(3, list.imageList().count());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, list.itemImage(i));
    // Each picture stretched to 64 x 64 whatever its shape.
    const QImage second = list.imageList().at(1).image();
    EXPECT_EQ(QSize(64, 64), second.size());
    // Stored as a JPEG: blue within its rounding.
    const QColor corner(second.pixel(63, 63));
    // The white corner covers 50 x 22 of the 200 x 90 source, about 16 x 16 once stretched, so
    // pixel (63, 63) lies well inside the blue.
    EXPECT_LT(corner.red() + corner.green(), 24);
    EXPECT_GT(corner.blue(), 230);

    // An unsaved owner reads nothing: only the add item.
    listDocumentPictures(list, canvas, "0", 1);
    // A second call replaces the earlier items instead of adding to them: 3 become 1, and the
    // image index starts at 0 again.
    ASSERT_EQ(1, list.count());
    EXPECT_EQ("新增", list.itemCaption(0));
    EXPECT_EQ(0, list.itemImage(0));
}

}  // namespace
