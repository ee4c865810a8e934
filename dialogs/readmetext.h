// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The text the read-me window opens with.
QString readMeText();
