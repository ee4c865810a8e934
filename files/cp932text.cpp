// SPDX-License-Identifier: MIT
#include "files/cp932text.h"

#include <iconv.h>

#include <algorithm>
#include <bit>

namespace files {

namespace {

// Splits CP932 bytes into characters by the ranges of lead and trail bytes and converts each one
// through iconv separately, so a bad byte costs one U+FFFD and the scan goes on behind it. The
// decoding loop passes ASCII through by itself, asks cp932CharacterSize() for the length of the
// rest and hands exactly that slice to one Decoder kept for the whole call.
bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xfc && byte != 0x7f;
}

/// UTF-16 in this machine's byte order, so that iconv's output is char16_t.
constexpr const char *kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Decoder
{
public:
    explicit Decoder(const char *name) : m_handle(iconv_open(kUtf16, name)) { }
    ~Decoder()
    {
        if (valid())
            iconv_close(m_handle);
    }
    // The destructor closes the handle, so a copy would close it twice.
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    /// The one character that `character` holds, or U+FFFD where iconv
    /// finds no character in exactly those bytes.
    char16_t decode(std::string_view character)
    {
        if (!valid())
            return u'\uFFFD';
        // Puts the descriptor back in its initial state, so that a failed character leaves nothing
        // behind for this one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Room for more than one unit lets a longer result show as made != 1 and be refused.
        char16_t out[4];
        char *in = const_cast<char *>(character.data());
        std::size_t inLeft = character.size();
        char *next = reinterpret_cast<char *>(out);
        std::size_t outLeft = sizeof out;
        const std::size_t result = iconv(m_handle, &in, &inLeft, &next, &outLeft);
        const std::size_t made = (sizeof out - outLeft) / sizeof(char16_t);
        return result == static_cast<std::size_t>(-1) || inLeft != 0 || made != 1 ? u'\uFFFD' : out[0];
    }

private:
    iconv_t m_handle;
};

} // namespace

std::size_t cp932CharacterSize(std::string_view bytes, std::size_t at)
{
    // 82 4F gives 2; 82 at the very end, or before 20, gives 1, and the 20 is then decoded on its
    // own.
    return isLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size()
            && isTrailByte(static_cast<unsigned char>(bytes[at + 1]))
        ? 2
        : 1;
}

bool cp932DecoderAvailable(const char *decoderName)
{
    Decoder decoder(decoderName);
    // An opened handle is not enough: a byte pair and a single kana byte must both come out right.
    return decoder.valid() && decoder.decode("\x82\x4f") == u'\uFF10' && decoder.decode("\xb1") == u'\uFF71';
}

std::u16string decodeCp932Text(std::string_view bytes, const char *decoderName)
{
    const auto isAscii = [](char byte) { return static_cast<unsigned char>(byte) < 0x80; };
    // A decoder is opened only for a character outside ASCII: a stage's
    // digits need none.
    if (std::all_of(bytes.begin(), bytes.end(), isAscii))
        return std::u16string(bytes.begin(), bytes.end());
    Decoder decoder(decoderName);
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (isAscii(bytes[i])) {
            text.push_back(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        const std::size_t size = cp932CharacterSize(bytes, i);
        text.push_back(decoder.decode(bytes.substr(i, size)));
        i += size;
    }
    return text;
}

} // namespace files
