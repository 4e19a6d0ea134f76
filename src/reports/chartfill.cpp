#include "reports/chartfill.h"

#include "platform/forms/barchart.h"

namespace reports {

void showBarChart(forms::BarChart& chart, const forms::BarChartModel& model)
{
    chart.setMaximum(model.maximum());
    chart.setTitle(model.title());
    // -1 first, so that no bar of the last run keeps its caption or value.
    chart.setBarCount(-1);
    chart.setBarCount(model.barCount());
    for (int i = 0; i < model.barCount(); ++i) {
        chart.setCurrentBar(i);
        chart.setCurrentCaption(model.bars()[static_cast<std::size_t>(i)].caption);
        chart.setCurrentValue(model.bars()[static_cast<std::size_t>(i)].value);
    }
}

}  // namespace reports
