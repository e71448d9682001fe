/*
 * Chooses the Services in force and derives a file name's extension from a dialog's filter.
 * services() gives the installed object when one is set, else a QtServices made on first call and
 * kept for the process. name_with_chosen_extension uses chosen_extension to complete a typed name.
 */
#include "platform/ui/services.h"

#include "platform/ui/file_names.h"
#include "platform/ui/qt_services.h"

#include <QStringList>

namespace vantelo::ui {
namespace {
Services* installed = nullptr;
}

Services& services()
{
    static QtServices real;
    return installed ? *installed : real;
}

void set_services(Services* s) { installed = s; }

std::string FileDialogState::native_file_name() const { return native_path(file_name); }

QString chosen_extension(const FileDialogState& state)
{
    const QStringList parts = state.filter.split(QLatin1Char('|'));
    // With "DB|*.DB|DBF|*.dbf" and index 2, pattern is 3, which gives "*.dbf" and so "dbf". Index
    // 0 or an index past the end falls through to default_ext.
    const qsizetype pattern = 2 * (state.filter_index - 1) + 1;
    if (state.filter_index >= 1 && pattern < parts.size()) {
        // One pattern of the form "*.ext", without wildcards in the extension.
        const QString p = parts[pattern].trimmed();
        // Several patterns ("*.a;*.b") or wildcards in the extension ("*.*") give default_ext.
        if (p.startsWith(QLatin1String("*.")) && p.size() > 2 && !p.contains(QLatin1Char(';'))) {
            const QString ext = p.mid(2);
            if (!ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?'))) return ext;
        }
    }
    return state.default_ext;
}

QString name_with_chosen_extension(const FileDialogState& state)
{
    const QString& name = state.file_name;
    if (name.isEmpty()) return name;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString file = name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character and before the last counts as an extension. So
    // ".profile" becomes ".profile.dbf", "a." becomes "a.dbf", and a name ending in '/' is left
    // alone.
    if (dot > 0 && dot < file.size() - 1) return name;
    const QString ext = chosen_extension(state);
    if (ext.isEmpty() || file.isEmpty()) return name;
    return (dot == file.size() - 1 ? name.left(name.size() - 1) : name) + QLatin1Char('.') + ext;
}

}  // namespace vantelo::ui
