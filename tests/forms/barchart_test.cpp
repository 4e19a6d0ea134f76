#include <QImage>

#include <algorithm>
#include <gtest/gtest.h>

#include "platform/forms/barchart.h"
#include "platform/forms/window.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

using namespace forms;

namespace {

// Writes the bars as a statistics window does: count, then each bar made current and filled.
void fill(BarChart& chart, const std::vector<std::pair<std::string, double>>& bars)
{
    chart.setBarCount(static_cast<int>(bars.size()));
    for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
        chart.setCurrentBar(i);
        chart.setCurrentCaption(bars[static_cast<std::size_t>(i)].first);
        chart.setCurrentValue(bars[static_cast<std::size_t>(i)].second);
    }
}

}  // namespace

TEST(BarChartModel, EachWriteLandsOnTheCurrentBar)
{
    BarChartModel m;
    EXPECT_EQ(-1, m.currentBar());
    m.setCurrentCaption("无柱");
    m.setCurrentValue(5);
    EXPECT_EQ("", m.currentCaption());
    EXPECT_EQ(0, m.currentValue());

    m.setBarCount(3);
    EXPECT_EQ(3, m.barCount());
    m.setCurrentBar(1);
    m.setCurrentCaption("已派工");
    m.setCurrentValue(12.5);
    EXPECT_EQ(1, m.currentBar());
    EXPECT_EQ("已派工", m.currentCaption());
    EXPECT_EQ(12.5, m.currentValue());
    EXPECT_EQ("", m.bars()[0].caption);
    EXPECT_EQ(0, m.bars()[2].value);

    // An index outside the bars keeps the current one.
    m.setCurrentBar(3);
    EXPECT_EQ(1, m.currentBar());
    m.setCurrentBar(-1);
    EXPECT_EQ(1, m.currentBar());
}

TEST(BarChartModel, CountMinusOneEmptiesAndShrinkingDropsTheCurrentBar)
{
    BarChartModel m;
    m.setBarCount(4);
    m.setCurrentBar(3);
    m.setCurrentValue(7);
    m.setBarCount(5);
    EXPECT_EQ(3, m.currentBar());
    EXPECT_EQ(7, m.currentValue());
    m.setBarCount(2);
    EXPECT_EQ(2, m.barCount());
    EXPECT_EQ(-1, m.currentBar());
    m.setBarCount(-1);
    EXPECT_EQ(0, m.barCount());
    EXPECT_TRUE(m.bars().empty());
}

TEST(BarChartModel, ScaleTopIsTheMaximumOrElseTheLargestBar)
{
    BarChartModel m;
    EXPECT_EQ(0, m.scaleTop());
    m.setBarCount(2);
    m.setCurrentBar(0);
    m.setCurrentValue(30);
    m.setCurrentBar(1);
    m.setCurrentValue(80);
    EXPECT_EQ(80, m.scaleTop());
    m.setMaximum(200);
    EXPECT_EQ(200, m.scaleTop());
}

// Bars stand to scale: the one at half the maximum is half as tall as the one at the maximum.
TEST(BarChart, RendersBarsToScaleWithTitleAndCaptions)
{
    Window w("ChartForm", 520, 340, "统计");
    auto& chart = w.add<BarChart>("柱状图1", 10, 10, 500, 290);
    chart.setTitle("维修单状态统计");
    chart.setMaximum(100);
    fill(chart, {{"未派工", 100}, {"已派工", 50}, {"已完工", 25}, {"已结算", 0}});
    chart.setCurrentBar(1);
    EXPECT_EQ("维修单状态统计", chart.title());
    EXPECT_EQ(4, chart.barCount());
    EXPECT_EQ("已派工", chart.currentCaption());
    EXPECT_EQ(50, chart.currentValue());

    w.load();
    const std::string path = testsupport::renderingPath("reports", "bar_chart");
    ASSERT_TRUE(w.savePng(path));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    const QRect area = testsupport::areaIn(w.widget(), chart.widget());
    // Bar heights measured as the count of bar-coloured pixels down the middle of each slot.
    auto barHeight = [&](int i) {
        const int slot = (area.width() - 52) / 4;
        const int x = area.left() + 40 + slot * i + slot / 2;
        int h = 0;
        for (int y = area.top(); y < std::min(area.bottom(), image.height()); ++y) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 110) ++h;
        }
        return h;
    };
    const int full = barHeight(0);
    EXPECT_GT(full, 100);
    EXPECT_NEAR(full / 2.0, barHeight(1), 2);
    EXPECT_NEAR(full / 4.0, barHeight(2), 2);
    EXPECT_EQ(0, barHeight(3));
    EXPECT_GT(testsupport::darkPixels(image, QRect(area.left(), area.top(), area.width(), 24)), 20);

    chart.setBarCount(-1);
    EXPECT_EQ(0, chart.barCount());
    EXPECT_EQ(-1, chart.currentBar());
}

// The axis labels of a shop's money figures keep their leading digits: the plot moves right to
// make room for the longest one rather than the labels running off the chart's left edge.
TEST(BarChart, AxisLabelsOfLargeFiguresShowWhole)
{
    Window w("ChartForm", 520, 340, "统计");
    auto& chart = w.add<BarChart>("柱状图1", 10, 10, 500, 290);
    chart.setTitle("分类统计");
    fill(chart, {{"空调", 47502.75}, {"冰箱", 12000}, {"洗衣机", 3000.5}});
    w.load();
    const std::string path = testsupport::renderingPath("reports", "bar_chart_large_figures");
    ASSERT_TRUE(w.savePng(path));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    const QRect area = testsupport::areaIn(w.widget(), chart.widget());
    // The axis labels are drawn in grey: anything short of white is their ink.
    auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 220; };
    // The axis: the first black column between the top two labels.
    int axis = -1;
    for (int x = area.left(); x < area.left() + 150 && axis < 0; ++x)
        if (qGray(image.pixel(x, area.top() + 75)) < 100) axis = x;
    ASSERT_GT(axis, area.left());
    // The top label, 47502.75, left of the axis: clear of the chart's left edge and as wide as its text.
    const int textWidth = chart.widget()->fontMetrics().horizontalAdvance(QStringLiteral("47502.75"));
    int first = -1, last = -1;
    for (int x = area.left(); x < axis - 4; ++x)
        for (int y = area.top() + 20; y < area.top() + 62; ++y)
            if (ink(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
    ASSERT_GE(first, 0);
    EXPECT_GE(first, area.left() + 2) << "a label cut by the left edge";
    EXPECT_GE(last - first + 4, textWidth) << "ink from " << first << " to " << last;
}
