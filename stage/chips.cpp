// SPDX-License-Identifier: MIT
#include "stage/chips.h"

#include <array>

namespace stage {

QString chipName(std::int32_t code)
{
    // The parentheses are ASCII on purpose: the game shows them that way.
    static const std::array<QString, kChipCount> names = {
        QStringLiteral("GO!チップ"),      QStringLiteral("ストーブ(消灯)"), QStringLiteral("ストーブ(点灯)"),
        QStringLiteral("氷チップ"),       QStringLiteral("雪だるま"),       QStringLiteral("灯油"),
        QStringLiteral("バネ"),           QStringLiteral("湯たんぽ"),       QStringLiteral("落下点"),
        QStringLiteral("コンクリート柱"),
    };
    Q_ASSERT(isChipCode(code));
    return names[static_cast<std::size_t>(code)];
}

} // namespace stage
