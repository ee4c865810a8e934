// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <string_view>

// Qt's bytes as the standard C++ under the Qt faces takes them: the writer
// and the stage reader's core work on std::string_view.

namespace files {

/// The same bytes as `bytes`, as long as they live.
inline std::string_view bytesOf(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

} // namespace files
