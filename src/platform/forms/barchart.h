#pragma once
// BarChart: a titled column chart painted by the form layer (the build has no chart module). Bars
// are written one at a time as the caller walks its rows: set the count, make a bar current, then
// give it a caption and a value.
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

// What the chart shows, kept apart from the painting so that callers and tests read it directly.
class BarChartModel {
public:
    struct Bar {
        std::string caption;
        double value = 0;
    };

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    // The value at the top of the scale; 0 or less scales to the largest bar.
    double maximum() const { return maximum_; }
    void setMaximum(double maximum) { maximum_ = maximum; }
    int barCount() const { return static_cast<int>(bars_.size()); }
    // A negative count empties the chart; a larger one adds empty bars, a smaller one drops the
    // last bars. The current bar is lost when it is dropped.
    void setBarCount(int count);
    // -1 when no bar is current; an index outside the bars leaves the current bar as it was.
    int currentBar() const { return current_; }
    void setCurrentBar(int index);
    // The current bar's caption and value; empty and 0 without one, and writing then does nothing.
    std::string currentCaption() const;
    void setCurrentCaption(const std::string& caption);
    double currentValue() const;
    void setCurrentValue(double value);
    const std::vector<Bar>& bars() const { return bars_; }
    // The value the top of the scale stands for: the maximum, or the largest bar without one.
    double scaleTop() const;

private:
    std::string title_;
    double maximum_ = 0;
    std::vector<Bar> bars_;
    int current_ = -1;
};

class BarChart : public Control {
public:
    BarChart(Window& window, std::string name);
    const BarChartModel& model() const { return model_; }

    std::string title() const { return model_.title(); }
    void setTitle(const std::string& title);
    double maximum() const { return model_.maximum(); }
    void setMaximum(double maximum);
    int barCount() const { return model_.barCount(); }
    void setBarCount(int count);
    int currentBar() const { return model_.currentBar(); }
    void setCurrentBar(int index);
    std::string currentCaption() const { return model_.currentCaption(); }
    void setCurrentCaption(const std::string& caption);
    double currentValue() const { return model_.currentValue(); }
    void setCurrentValue(double value);

private:
    class Widget;
    BarChartModel model_;
};

}  // namespace forms
