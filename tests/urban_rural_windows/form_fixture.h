#pragma once
// The urban/rural form opened the way the menu command does, on a prepared input table, with
// the message boxes scripted and the result viewer of a run caught.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QPushButton>

#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/engine/workspace.h"
#include "projection/projection_links.h"
#include "projection/string_grid.h"
#include "tests/common/form_driving.h"
#include "tests/common/widget_events.h"
#include "urban_rural/engine/urban_workspace.h"
#include "urban_rural/multi_pop_Frm1.h"
#include "urban_rural/multi_pop_launcher.h"
#include "urban_table.h"

inline const QStringList urban_fields = {"年龄", "农村男性人口", "农村女性人口", "农村男性死亡率", "农村女性死亡率",
                                         "农村年龄别生育率", "城镇男性人口", "城镇女性人口", "城镇男性死亡率",
                                         "城镇女性死亡率", "城镇年龄别生育率"};

struct UrbanFormFixture {
    vantelo::ui::ScopedScriptedServices services;
    UrbanTable input;
    QWidget owner;
    vantelo::Tmulti_pop_Frm* form = nullptr;
    test_events::CaughtWindows windows;
    bool viewer = false;  // whether the last run opened the result viewer

    explicit UrbanFormFixture(const std::function<UrbanRow(int)>& row = flat_row, int ages = 81)
        : input(ages, row)
    {
        vantelo::projection::reset_projection_workspace();
        vantelo::urban_rural::reset_urban_workspace();
        vantelo::projection::set_main_window_link({&input.table, {}});
        form = vantelo::urban_rural::new_multi_pop_form(&owner, urban_fields);
    }
    ~UrbanFormFixture()
    {
        vantelo::projection::set_main_window_link({});
        vantelo::multi_pop_Frm = nullptr;
    }
    vantelo::StringGrid* grid(int n) { return form->grid(n); }
    template <class W>
    W* child(const char* name) { return form->findChild<W*>(name); }
    QComboBox* list(const char* name) { return child<QComboBox>(name); }
    // The user picks a field in a list.
    void choose(const char* box, const char* field)
    {
        ASSERT_TRUE(test_events::pick_text(list(box), QString::fromUtf8(field))) << box;
    }
    void choose_all() { choose_all_fields(form); }
    // 运算; true when it opened the result viewer.
    bool run() { return viewer = windows.press(child<QPushButton>("BitBtn2")); }
};
