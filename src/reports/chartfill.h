#pragma once
// Shows a computed chart on a window's bar chart through the chart's own properties: title, scale,
// bar count, then each bar made current and given its caption and value.
namespace forms {
class BarChart;
class BarChartModel;
}  // namespace forms

namespace reports {

void showBarChart(forms::BarChart& chart, const forms::BarChartModel& model);

}  // namespace reports
