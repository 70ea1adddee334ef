/*
 * Stores every listed parameter's default, converted just as a setter's argument is.
 */
#include "postproc/base/scalar_params.h"

namespace nuv {

Params::Params()
{
    ScalarParams::each([this](const auto& row) {
        row.field.each(*this, [&](auto& slot) { slot = stored_value(row, row.fallback); });
    });
}

}  // namespace nuv
