// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Names of any bytes, as the system knows them, in standard C++: a name is
// any bytes but '/' and NUL, and stages unpacked from an archive made on
// Japanese Windows keep their Shift-JIS (CP932) bytes, which are no UTF-8.
// The program hands such a name to the system as it was given and shows
// it to people decoded. The editor's Qt face of these is files/filename.h.

namespace files {

/// The length of the valid UTF-8 sequence at `at` in `bytes`, its code
/// point in `codePoint`, or 0 when the byte there starts none: no overlong
/// forms, no surrogates, nothing above U+10FFFF. Precondition: at <
/// bytes.size().
std::size_t utf8Length(std::string_view bytes, std::size_t at, char32_t *codePoint);

/// Appends `value` to `out` in UTF-8. Precondition: `value` is a Unicode
/// scalar value.
void appendUtf8(std::string &out, char32_t value);

/// UTF-16 text (whole surrogate pairs; a lone surrogate as U+FFFD) in UTF-8.
std::string utf8Of(std::u16string_view text);

/// `path` for people to read, in UTF-8: in the path field, its tool tip,
/// the error box and the command line's messages. Each part between
/// slashes that is no UTF-8 is read as CP932 (the names Japanese Windows
/// gives) where its bytes are valid CP932; otherwise each of its stray
/// bytes shows as U+FFFD. A name of valid UTF-8 shows as it is.
std::string displayName(std::string_view path);

/// `path` as the system finds it, a relative one taken from `folder`: its
/// folder part with every link and ".." resolved in the order the system
/// resolves them (a link to a folder elsewhere makes "link/../a" another
/// file than "a"), its last part as given, so that a link there stays for
/// the writer to follow. Where the folder part does not resolve (it does
/// not exist), `path` made absolute as it stands, for the system to name
/// the fault when the file is opened. Never removes ".." as text.
std::string resolvedPath(const std::string &path, const std::string &folder);

/// The current folder as the system's bytes, however long; empty when it
/// cannot be found (it was removed).
std::string currentFolder();

} // namespace files
