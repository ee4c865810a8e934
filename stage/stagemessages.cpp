// SPDX-License-Identifier: MIT
#include "stage/stagemessages.h"

#include "files/cp932text.h"
#include "files/names.h"

#include <algorithm>

namespace stage {

std::string cannotOpenMessage(std::string_view path)
{
    return "ファイル " + files::displayName(path) + " は開けません";
}

std::string cannotCreateMessage(std::string_view path)
{
    return "ファイル " + files::displayName(path) + " を作成できません";
}

std::string notADigitMessage(std::string_view character)
{
    std::u16string text = files::decodeCp932Text(character);
    constexpr char16_t kControlPictures = 0x2400;
    if (text.size() == 1 && text.front() < 0x20)
        text.front() = static_cast<char16_t>(kControlPictures + text.front());
    return "'" + files::utf8Of(text) + "' は整数ではありません";
}

std::string bestScoreText(std::string_view afterCells)
{
    // Two bytes a character at the most, and a little more so that a
    // character split at the end of the slice cannot move the ones before
    // it. CP932 decodes to no character beyond U+FFFF: one unit each.
    const std::u16string text = files::decodeCp932Text(
        afterCells.substr(0, std::min<std::size_t>(afterCells.size(), 2 * kBestScoreLimit + 2)));
    return files::utf8Of(std::u16string_view(text).substr(0, kBestScoreLimit));
}

} // namespace stage
