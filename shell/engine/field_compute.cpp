/*
 * Computes a table field from other fields, record by record. list_item_for_text maps an
 * operator's text to its index. compute_value gives one record's result from the mode and index,
 * returning false where the operands admit none. compute_field walks the table inside one batch,
 * looking fields up only when first read. It abandons the batch on the first record without a
 * result or on any exception. data_error_detail turns a failed outcome into its message line.
 */
#include "shell/engine/field_compute.h"

#include <cmath>
#include <optional>

#include "platform/core/numtext.h"

namespace vantelo::shell {

int list_item_for_text(const std::vector<std::string>& items, const std::string& text)
{
    // Exact comparison in list order, first match wins; "%" in the transform list gives 3.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

bool compute_value(ComputeMode mode, int operation, real a, real b, real& result)
{
    switch (mode) {
    // A copy: operation and b are ignored.
    case ComputeMode::Replace: result = a; return true;
    case ComputeMode::Arithmetic:
        switch (operation) {
        case 0: result = checked_add(a, b); return true;
        case 1: result = checked_sub(a, b); return true;
        case 2: result = checked_mul(a, b); return true;
        case 3:
            // A zero divisor is refused before division, so 5 / 0 gives false rather than an error
            // from checked_div.
            if (b == 0) return false;
            result = checked_div(a, b);
            return true;
        default: break;
        }
        break;
    case ComputeMode::Transform:
        switch (operation) {
        case 0: result = std::fabs(check_finite(a)); return true;
        case 1:
            // The logarithm exists only for a > 0, so 0 and -2 both give false.
            if (a <= 0) return false;
            result = checked_ln(a);
            return true;
        case 2: result = checked_div(a, 10.0L); return true;
        case 3: result = checked_div(a, 100.0L); return true;
        case 4: result = checked_div(a, 1000.0L); return true;
        case 5: result = checked_mul(a, 10.0L); return true;
        case 6: result = checked_mul(a, 100.0L); return true;
        case 7: result = checked_mul(a, 1000.0L); return true;
        case 8:
            if (a == 0) return false;
            result = checked_div(1.0L, a);
            return true;
        case 9: result = checked_exp(a); return true;
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        case 10: result = round_half_even(check_finite(a)); return true;
        default: break;
        }
        break;
    }
    // Reached only for an index outside the mode's list; it raises rather than returning false, so
    // it never shows as a data error.
    throw Error("Unknown operation " + std::to_string(operation));
}

namespace {

// A field looked up on its first use, as the record loop first reads it.
class LazyField {
public:
    LazyField(db::Dataset& t, const std::string& name) : t_(t), name_(name) {}
    // The lookup happens on the first get, inside compute_field's try, so a field that is never
    // read is never looked up, such as b outside arithmetic.
    db::Field get()
    {
        if (!field_) field_ = t_.field_by_name(name_);
        return *field_;
    }

private:
    db::Dataset& t_;
    // Refers to the caller's string, so the FieldComputation must outlive this object, as it does
    // in compute_field.
    const std::string& name_;
    std::optional<db::Field> field_;
};

}  // namespace

ComputeOutcome compute_field(db::Dataset& table, const FieldComputation& c)
{
    ComputeOutcome out;
    // An empty table gives the default outcome: no error, record -1.
    if (table.record_count() == 0) return out;
    LazyField target(table, c.target), fa(table, c.a), fb(table, c.b);
    const bool divide = c.mode == ComputeMode::Arithmetic && c.operation == 3;
    const bool two_operands = c.mode == ComputeMode::Arithmetic;

    table.begin_batch();
    try {
        table.first();
        while (!table.eof()) {
            table.edit();
            real a = 0, b = 0;
            // With b = 0, a is never read and stays 0; compute_value then returns false, and b is
            // what the message reports.
            if (divide) {
                b = fb.get().as_float();
                if (b != 0) a = fa.get().as_float();
            } else {
                a = fa.get().as_float();
                if (two_operands) b = fb.get().as_float();
            }
            real r = 0;
            if (!compute_value(c.mode, c.operation, a, b, r)) {
                out.data_error = true;
                out.record = table.rec_no();
                // The reported operand is b for division and a otherwise, as data_error_detail
                // names it.
                out.value = to_double(divide ? b : a);
                table.abandon_batch();
                return out;
            }
            target.get().set_as_float(to_double(r));
            table.next();
        }
    } catch (...) {
        table.abandon_batch();
        throw;
    }
    table.cancel();
    table.end_batch();
    return out;
}

std::string data_error_detail(const FieldComputation& c, const ComputeOutcome& out)
{
    // In arithmetic mode only division can return false, so any arithmetic failure concerns the
    // divisor b.
    const bool divide = c.mode == ComputeMode::Arithmetic;
    const bool logarithm = c.mode == ComputeMode::Transform && c.operation == 1;
    // Only Ln (index 1) and 1/X (index 8) can fail among the transforms, so every other transform
    // failure is a reciprocal.
    const std::string why = divide ? ", 不能作除数." : logarithm ? ", 不大于0, 不能取对数." : ", 不能取倒数.";
    // A record index of 37 is shown as record 38 and as age 37.
    return "第" + std::to_string(out.record + 1) + "条记录(" + std::to_string(out.record) + "岁): “" + (divide ? c.b : c.a) +
           "”为" + format_general(out.value) + why;
}

}  // namespace vantelo::shell
