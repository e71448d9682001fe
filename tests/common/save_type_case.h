#pragma once
// A case of a table made through a save dialog: the name typed, the file type chosen there (its
// filter's index, from 1), and the file and format that must come of them.
#include "platform/db/table_data.h"

namespace vantelo::test_support {

struct SaveTypeCase {
    const char* typed;
    int filter_index;
    const char* made;
    db::TableFormat format;
};

}  // namespace vantelo::test_support
