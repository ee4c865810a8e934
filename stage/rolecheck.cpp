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

    QStringList warnings;
    if (count[chip::Go] == 0)
        warnings.append(QStringLiteral("GO!チップがありません (開始位置がありません)"));
    else if (count[chip::Go] > 1)
        warnings.append(
            QStringLiteral("GO!チップが %1 個あります (開始位置は一つだけです)").arg(count[chip::Go]));
    if (count[chip::StoveUnlit] == 0 && count[chip::StoveLit] == 0)
        warnings.append(QStringLiteral("ストーブがありません (クリアできません)"));
    else if (count[chip::StoveLit] == 0 && count[chip::Kerosene] == 0)
        warnings.append(QStringLiteral("消灯のストーブだけで灯油がありません (クリアできません)"));
    if (count[chip::Spring] > 0 && count[chip::DropPoint] == 0)
        warnings.append(QStringLiteral("バネがあって落下点がありません (ジャンプの着地点がありません)"));
    return warnings;
}

} // namespace stage
