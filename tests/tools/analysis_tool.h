#pragma once
// What the tools that drive the analysis windows share: the program started as they need it,
// and a window's child found by its name.
#include <QApplication>
#include <QWidget>

#include "analysis/analysis_launchers.h"
#include "shell/fonts.h"

template <class W>
W* child(QWidget* w, const char* name)
{
    return w->findChild<W*>(QString::fromLatin1(name));
}

// The program named, its fonts substituted and the analysis windows registered, as at its start.
inline void start_analysis_program()
{
    QApplication::setApplicationName(QStringLiteral("Vantelo"));
    vantelo::shell::install_font_substitutions();
    vantelo::analysis::register_analysis_windows();
}
