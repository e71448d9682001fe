/*
 * Works out which indicator a viewer's combo box asks for, and raises the InputMessage refusals
 * that the viewers show in place of acting.
 */
#include "projection/result_request.h"

#include <QComboBox>

#include "platform/core/input_message.h"
#include "platform/ui/field_list.h"

namespace vantelo::projection {

int requested_indicator(const QComboBox* box, int last_chosen)
{
    const int chosen = ui::chosen_entry(box, last_chosen);
    // A negative result from chosen_entry falls back to an exact, case-sensitive match on the
    // shown text.
    if (chosen >= 0) return chosen;
    const QString text = box->currentText();
    const int k = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (k >= 0) return k;
    // Only text that matches no entry at all gets this far.
    throw InputMessage(QStringLiteral("“%1”不是列表中的指标：请从列表中选择一项指标。").arg(text).toStdString());
}

void refuse_chart(const QString& entry_text)
{
    throw InputMessage(
        QStringLiteral("指标“%1”没有图形，可以用“数据显示”显示。").arg(entry_text).toStdString());
}

}  // namespace vantelo::projection
