#pragma once
// The projection form opened the way the menu command does, on a prepared input table, with the
// message boxes scripted, the colours the form gives the main window's columns kept and the
// result viewer of a run caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <QColor>
#include <QComboBox>
#include <QPushButton>

#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/Single_Region_frm1.h"
#include "projection/projection_links.h"
#include "projection/single_region_launcher.h"
#include "projection/string_grid.h"
#include "projection_table.h"
#include "tests/common/form_driving.h"
#include "tests/common/widget_events.h"

// 1000 persons of each sex at every age (1050 boys at age 0), death rates 0.01 and 0.008,
// fertility 0.05 at ages 20..49 (TFR 1.5).
inline InputRow plain_row(int x)
{
    InputRow r{1000, 1000, 0.01, 0.008, 0};
    if (x == 0) r.male = 1050;
    if (x >= 20 && x < 50) r.fertility = 0.05;  // TFR 1.5
    return r;
}

// Death rates rising with age (Gompertz), higher for men; an open last age 80 and over.
inline InputRow rising_row(int x)
{
    InputRow r = plain_row(x);
    r.m_male = std::min(1.0, 0.0005 + 0.00005 * std::exp(0.09 * x));
    r.m_female = std::min(1.0, 0.0003 + 0.00003 * std::exp(0.09 * x));
    if (x == 0) r.m_male = 0.025, r.m_female = 0.02;
    return r;
}

struct SingleRegionFormFixture {
    vantelo::ui::ScopedScriptedServices services;
    ProjectionTable input;
    std::map<QString, QColor> colours;
    vantelo::TSingle_Region_frm* form = nullptr;
    test_events::CaughtWindows windows;
    bool viewer = false;  // whether the last run opened the result viewer

    // `years_before`: the projected years the workspace holds when the form opens.
    explicit SingleRegionFormFixture(const std::function<InputRow(int)>& row = plain_row, int ages = 81,
                                     int years_before = 0)
        : input(ages, row)
    {
        vantelo::projection::reset_projection_workspace();
        vantelo::projection::projection_workspace().proj_year_count = years_before;
        vantelo::projection::set_main_window_link(
            {&input.table, [this](const QString& f, const QColor& c) { colours[f] = c; }});
        form = vantelo::projection::new_single_region_form(nullptr, vantelo::projection::main_table_field_names());
    }
    ~SingleRegionFormFixture()
    {
        vantelo::projection::set_main_window_link({});
        delete form;
    }
    template <class T>
    T* find(const char* name)
    {
        T* w = form->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QComboBox* list(const char* name) { return form->findChild<QComboBox*>(name); }
    // The user picks a field in a list.
    void choose(const char* box, const QString& field)
    {
        ASSERT_TRUE(test_events::pick_text(find<QComboBox>(box), field)) << box << " " << field.toStdString();
    }
    void choose_all()
    {
        const char* picks[][2] = {{"ComboBox2", "男性人口"},   {"ComboBox3", "女性人口"},
                                  {"ComboBox4", "男性死亡率"}, {"ComboBox5", "女性死亡率"},
                                  {"ComboBox6", "年龄别生育率"}};
        for (const auto& [box, field] : picks) choose(box, QString::fromUtf8(field));
    }
    vantelo::StringGrid* grid(int n) { return form->grid(n); }
    QString cell(int g, int col, int row) { return grid(g)->cell(col, row); }
    // 开始预测; true when it opened the result viewer.
    bool run() { return viewer = windows.press(find<QPushButton>("BitBtn2")); }
};
