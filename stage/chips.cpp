// SPDX-License-Identifier: MIT
#include "stage/chips.h"

namespace stage {

// Looks the name up by code and decodes its UTF-8 bytes; the range is asserted, not handled.
QString chipName(std::int32_t code)
{
    Q_ASSERT(isChipCode(code));
    const std::string_view name = kChipNames[static_cast<std::size_t>(code)];
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace stage
