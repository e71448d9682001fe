#pragma once
// The years of a projection form and its year grids. A change of a year box is taken when its
// edit is finished (Enter, Tab, focus leaving it), by the form's run button and by a change of
// tab: the grids are laid out again for the new years and keep what the user typed. A cell
// keeps its text for every calendar year in both the old and the new years; years added after
// the old end continue the old last year; years added before the old start take what the
// loaders put there (the loaded base value). An end year not after the base year is refused
// with a message and the grids stay as they were. Used by the single-region and the urban/rural
// forms.
#include <QObject>
#include <functional>
#include <vector>

class QSpinBox;
class QWidget;

namespace vantelo {

class StringGrid;

class YearSpan : public QObject {
public:
    struct Steps {
        // Lays the grids out for `years` years from the base year the box shows, loaded values
        // in: the form's own layout and loaders.
        std::function<void(int years)> lay_out;
        // What follows from the cells kept (column totals), once they are in.
        std::function<void()> after;
    };

    YearSpan(QWidget* form, QSpinBox* base, QSpinBox* end, std::vector<StringGrid*> grids, Steps steps);

    // A year box's value changed: the grids follow when its edit is finished.
    void changed() { pending_ = true; }
    bool pending() const { return pending_; }
    // Lays the grids out for the years the boxes show, when these changed. False, after the
    // message, when the end year is not after the base year; `repeat` false keeps quiet about
    // years already refused (the focus leaving a box after Enter).
    bool relay(bool repeat = true);

private:
    QWidget* form_;
    QSpinBox *base_, *end_;
    std::vector<StringGrid*> grids_;
    Steps steps_;
    bool pending_ = false;
    int refused_base_ = 0, refused_end_ = 0;
    bool refused_ = false;
};

// Every interpolation box back to the whole span B..E: the end boxes take the range B + 2..E and
// the value E, the start boxes the range B..E and the value B + 1; the `end_max_only` boxes keep
// their minimum and take the maximum E and the value E.
void reset_interpolation_boxes(const std::vector<QSpinBox*>& starts, const std::vector<QSpinBox*>& ends,
                               const std::vector<QSpinBox*>& end_max_only, int base, int end);

}  // namespace vantelo
