/*
 * Paints a titled column chart from a BarChartModel. The setters of BarChart write to the model
 * and then ask its widget for an update; the widget keeps no copy and reads the model afresh at
 * each paint. Qt merges pending updates, so a caller filling many bars in one handler does not
 * paint once per write. The model's current bar picks which bar the caption and value setters
 * touch, and it is also painted in a darker blue.
 */
#include "platform/forms/barchart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>

#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {

void BarChartModel::setBarCount(int count)
{
    // Dropping the current bar clears it: with bar 2 of 3 current, a count of 2 leaves -1. The
    // accessors below index by current_ after testing only for a negative, so it must never reach
    // the count.
    bars_.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (current_ >= barCount()) current_ = -1;
}

void BarChartModel::setCurrentBar(int index)
{
    if (index >= 0 && index < barCount()) current_ = index;
}

std::string BarChartModel::currentCaption() const
{
    return current_ < 0 ? std::string() : bars_[static_cast<std::size_t>(current_)].caption;
}

void BarChartModel::setCurrentCaption(const std::string& caption)
{
    if (current_ >= 0) bars_[static_cast<std::size_t>(current_)].caption = caption;
}

double BarChartModel::currentValue() const { return current_ < 0 ? 0 : bars_[static_cast<std::size_t>(current_)].value; }

void BarChartModel::setCurrentValue(double value)
{
    if (current_ >= 0) bars_[static_cast<std::size_t>(current_)].value = value;
}

double BarChartModel::scaleTop() const
{
    if (maximum_ > 0) return maximum_;
    double top = 0;
    // Starts from 0, so bars of -5 and -2 give a top of 0, which the painting has to treat as no
    // scale.
    for (const Bar& b : bars_) top = std::max(top, b.value);
    return top;
}

namespace {

QString valueText(double v)
{
    // Whole numbers without decimals, others with two.
    return std::fabs(v - std::round(v)) < 1e-9 ? QString::number(static_cast<long long>(std::llround(v)))
                                                : QString::number(v, 'f', 2);
}

}  // namespace

class BarChart::Widget : public QFrame {
public:
    // Only stores the reference: it is built as an argument of the Control base, before the
    // chart's model_ exists, so nothing here may read the model.
    Widget(QWidget* parent, const BarChart& chart) : QFrame(parent), chart_(chart) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        const BarChartModel& m = chart_.model();
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Taken before the bold font is set, so line and the label widths belong to the plain font
        // used for everything but the title.
        const QFontMetrics fm = p.fontMetrics();
        const int line = fm.height();
        const QRect titleArea(0, 4, width(), line + 4);
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(titleArea, Qt::AlignCenter, toQ(m.title()));
        p.setFont(font());

        // The plot: axis at the left and bottom, room for the captions below and the values above.
        // The axis takes the width of its longest label, so that 47502.75 keeps its leading digits.
        const double top = m.scaleTop();
        int labels = 0;
        for (int i = 0; i <= 4; ++i) labels = std::max(labels, fm.horizontalAdvance(valueText(top * i / 4)));
        const int left = std::max(40, labels + 12);
        // With a line of 16 the title ends at 23 and the plot starts at 47, so the value over a
        // full bar (from 28) stays clear of the title. The floor of 1 keeps a tiny widget from
        // giving a negative size.
        const QRect plot(left, titleArea.bottom() + line + 8, std::max(width() - left - 12, 1),
                         std::max(height() - titleArea.bottom() - 3 * line - 20, 1));
        p.setPen(QColor(160, 160, 160));
        for (int i = 0; i <= 4; ++i) {
            const int y = plot.bottom() - plot.height() * i / 4;
            p.drawLine(plot.left() - 3, y, plot.right(), y);
            p.drawText(QRect(0, y - line / 2, plot.left() - 5, line), Qt::AlignRight | Qt::AlignVCenter,
                       valueText(top * i / 4));
        }
        p.setPen(Qt::black);
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.bottomLeft(), plot.topLeft());
        const int n = m.barCount();
        // Leaves the title and the empty axes, and keeps the division below from a zero count.
        if (n == 0) return;
        // Kept fractional so that rounding does not add up along the row: 410 pixels for 4 bars
        // give slots of 102.5 and bars 61 wide, the second starting 123 from the axis.
        const double slot = static_cast<double>(plot.width()) / n;
        const int barWidth = std::max(static_cast<int>(slot * 0.6), 1);
        for (int i = 0; i < n; ++i) {
            const BarChartModel::Bar& b = m.bars()[static_cast<std::size_t>(i)];
            // A value over a fixed maximum fills the plot and a negative one draws no bar, while
            // the text above still gives the true number: 80 against 50 is a full bar marked 80.
            const double share = top > 0 ? std::clamp(b.value / top, 0.0, 1.0) : 0.0;
            const int h = static_cast<int>(std::lround(share * plot.height()));
            const int x = plot.left() + static_cast<int>(slot * i + (slot - barWidth) / 2);
            const QRect bar(x, plot.bottom() - h, barWidth, h);
            p.fillRect(bar, i == m.currentBar() ? QColor(0, 96, 192) : QColor(64, 128, 224));
            p.setPen(Qt::black);
            const QRect cell(plot.left() + static_cast<int>(slot * i), 0, static_cast<int>(slot), line);
            p.drawText(cell.translated(0, bar.top() - line - 2), Qt::AlignCenter, valueText(b.value));
            p.drawText(cell.translated(0, plot.bottom() + 4), Qt::AlignCenter,
                       fm.elidedText(toQ(b.caption), Qt::ElideRight, cell.width()));
        }
    }

private:
    const BarChart& chart_;
};

BarChart::BarChart(Window& window, std::string name) : Control(window, std::move(name), new Widget(window.widget(), *this))
{
}

void BarChart::setTitle(const std::string& title)
{
    model_.setTitle(title);
    widget()->update();
}

void BarChart::setMaximum(double maximum)
{
    model_.setMaximum(maximum);
    widget()->update();
}

void BarChart::setBarCount(int count)
{
    model_.setBarCount(count);
    widget()->update();
}

void BarChart::setCurrentBar(int index)
{
    model_.setCurrentBar(index);
    widget()->update();
}

void BarChart::setCurrentCaption(const std::string& caption)
{
    model_.setCurrentCaption(caption);
    widget()->update();
}

void BarChart::setCurrentValue(double value)
{
    model_.setCurrentValue(value);
    widget()->update();
}

}  // namespace forms
