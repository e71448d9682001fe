#pragma once
// Whether a table's file can be changed, found by trying as a change tries, before the table is
// opened for editing.
#include <string>

namespace vantelo::db {

// Why the file at path cannot be changed, or "" when it can: the file is opened for writing (a
// file without any write permission counts as not writable for the superuser too, as a change
// refuses it), and its folder must take the temporary file a rewrite makes (tried by the system's
// access check, which knows a read-only mount). Nothing is written. The reason reads "the file
// cannot be written (Permission denied)", "the folder cannot be written (Read-only file system)".
std::string write_refusal(const std::string& path);

}  // namespace vantelo::db
