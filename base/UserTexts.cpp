#include "base/UserTexts.h"

// The words of every text the program shows, by the names base/UserTexts.h
// gives them and explains.
namespace texts {

const char* const ApplicationTitle = "kelvoran";
const char* const OpenCaptionPrefix = "Open-";
const char* const ClearedCaption = "kelvoran-clear";
const char* const NoData = "データがありません";
const char* const ReleaseHeaderFirst = "ヘッダ固定を解除してから操作して下さい";
const char* const MoveBelowHeaderRow = "選択セルを2行目以降に移動してください";
const char* const RowsFull = "行がMAXのため挿入できません";
const char* const MoveToTheRowToInsert = "行挿入する行にカーソルを移動して下さいさい";
const char* const NoRowToCut = "行の切り取りデータがありません";
const char* const NoRowCopied = "行のクリップデータがありません";
const char* const ColumnsFull = "列がMAXのため挿入できません";
const char* const MoveToTheColumnToInsert = "列挿入する列にカーソルを移動して下さいさい";
const char* const NoColumnToCut = "列の切り取りデータがありません";
const char* const NoColumnCopied = "列のクリップデータがありません";
const char* const FileNotFound = "ファイルが見つかりません";
const char* const CannotRead = "ファイルを読み込めません";
const char* const TooLargeToLoad = "ファイルが大きすぎるため読み込めません";
const char* const ReadAsShiftJis = "Shift-JISのファイルとして読み込みました";
const char* const ReadAsUtf8 = "UTF-8のファイルとして読み込みました";
const char* const FileHasMark = "BOMありファイルです";
const char* const FileHasNoMark = "BOMなしファイルです";
const char* const ColumnsCut = "読込ファイル列数が上限です。以降のデータはカットされています";
const char* const RowsCut = "読込ファイル行数が上限です。以降のデータはカットされています";
const char* const OverwriteCaption = "上書き確認";
const char* const PartLostQuestion =
    "読み込めなかった部分があるため、上書きするとファイルの一部が失われます。上書き保存してよろしいですか？";
const char* const ChangedQuestion = "ファイルは読み込んだ後に変更されています。上書き保存してよろしいですか？";
const char* const DeletedQuestion = "ファイルは読み込んだ後に削除されています。保存してよろしいですか？";
const char* const OverwriteQuestion = "本当に上書き保存してよろしいですか？";
const char* const FolderClosed = "ファイルのあるフォルダを開けないため保存できません";
const char* const ShiftJisHasNoMark = "sjisはBOMなし保存となります";
const char* const Saved = "保存完了";
const char* const FilesMaxOrDiskFull = "FILESがMAXかディスクの空きがありません";
const char* const NameTaken = "同じ名前のファイルがあるため保存できません";
const char* const NotDurable = "保存しましたが、ディスクへの書き込みを確認できませんでした";
const char* const MaybeDamaged = "保存に失敗しました。ファイルが壊れている可能性があります";
const char* const NotCreated = "保存に失敗しました。ファイルは作成されていません";
const char* const NotChanged = "保存に失敗しました。ファイルは変更されていません";
const char* const KeptCopyAt = "\n元の内容は次のファイルに残っています: ";
const char* const NotAFile = "ファイルではないため保存できません";
const char* const NotAllowed = "書き込みが許可されていません";
const char* const OthersFile = "他のユーザーのファイルのため置き換えできません";
const char* const ReadOnly = "読み取り専用です";
const char* const NoFolder = "フォルダがありません";
const char* const IsAFolder = "フォルダには保存できません";
const char* const TooBig = "ファイルの大きさの上限を超えました";
const char* const DiskError = "ディスクの読み書きに失敗しました";
const char* const LinkLoop = "リンクが循環しています";
const char* const NameTooLong = "ファイル名が長すぎます";
const char* const FileBusy = "ファイルが使用中です";
const char* const ErrorNumberBefore = "保存できませんでした（エラー番号 ";
const char* const ErrorNumberAfter = "）";
const char* const KeptCopyCaption = "前回の保存の控え";
const char* const KeptCopyQuestion =
    "このファイルへの前回の保存は途中で終わった可能性があります。"
    "保存する前の内容が、同じフォルダの次のファイルに残っています。\n\n";
const char* const KeptCopyChoices =
    "\n\n「元に戻す」: 保存する前の内容をこのファイルに戻し、控えを削除します。\n"
    "「残す」: 何も変えずに開きます。\n"
    "「削除」: 控えを削除して開きます。";
const char* const PutBackAnswer = "元に戻す";
const char* const KeepAnswer = "残す";
const char* const DeleteAnswer = "削除";
const char* const PuttingBack = "元に戻しています";
const char* const PutBackFailed = "元に戻せませんでした。ファイルは変更されていません。控えは残してあります";
const char* const PutBackDamaged =
    "元に戻す途中で失敗しました。ファイルが壊れている可能性があります。控えは残してあります";
const char* const CopyNotDeleted = "控えを削除できませんでした";
const char* const Loading = "読み込んでいます";
const char* const Pasting = "貼り付けています";
const char* const Copying = "コピーしています";
const char* const Saving = "保存しています";
const char* const Printing = "印刷しています";
const char* const Stop = "中止";
const char* const Stopping = "中止しています。しばらくお待ちください";
const char* const GoesOnToTheEnd = "ファイルへの書き込み中のため中止できません。終わるまでお待ちください";
const char* const PrintHeading = "＜kelvoran簡易印刷＞　印刷時刻：";
const char* const CannotStartPrint = "印刷を開始できません";
const char* const CannotEndPrint = "印刷を終了できません";
const char* const PrintDialogAdvanced = "詳細設定";
const char* const PrintDialogConflict = "一部のオプションが競合しています。修正してください。";
const char* const FileTypeFolder = "フォルダ";
const char* const FileTypeLink = "ショートカット";
const char* const FileTypeUnknown = "不明";
const char* const FileTypeDrive = "ドライブ";
const char* const HeaderButton = "ヘッダ";
const char* const HeaderFixButton = "ヘッダ固定";
const char* const HeaderReleaseButton = "ヘッダ解除";
const char* const ClearButton = "clear";
const char* const SaveOverButton = "上書保存";
const char* const SaveNewButton = "新規保存";
const char* const SchemaBox = "sch作成";
const char* const Utf8Box = "utf8";
const char* const Utf8BoxTip = "sjisはチェックを外して下さい";
const char* const NoMarkBox = "BOMなし";
const char* const NoMarkBoxTip = "Excel読込はBoMありで保存が必要";
const char* const DropStripText = "ここに、CSVファイルをドラッグアンドドロップして下さい。";
const char* const DropStripName = "CSVファイルのドロップ先";
const char* const BusyDropRefused = "処理中のため読み込めません";
const char* const GridName = "CSVデータ";
const char* const VersionLabel = "kelvoran " KELVORAN_SHORT_VERSION " by ToRi-WeRk";
const char* const UnexpectedError = "予期しないエラーが発生しました";
const char* const FileMenu = "ファイル";
const char* const OpenSchemaItem = "開く（sch作成）";
const char* const OpenItem = "開く";
const char* const SaveOverItem = "上書保存";
const char* const SaveNewItem = "新規保存";
const char* const ExitItem = "終了";
const char* const PrintMenu = "印刷";
const char* const PageSetupItem = "ページ設定(&R)...";
const char* const PrintItem = "簡易印刷(&P)...";
const char* const UndoItem = "元に戻す(&U)";
const char* const RedoItem = "<コマンド> やり直し(&R)";
const char* const CutItem = "切り取り";
const char* const CopyItem = "コピー";
const char* const PasteItem = "貼り付け";
const char* const FindItem = "検索(&F)...";
const char* const ReplaceItem = "置換(&E)...";
const char* const GoToItem = "移動(&G)...";
const char* const InsertRowItem = "１行挿入";
const char* const InsertColumnItem = "１列挿入";
const char* const CutRowItem = "１行切り取り";
const char* const CopyRowItem = "１行コピー";
const char* const PasteRowItem = "１行貼り付け";
const char* const CutColumnItem = "１列切り取り";
const char* const CopyColumnItem = "１列コピー";
const char* const PasteColumnItem = "１列貼り付け";
const char* const NumberColumnItem = "1列連番入力";
const char* const OpenDialogFilter = "Csv files (*.csv)|*.CSV|Text files (*.txt)|*.TXT|All files (*.*)|*.*";
const std::array<const char*, 7> WeekdayNames = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};

}  // namespace texts
