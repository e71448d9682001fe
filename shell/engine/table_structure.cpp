/*
 * Turns the texts of structure grid rows into field definitions and statements. type_for_key maps
 * a typed letter to a type name. structure_row_complete and create_table_row_problem judge a row,
 * and create_table_item builds its definition. create_table_statement joins the definitions into
 * one statement. structure_changes compares the old and new structures by name, marks State on
 * both, and collects the definitions to add and the names to drop for alter_add_statement and
 * alter_drop_statement.
 */
#include "shell/engine/table_structure.h"

#include <algorithm>

namespace vantelo::shell {

std::string type_for_key(char32_t key)
{
    switch (key) {
    // Upper and lower case of each letter give the same type; any other key gives "".
    case U'B':
    case U'b': return "Boolean";
    case U'C':
    case U'c': return "Char";
    case U'D':
    case U'd': return "Date";
    case U'F':
    case U'f': return "Float";
    case U'I':
    case U'i': return "Integer";
    default: return {};
    }
}

bool structure_row_complete(const std::string& name, const std::string& type, const std::string& width)
{
    if (name.empty() || type.empty()) return false;
    // A non-Char row is complete without a width; a Char row needs some width text, which is not
    // checked here.
    return type != "Char" || !width.empty();
}

std::string create_table_item(const std::string& name, const std::string& type, const std::string& width)
{
    // The width is inserted as given, so ("Name", "Char", "20") gives "Name Char(20)".
    if (type == "Char" || type == "char") return name + " " + type + "(" + width + ")";
    static const char* const plain[] = {"Float", "float", "Integer", "integer", "Date", "date", "Boolean", "boolean"};
    // Exact matches only: "FLOAT" matches none and gives "".
    for (const char* t : plain)
        if (type == t) return name + " " + type;
    return {};
}

std::string create_table_row_problem(const std::string& name, const std::string& type, const std::string& width)
{
    const std::string field = "字段 \"" + name + "\"";
    // The type is judged first, so a row with a bad type and a bad width gets only the type
    // message.
    if (create_table_item(name, type, width).empty())
        return field + " 的类型 \"" + type +
               "\" 无效: 类型须为 Integer、Float、Char、Boolean 或 Date (在类型列按 I、F、C、B、D 键, 或单击右键选择).";
    // The width must be one or more digits: "20" passes, while "2.5", " 20" and "" fail; its size
    // is not checked.
    if ((type == "Char" || type == "char") &&
        (width.empty() || !std::all_of(width.begin(), width.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return field + " 的宽度 \"" + width + "\" 无效: Char 字段须有整数宽度 (在宽度列输入数字, 或单击右键选择).";
    return {};
}

std::string create_table_statement(const std::string& file, const std::vector<std::string>& items)
{
    std::string s = "Create table \"" + file + "\" (";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A comma without a space goes before every item but the first, so {"A Integer", "B
        // Char(5)"} gives "(A Integer,B Char(5))".
        if (i) s += ',';
        s += items[i];
    }
    return s + ")";
}

std::string alter_add_statement(const std::string& table, const std::string& item)
{
    return "alter table \"" + table + "\" add " + item;
}

std::string alter_drop_statement(const std::string& table, const std::string& name)
{
    return "alter table \"" + table + "\" drop " + name;
}

namespace {
bool has_name(const std::vector<Table_structure_info>& s, const std::string& name)
{
    // The name comparison is exact and case-sensitive, so "Age" and "age" count as different
    // fields.
    return std::any_of(s.begin(), s.end(), [&](const Table_structure_info& f) { return f.FieldName == name; });
}
}  // namespace

StructureChanges structure_changes(std::vector<Table_structure_info>& old_structure,
                                   std::vector<Table_structure_info>& new_structure)
{
    StructureChanges out;
    for (auto& f : new_structure) {
        // A new field with an empty name or type is still marked 1 but produces no add item.
        f.State = has_name(old_structure, f.FieldName) ? 2 : 1;
        if (f.State == 1 && !f.FieldName.empty() && !f.FieldType.empty()) {
            std::string item = f.FieldName + " " + f.FieldType;
            // Only "Char" gets a width here, taken from the integer Width, unlike
            // create_table_item, which also takes "char".
            if (f.FieldType == "Char") item += "(" + std::to_string(f.Width) + ")";
            out.add_items.push_back(item);
        }
    }
    for (auto& f : old_structure) {
        // Each old name missing from the new structure is dropped, in the old order.
        f.State = has_name(new_structure, f.FieldName) ? 2 : -1;
        if (f.State == -1) out.drop_names.push_back(f.FieldName);
    }
    return out;
}

}  // namespace vantelo::shell
