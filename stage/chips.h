// SPDX-License-Identifier: MIT
#pragma once

#include "stage/chipcodes.h"

#include <QString>

#include <cstdint>

namespace stage {

/// The name shown for a chip (kChipNames). Precondition: isChipCode(code).
QString chipName(std::int32_t code);

} // namespace stage
