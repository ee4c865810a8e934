// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

// Tables of test cases whose rows carry their own `name`, shown and named
// by it rather than by their bytes.
namespace stagetest {

template <typename Row>
concept NamedRow = requires(const Row &row)
{
    {
        row.name
        } -> std::convertible_to<std::string>;
};

/// Shows a failing row by its name. A test file's namespace takes it in
/// with `using stagetest::PrintTo;`, where gtest looks for it.
template <NamedRow Row> void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

/// Names each case of INSTANTIATE_TEST_SUITE_P by its row.
struct RowName {
    template <NamedRow Row> std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        return info.param.name;
    }
};

} // namespace stagetest
