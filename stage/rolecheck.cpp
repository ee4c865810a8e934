// SPDX-License-Identifier: MIT
#include "stage/rolecheck.h"

#include "stage/chips.h"

#include <array>

namespace stage {

QStringList roleWarnings(const Grid &grid)
{
    std::array<int, kChipCount> count{};
    for (int c = 0; c < kStageSize; ++c) {
        for (int r = 0; r < kStageSize; ++r) {
            if (isChipCode(grid[c][r]))
                ++count[grid[c][r]];
        }
    }

    // The chips by the names the palette shows.
    const QString go = chipName(chip::Go);
    QStringList warnings;
    if (count[chip::Go] == 0)
        warnings.append(QStringLiteral("%1がありません (開始位置がありません)").arg(go));
    else if (count[chip::Go] > 1)
        warnings.append(
            QStringLiteral("%1が %2 個あります (開始位置は一つだけです)").arg(go).arg(count[chip::Go]));
    if (count[chip::StoveUnlit] == 0 && count[chip::StoveLit] == 0)
        warnings.append(QStringLiteral("ストーブがありません (クリアできません)"));
    else if (count[chip::StoveLit] == 0 && count[chip::Kerosene] == 0)
        warnings.append(QStringLiteral("%1だけで%2がありません (クリアできません)")
                            .arg(chipName(chip::StoveUnlit), chipName(chip::Kerosene)));
    if (count[chip::Spring] > 0 && count[chip::DropPoint] == 0)
        warnings.append(QStringLiteral("%1があって%2がありません (ジャンプの着地点がありません)")
                            .arg(chipName(chip::Spring), chipName(chip::DropPoint)));
    return warnings;
}

} // namespace stage
