// The columns a clerk ticks stand whole within the document window as it opens, captions and all:
// a column half past the grid's edge shows "需" of 需发货 or 需安装 alike.
#include "documents/documentgrid.h"
#include "documents/window/windowfixture.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "platform/forms/placement.h"
#include "support/renderingcheck.h"

#include <QHeaderView>
#include <QRect>
#include <QTableView>

namespace {

class TickColumns : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        forms::setScreenForTesting(1366, 768, 40);
        DocumentWindowTest::SetUp();
    }
    void TearDown() override
    {
        DocumentWindowTest::TearDown();
        forms::setScreenForTesting(0, 0, 0);
    }
};

TEST_F(TickColumns, TheSalesShippingAndInstallationTicksStandWithinTheGrid)
{
    open("3", "", [&](GenericDocumentForm& form) {
        forms::pumpEvents();
        QTableView* view = testsupport::gridView(form.高级表格配件);
        QHeaderView* header = view->horizontalHeader();
        const QRect frame = form.widget()->window()->frameGeometry();
        ASSERT_TRUE(QRect(0, 0, 1366, 768).contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        for (const char* key : {"XHY", "XAZ"}) {
            SCOPED_TRACE(key);
            const int col = documentGridColumn(testsupport::documentState().gridColumns, key);
            ASSERT_GT(col, 0);
            EXPECT_GE(header->sectionViewportPosition(col), 0);
            EXPECT_LE(header->sectionViewportPosition(col) + header->sectionSize(col), view->viewport()->width());
            // The caption fits its column.
            const QString caption = view->model()->headerData(col, Qt::Horizontal).toString();
            EXPECT_LE(header->fontMetrics().horizontalAdvance(caption) + 8, header->sectionSize(col)) << caption.toStdString();
        }
        form.savePng(testsupport::renderingPath("documents", "sale-tick-columns"));
    });
}

}  // namespace
