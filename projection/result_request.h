#pragma once
// What a 显示 of a result viewer asks for, shared by the single-region and the urban/rural
// viewers: the indicator the box names, and the refusal of a chart for an indicator that has
// none. Both refusals are InputMessages: the viewer shows them and nothing else happens.
#include <QString>

class QComboBox;

namespace vantelo::projection {

// The indicator of the box: the entry last chosen from the list while the box still shows its
// text, else the entry whose text the box shows exactly (the initial "总人口数" is entry 0).
// Text that is no entry raises InputMessage naming it, for the text report and the charts alike.
int requested_indicator(const QComboBox* box, int last_chosen);

// Raises the InputMessage that the indicator `entry_text` has no chart and can be shown as
// 数据显示.
[[noreturn]] void refuse_chart(const QString& entry_text);

}  // namespace vantelo::projection
