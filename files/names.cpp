// SPDX-License-Identifier: MIT
#include "files/names.h"

#include "files/cp932text.h"

#include <unistd.h>

#include <cstdlib>

namespace files {

namespace {

// Shown for bytes and surrogates that cannot be decoded. displayPart() also looks for it in
// decoded CP932 text, where finding it means the decoding failed.
constexpr char32_t kReplacement = 0xfffd;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

bool isUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t value = 0;
        const std::size_t length = utf8Length(bytes, i, &value);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

/// One part of a path (no slash in it) for people to read.
std::string displayPart(std::string_view part)
{
    if (isUtf8(part))
        return std::string(part);
    const std::u16string cp932 = decodeCp932Text(part);
    // One U+FFFD rejects the whole CP932 reading, so a part is never shown half decoded that way.
    if (cp932.find(static_cast<char16_t>(kReplacement)) == std::u16string::npos)
        return utf8Of(cp932);
    std::string shown;
    for (std::size_t i = 0; i < part.size();) {
        char32_t value = 0;
        const std::size_t length = utf8Length(part, i, &value);
        appendUtf8(shown, length == 0 ? kReplacement : value);
        // A stray byte is stepped over alone, so the loop always moves on and valid text after it
        // still shows: 61 FF 62 becomes "a", U+FFFD, "b".
        i += length == 0 ? 1 : length;
    }
    return shown;
}

} // namespace

std::size_t utf8Length(std::string_view bytes, std::size_t at, char32_t *codePoint)
{
    const auto byteAt = [bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byteAt(at);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, value = lead & 0x1f, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, value = lead & 0x0f, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // Continuation bytes cannot lead, C0 and C1 could only start overlong forms, and F5 and up
        // would pass U+10FFFF.
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead.
    if (at + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(byteAt(at + k)))
            return 0;
        // Each continuation byte adds six low bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        value = (value << 6) | (byteAt(at + k) & 0x3f);
    }
    // Some bad sequences have a well-formed shape: E0 80 80 gives 0, ED A0 80 gives 0xD800 and F4
    // 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    *codePoint = value;
    return length;
}

void appendUtf8(std::string &out, char32_t value)
{
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out += static_cast<char>(0xc0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3f));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xe0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (value & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (value & 0x3f));
    }
}

std::string utf8Of(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xd800 && unit <= 0xdbff;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(text[i + 1]) - 0xdc00));
            ++i;
        } else {
            appendUtf8(out, unit >= 0xd800 && unit <= 0xdfff ? kReplacement : unit);
        }
    }
    return out;
}

std::string displayName(std::string_view path)
{
    if (isUtf8(path))
        return std::string(path);
    std::string shown;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        // Cutting at "/" splits no CP932 character, as a second byte there is 0x40 or more. Each
        // part is judged alone, so one path may mix encodings.
        shown += displayPart(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return shown;
        shown += '/';
        start = slash + 1;
    }
}

std::string resolvedPath(const std::string &path, const std::string &folder)
{
    const std::string absolute = !path.empty() && path.front() == '/' ? path : folder + '/' + path;
    // Always found, since both forms of `absolute` hold a slash.
    const std::size_t slash = absolute.rfind('/');
    // For "/a" the text before the slash is empty, which realpath() would refuse, so the root is
    // named outright.
    const std::string parent = slash == 0 ? std::string("/") : absolute.substr(0, slash);
    char *resolved = ::realpath(parent.c_str(), nullptr);
    if (!resolved)
        return absolute;
    std::string result(resolved);
    std::free(resolved);
    // Only the root comes back ending in a slash; adding another would give "//a".
    if (result.back() != '/')
        result += '/';
    return result + absolute.substr(slash + 1);
}

std::string currentFolder()
{
    // Of any length: a folder deeper than PATH_MAX is still a folder.
    char *folder = ::getcwd(nullptr, 0);
    if (folder == nullptr)
        return {};
    std::string result(folder);
    std::free(folder);
    return result;
}

} // namespace files
