#pragma once
// File and folder names as the user sees them and as they are on the disk. Names are bytes on
// the disk: UTF-8 as this program writes them, or GBK as copied from Windows archives and
// media. A name that is not valid UTF-8 is read as GBK, as the table engine reads field names;
// the path a window shows is mapped back to the bytes of the file it names.
#include <QByteArray>
#include <QString>
#include <string>

namespace vantelo::ui {

// A name's bytes as text: UTF-8 when they are valid UTF-8, otherwise GBK (bytes that are not
// GBK either show as U+FFFD).
QString decoded_file_name(const QByteArray& bytes);

// A path's bytes as text, each part decoded as decoded_file_name decodes it.
QString shown_path(const std::string& bytes);

// The bytes of the file a shown path names: part by part, the UTF-8 bytes when such a file or
// folder exists, else the bytes of the entry of that folder whose decoded name is the part,
// else (a file not made yet) the UTF-8 bytes.
std::string native_path(const QString& path);

// The process's current folder as shown text (its bytes decoded as shown_path decodes them);
// Qt's own current path garbles a folder of GBK name.
QString current_folder();

}  // namespace vantelo::ui
