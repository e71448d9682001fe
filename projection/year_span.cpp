/*
 * Relays a change of the base or end year to the form's grids. relay lays the grids out again
 * through the form's steps and carries the old cells over by calendar year. If any step throws, it
 * restores every grid's model. reset_interpolation_boxes sets the interpolation spin boxes back to
 * the whole span.
 */
#include "projection/year_span.h"

#include <QSpinBox>

#include "platform/core/checked.h"
#include "platform/ui/guard.h"
#include "platform/ui/inform.h"
#include "projection/engine/year_grid.h"
#include "projection/string_grid.h"

namespace vantelo {

namespace {

// The grids show nothing while they are laid out, and everything at once afterwards.
struct HeldGrids {
    const std::vector<StringGrid*>& grids;
    explicit HeldGrids(const std::vector<StringGrid*>& g) : grids(g)
    {
        for (StringGrid* s : grids) s->hold();
    }
    ~HeldGrids()
    {
        for (StringGrid* s : grids) s->release();
    }
};

}  // namespace

YearSpan::YearSpan(QWidget* form, QSpinBox* base, QSpinBox* end, std::vector<StringGrid*> grids, Steps steps)
    : QObject(form), form_(form), base_(base), end_(end), grids_(std::move(grids)), steps_(std::move(steps))
{
    for (QSpinBox* box : {base_, end_})
        connect(box, &QSpinBox::editingFinished, this, [this] { ui::guarded(form_, [&] { relay(false); }); });
}

bool YearSpan::relay(bool repeat)
{
    if (!pending_) return true;
    const int b = base_->value(), e = end_->value();
    if (e <= b) {
        const bool same = refused_ && b == refused_base_ && e == refused_end_;
        refused_ = true;
        refused_base_ = b;
        refused_end_ = e;
        if (repeat || !same)
            ui::inform(form_, QStringLiteral("预测终止年份 %1 必须晚于基础数据年份 %2。").arg(e).arg(b));
        return false;
    }
    refused_ = false;
    std::vector<projection::GridModel> before;
    before.reserve(grids_.size());
    // Every model is copied before the new layout, both to carry cells over and to restore them on
    // failure.
    for (StringGrid* g : grids_) before.push_back(g->model());
    // Declared before the try, so the grids are released after the rollback as well as after
    // success.
    HeldGrids held(grids_);
    try {
        steps_.lay_out(checked_sub(e, b));
        for (std::size_t i = 0; i < grids_.size(); ++i) {
            projection::GridModel& after = grids_[i]->model();
            projection::keep_cells_across_years(before[i], after, 1, after.row_count() - 1);
        }
        steps_.after();
    } catch (...) {
        for (std::size_t i = 0; i < grids_.size(); ++i) grids_[i]->model() = before[i];
        throw;
    }
    // pending_ clears only on success, so a refused or failed relay is tried again on the next
    // call.
    pending_ = false;
    return true;
}

void reset_interpolation_boxes(const std::vector<QSpinBox*>& starts, const std::vector<QSpinBox*>& ends,
                               const std::vector<QSpinBox*>& end_max_only, int base, int end)
{
    // For example, with base 2000 and end 2050 the end boxes get 2002..2050 and value 2050, and
    // the start boxes get 2000..2050 and value 2001.
    for (QSpinBox* s : ends) s->setRange(checked_add(base, 2), end);
    for (QSpinBox* s : starts) s->setRange(base, end);
    for (QSpinBox* s : end_max_only) s->setMaximum(end);
    for (const auto* boxes : {&ends, &end_max_only})
        for (QSpinBox* s : *boxes) s->setValue(end);
    for (QSpinBox* s : starts) s->setValue(checked_add(base, 1));
}

}  // namespace vantelo
