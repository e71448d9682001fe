#pragma once
// The index result window of the data-quality indices: the index's lines and the three ranges
// that read it as good, acceptable or not acceptable.
#include <QDialog>
#include <memory>

#include "analysis/engine/age_indices.h"
#include "platform/ui/services.h"

namespace Ui {
class TIndex_Result_frm;
}

namespace vantelo {

class TIndex_Result_frm : public QDialog {
    Q_OBJECT
public:
    explicit TIndex_Result_frm(QWidget* parent = nullptr);
    ~TIndex_Result_frm() override;

    // Adds the report's lines to ListBox1 and writes its ranges into Edit1, Edit2 and Edit3.
    void show_report(const analysis::IndexReport& report);

    // 保存: the lines of ListBox1 as a text file (UTF-8, each line ended by CR LF), chosen in
    // SaveDialog1; a Cancel writes nothing, and the file is replaced only when all is written.
    void BitBtn1Click();
    void BitBtn2Click();  // 取消

    ui::FileDialogState SaveDialog1;

private:
    std::unique_ptr<Ui::TIndex_Result_frm> ui_;
};

// The newest index result window.
extern TIndex_Result_frm* Index_Result_frm;

// Creates a result window owned by the application, shows the report in it, modally.
void show_index_result(const analysis::IndexReport& report);

}  // namespace vantelo
