/*
 * Paints the audit stamp into a new picture at each call, and sets up the saving notice by
 * changing only the label passed in, so the two functions share no state.
 */
#include "finance/documentlook.h"

#include <string>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "platform/forms/inputs.h"
#include "platform/forms/qtbridge.h"

forms::Picture financeAuditStamp()
{
    QImage image(73, 31, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill stray colours could show round the
    // oval.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(220, 0, 0);
    painter.setPen(QPen(red, 2.5));
    painter.drawEllipse(QRectF(2, 2, 69, 27));
    QFont font = painter.font();
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 73, 31), Qt::AlignCenter, forms::toQ("审核"));
    painter.end();
    return forms::Picture(image);
}

void setupSavingNotice(forms::TransLabel& notice)
{
    notice.setText("\n数据正在保存，请稍候......");
    notice.setAlignment(2);
    notice.setFont(std::string(), 20, true);
    notice.setVisible(false);
}
