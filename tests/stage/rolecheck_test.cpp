// SPDX-License-Identifier: MIT
// What the game needs of a stage, from the chips' roles alone.
#include "stage/rolecheck.h"
#include "stagetestdata.h"

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct RoleRow {
    const char *name;
    /// Chips put into the default layout (all ice inside a snowman wall),
    /// one per cell from (1, 1) along row 1.
    QList<int> chips;
    QStringList warnings;
    /// Chips put at the far edges of the stage after them: {column, row, code}.
    QList<std::array<int, 3>> atTheEdges = {};
};

void PrintTo(const RoleRow &row, std::ostream *out)
{
    *out << row.name;
}

class RoleWarnings : public testing::TestWithParam<RoleRow>
{
};

TEST_P(RoleWarnings, SayWhatTheGameCannotPlay)
{
    const RoleRow &row = GetParam();
    stage::Grid grid = stagetest::gridFromRows(stagetest::kDefaultRows);
    for (int i = 0; i < row.chips.size(); ++i)
        grid[1 + i][1] = row.chips[i];
    for (const auto &[column, r, code] : row.atTheEdges)
        grid[column][r] = code;
    // The spare column and row are no part of the stage: a start there
    // counts for nothing.
    grid[stage::kStageSize][0] = 0;
    grid[0][stage::kStageSize] = 0;
    QStringList warnings;
    for (const std::string &warning : stage::roleWarnings(grid))
        warnings.append(QString::fromStdString(warning));
    EXPECT_EQ(warnings, row.warnings);
}

const QString kNoStart = u"GO!チップがありません (開始位置がありません)"_s;
const QString kNoStove = u"ストーブがありません (クリアできません)"_s;
const QString kNoKerosene = u"ストーブ(消灯)だけで灯油がありません (クリアできません)"_s;
const QString kNoDropPoint = u"バネがあって落下点がありません (ジャンプの着地点がありません)"_s;

INSTANTIATE_TEST_SUITE_P(
    Stages, RoleWarnings,
    testing::Values(RoleRow{"StartAndLitStove", {0, 2}, {}}, RoleRow{"UnlitStoveAndKerosene", {0, 1, 5}, {}},
                    RoleRow{"SpringAndDropPoint", {0, 2, 6, 8}, {}},
                    RoleRow{"DropPointWithoutSpring", {0, 2, 8}, {}}, RoleRow{"NoStart", {2}, {kNoStart}},
                    RoleRow{"TwoStarts", {0, 2, 0}, {u"GO!チップが 2 個あります (開始位置は一つだけです)"_s}},
                    RoleRow{"NoStove", {0, 5}, {kNoStove}},
                    RoleRow{"OnlyUnlitStovesNoKerosene", {0, 1, 1}, {kNoKerosene}},
                    RoleRow{"SpringWithoutDropPoint", {0, 2, 6}, {kNoDropPoint}},
                    // The default layout: no start, no stove.
                    RoleRow{"DefaultLayout", {}, {kNoStart, kNoStove}},
                    RoleRow{
                        "EverythingWrong",
                        {0, 0, 0, 1, 6},
                        {u"GO!チップが 3 個あります (開始位置は一つだけです)"_s, kNoKerosene, kNoDropPoint}},
                    // The last row and the last column are the stage's as
                    // much as the first.
                    RoleRow{"StartInTheLastRow", {2}, {}, {{{10, 21, 0}}}},
                    RoleRow{"StoveInTheLastColumn", {0}, {}, {{{21, 10, 2}}}},
                    // A code that names no chip is no chip.
                    RoleRow{"CodesOutsideTheTable", {0, 2, 10, -1}, {}}),
    [](const testing::TestParamInfo<RoleRow> &info) { return std::string(info.param.name); });

} // namespace
