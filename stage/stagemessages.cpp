// SPDX-License-Identifier: MIT
#include "stage/stagemessages.h"

#include "files/cp932text.h"
#include "files/names.h"

#include <algorithm>
#include <cerrno>

namespace stage {

// Turns results and error numbers into the Japanese text a user reads, in UTF-8. Names pass
// through files::displayName(), and bytes from a stage file are decoded from CP932 to UTF-16,
// adjusted or cut there, then encoded as UTF-8. The reasons build on each other: writeReason() and
// readReason() word the causes that have no errno themselves and leave the rest to systemReason().
// No state is kept between calls.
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
    // A lone CR, 0x0D, becomes 0x240D here. A missing character decodes to no units, so the size
    // test also keeps front() off an empty string, and the message then shows an empty pair of
    // quotes.
    if (text.size() == 1 && text.front() < 0x20)
        text.front() = static_cast<char16_t>(kControlPictures + text.front());
    // Built by appending: `"'" + utf8Of(text)` inserts in front of the
    // temporary, which GCC at -O3 takes for an overlapping copy (-Wrestrict).
    std::string message = "'";
    message += files::utf8Of(text);
    message += "' は整数ではありません";
    return message;
}

std::string bestScoreText(std::string_view afterCells)
{
    // Two bytes a character at the most, and a little more so that a
    // character split at the end of the slice cannot move the ones before
    // it. CP932 decodes to no character beyond U+FFFF: one unit each.
    const std::u16string text = files::decodeCp932Text(
        afterCells.substr(0, std::min<std::size_t>(afterCells.size(), 2 * kBestScoreLimit + 2)));
    // Cut while still UTF-16, where one unit is one character; a cut in the UTF-8 bytes could
    // split one. With 1200 two-byte characters the slice is 2002 bytes, which decode to 1001
    // units, and 1000 are kept.
    return files::utf8Of(std::u16string_view(text).substr(0, kBestScoreLimit));
}

// Each text comes without a closing full stop, because writeReason() may append a further sentence
// that begins with one. The face changes the words only where the same errno means something
// different for a reader and a writer.
std::string systemReason(int error, Face face)
{
    const bool reading = face == Face::Reading;
    switch (error) {
    case ENOSPC: return "ディスクに空きがありません";
    case EDQUOT: return "ディスクの使用量が割り当てを超えています";
    case EACCES: return reading ? "読み込む権限がありません" : "書き込む権限がありません";
    case EPERM: return "許可されていない操作です";
    case EROFS: return "読み取り専用のファイルシステムです";
    // A write creates a file that is missing, so when writing, ENOENT points to the folder
    // instead.
    case ENOENT: return reading ? "ファイルがありません" : "フォルダーがありません";
    case ENOTDIR: return "途中の名前がフォルダーではありません";
    case EFBIG: return "ファイルが大きすぎます";
    case EIO: return "入出力エラーです";
    case ENAMETOOLONG: return "ファイル名が長すぎます";
    case ELOOP: return "シンボリックリンクが多すぎます";
    case EPIPE: return reading ? "書き手がいません" : "読み手がいません";
    case EBADF:
        return reading ? "ファイルを読み込み用に開けていません" : "ファイルを書き込み用に開けていません";
    case EBUSY: return "ファイルまたは装置が使用中です";
    case ETXTBSY: return "実行中のプログラムのファイルです";
    case EXDEV: return "別のファイルシステムへは移せません";
    case EMLINK: return "リンクが多すぎます";
    case EINVAL: return "この操作はこのファイルにはできません";
    case EISDIR: return "フォルダーです";
    case ENOTEMPTY: return "フォルダーが空ではありません";
    case EEXIST: return "同じ名前のファイルがすでにあります";
    case EAGAIN: return "一時的に使えません。もう一度試してください";
    case EINTR: return "操作が中断されました";
    case EOVERFLOW: return "ファイルの大きさや位置が扱える範囲を超えています";
    case ERANGE: return "値が扱える範囲を超えています";
    case E2BIG: return "属性が大きすぎます";
    case ENXIO: return "装置が見つかりません";
    case ENODEV: return reading ? "この装置からは読み込めません" : "この装置には書き込めません";
    case ESPIPE: return "位置を移せないファイルです";
    case EMFILE: return "このプログラムが開いているファイルが多すぎます";
    case ENFILE: return "システム全体で開いているファイルが多すぎます";
    case ENOMEM: return "メモリーが足りません";
    // On Linux EOPNOTSUPP has this same value, as EWOULDBLOCK has that of EAGAIN; a label of its
    // own for either would be a duplicate case and not compile.
    case ENOTSUP: return "このファイルシステムではできない操作です";
    case ENOSYS: return "この操作はシステムにありません";
    case ENOLCK: return "ロックが足りません";
    case EDEADLK: return "ロックの待ち合いになります";
    case ESTALE: return "ネットワーク上のファイルが古くなっています";
    case ETIMEDOUT: return "時間切れです";
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case ESHUTDOWN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENOLINK:
    case ECOMM:
    case EREMOTEIO: return "ファイルのあるところにつながりません";
    case EUCLEAN:
    case EBADMSG: return "ファイルシステムが壊れています";
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED: return "暗号化されたフォルダーの鍵がありません";
    case ECANCELED: return "操作が取り消されました";
    case EILSEQ: return "ファイル名に使えない文字があります";
    case EFAULT: return "プログラムの誤りです";
    default: return "システムのエラー番号 " + std::to_string(error) + " です";
    }
}

std::string readReason(const ReadFault &fault)
{
    switch (fault.cause) {
    case ReadFault::Cause::None: return {};
    // Opening a folder read-only succeeds, so there is no errno to pass on; EISDIR is borrowed to
    // get the same words.
    case ReadFault::Cause::Folder: return systemReason(EISDIR, Face::Reading);
    case ReadFault::Cause::NotARegularFile: return "通常のファイルではありません";
    // Leaves the switch for the errno below, the one cause whose fault.error carries the reason.
    case ReadFault::Cause::System: break;
    }
    return systemReason(fault.error, Face::Reading);
}

std::string writeReason(const files::WriteResult &result)
{
    switch (result.cause) {
    case files::WriteResult::Cause::Written: return {};
    case files::WriteResult::Cause::NotARegularFile: return readReason({ReadFault::Cause::NotARegularFile});
    case files::WriteResult::Cause::KeptFile: return "読み込むステージと同じファイルです";
    case files::WriteResult::Cause::InUse: return "ほかのプログラムがこのファイルに書き込み中です";
    case files::WriteResult::Cause::NameMoved: return "名前の指すファイルが保存の途中で変わりました";
    case files::WriteResult::Cause::Removed: return "削除されたファイルです";
    case files::WriteResult::Cause::System: break;
    }
    // Only a System failure gets this far, so what is left of the file is told for that cause
    // alone. With ENOSPC, Damaged and no copy the text reads
    // "ディスクに空きがありません。ファイルが壊れています（元の内容は残せませんでした）".
    std::string reason = systemReason(result.error, Face::Writing);
    switch (result.left) {
    case files::WriteResult::Left::OldBytes: break;
    case files::WriteResult::Left::NewBytes:
        reason += "。ファイルは新しい内容になりましたが、停電などで失われることがあります";
        break;
    case files::WriteResult::Left::Damaged:
        reason += "。ファイルが壊れています";
        reason += result.copy.empty() ? std::string("（元の内容は残せませんでした）")
                                      : "。元の内容は " + files::displayName(result.copy) + " にあります";
        break;
    }
    return reason;
}

} // namespace stage
