#pragma once

#include <array>
#include <string>

// Every text the program shows a user: messages and questions, the
// captions of boxes and of the window, the controls' and the menus' texts.
// Written in UTF-8: the core shows them through Ansi(), the window as they
// are. The tests, the fuzz targets and the benchmarks use these names, and
// the end-to-end scripts read this file (tests/e2e/texts.py), so a text is
// changed here alone.
namespace texts {

// The title of the application, also the caption of every message box.
inline constexpr const char* ApplicationTitle = "kelvoran";
// The window's caption while a file is current, before its path.
inline constexpr const char* OpenCaptionPrefix = "Open-";
// The window's caption after the grid was cleared.
inline constexpr const char* ClearedCaption = "kelvoran-clear";

// Messages of the grid commands.
inline constexpr const char* NoData = "データがありません";
inline constexpr const char* ReleaseHeaderFirst = "ヘッダ固定を解除してから操作して下さい";
inline constexpr const char* MoveBelowHeaderRow = "選択セルを2行目以降に移動してください";
inline constexpr const char* RowsFull = "行がMAXのため挿入できません";
inline constexpr const char* MoveToTheRowToInsert = "行挿入する行にカーソルを移動して下さいさい";
inline constexpr const char* NoRowToCut = "行の切り取りデータがありません";
inline constexpr const char* NoRowCopied = "行のクリップデータがありません";
inline constexpr const char* ColumnsFull = "列がMAXのため挿入できません";
inline constexpr const char* MoveToTheColumnToInsert = "列挿入する列にカーソルを移動して下さいさい";
inline constexpr const char* NoColumnToCut = "列の切り取りデータがありません";
inline constexpr const char* NoColumnCopied = "列のクリップデータがありません";

// Messages of opening and loading a file.
inline constexpr const char* FileNotFound = "ファイルが見つかりません";
inline constexpr const char* CannotRead = "ファイルを読み込めません";
inline constexpr const char* TooLargeToLoad = "ファイルが大きすぎるため読み込めません";
inline constexpr const char* ReadAsShiftJis = "Shift-JISのファイルとして読み込みました";
inline constexpr const char* ReadAsUtf8 = "UTF-8のファイルとして読み込みました";
inline constexpr const char* FileHasMark = "BOMありファイルです";
inline constexpr const char* FileHasNoMark = "BOMなしファイルです";
inline constexpr const char* ColumnsCut = "読込ファイル列数が上限です。以降のデータはカットされています";
inline constexpr const char* RowsCut = "読込ファイル行数が上限です。以降のデータはカットされています";

// Questions and messages of a save.
inline constexpr const char* OverwriteCaption = "上書き確認";
inline constexpr const char* PartLostQuestion =
    "読み込めなかった部分があるため、上書きするとファイルの一部が失われます。上書き保存してよろしいですか？";
inline constexpr const char* ChangedQuestion =
    "ファイルは読み込んだ後に変更されています。上書き保存してよろしいですか？";
inline constexpr const char* DeletedQuestion = "ファイルは読み込んだ後に削除されています。保存してよろしいですか？";
inline constexpr const char* OverwriteQuestion = "本当に上書き保存してよろしいですか？";
// The file may well be there, but a folder on the way to it may not be
// opened (its permissions were changed since the load).
inline constexpr const char* FolderClosed = "ファイルのあるフォルダを開けないため保存できません";
inline constexpr const char* ShiftJisHasNoMark = "sjisはBOMなし保存となります";
inline constexpr const char* Saved = "保存完了";
inline constexpr const char* FilesMaxOrDiskFull = "FILESがMAXかディスクの空きがありません";

// What happened to the file when a save failed: the first line of its message.
inline constexpr const char* NameTaken = "同じ名前のファイルがあるため保存できません";
inline constexpr const char* NotDurable = "保存しましたが、ディスクへの書き込みを確認できませんでした";
inline constexpr const char* MaybeDamaged = "保存に失敗しました。ファイルが壊れている可能性があります";
inline constexpr const char* NotCreated = "保存に失敗しました。ファイルは作成されていません";
inline constexpr const char* NotChanged = "保存に失敗しました。ファイルは変更されていません";
inline constexpr const char* KeptCopyAt = "\n元の内容は次のファイルに残っています: ";

// Why a save failed: the second line of its message, or the whole message when nothing was begun.
inline constexpr const char* NotAFile = "ファイルではないため保存できません";
inline constexpr const char* NotAllowed = "書き込みが許可されていません";
inline constexpr const char* OthersFile = "他のユーザーのファイルのため置き換えできません";
inline constexpr const char* ReadOnly = "読み取り専用です";
inline constexpr const char* NoFolder = "フォルダがありません";
inline constexpr const char* IsAFolder = "フォルダには保存できません";
inline constexpr const char* TooBig = "ファイルの大きさの上限を超えました";
inline constexpr const char* DiskError = "ディスクの読み書きに失敗しました";
inline constexpr const char* LinkLoop = "リンクが循環しています";
inline constexpr const char* NameTooLong = "ファイル名が長すぎます";
inline constexpr const char* FileBusy = "ファイルが使用中です";
inline constexpr const char* ErrorNumberBefore = "保存できませんでした（エラー番号 ";
inline constexpr const char* ErrorNumberAfter = "）";

// A file opened with a copy of its old bytes beside it, left by a save that
// was cut off while it wrote into the file: the question, the copy's name
// after it, its answers (the middle one, which changes nothing, is Return's),
// and what an answer could not do.
inline constexpr const char* KeptCopyCaption = "前回の保存の控え";
inline constexpr const char* KeptCopyQuestion =
    "このファイルへの前回の保存は途中で終わった可能性があります。"
    "保存する前の内容が、同じフォルダの次のファイルに残っています。\n\n";
inline constexpr const char* KeptCopyChoices =
    "\n\n「元に戻す」: 保存する前の内容をこのファイルに戻し、控えを削除します。\n"
    "「残す」: 何も変えずに開きます。\n"
    "「削除」: 控えを削除して開きます。";
inline constexpr const char* PutBackAnswer = "元に戻す";
inline constexpr const char* KeepAnswer = "残す";
inline constexpr const char* DeleteAnswer = "削除";
inline constexpr const char* PuttingBack = "元に戻しています";
inline constexpr const char* PutBackFailed = "元に戻せませんでした。ファイルは変更されていません。控えは残してあります";
inline constexpr const char* PutBackDamaged =
    "元に戻す途中で失敗しました。ファイルが壊れている可能性があります。控えは残してあります";
inline constexpr const char* CopyNotDeleted = "控えを削除できませんでした";

// Long work: the progress box's captions and its button.
inline constexpr const char* Loading = "読み込んでいます";
inline constexpr const char* Pasting = "貼り付けています";
inline constexpr const char* Copying = "コピーしています";
inline constexpr const char* Saving = "保存しています";
inline constexpr const char* Printing = "印刷しています";
inline constexpr const char* Stop = "中止";
// Shown in the box after 中止 while work that cannot stop at once (the wait
// for the disk at the end of a save) ends.
inline constexpr const char* Stopping = "中止しています。しばらくお待ちください";
// Shown in the box, which then has no 中止, once a save has begun to write
// into the file itself: stopping then would leave the file half new.
inline constexpr const char* GoesOnToTheEnd = "ファイルへの書き込み中のため中止できません。終わるまでお待ちください";

// Printing.
inline constexpr const char* PrintHeading = "＜kelvoran簡易印刷＞　印刷時刻：";
inline constexpr const char* CannotStartPrint = "印刷を開始できません";
inline constexpr const char* CannotEndPrint = "印刷を終了できません";
inline constexpr const char* PrintDialogAdvanced = "詳細設定";
inline constexpr const char* PrintDialogConflict = "一部のオプションが競合しています。修正してください。";
// The type column of the file dialogs' lists, for what is not a file.
inline constexpr const char* FileTypeFolder = "フォルダ";
inline constexpr const char* FileTypeLink = "ショートカット";
inline constexpr const char* FileTypeUnknown = "不明";
inline constexpr const char* FileTypeDrive = "ドライブ";

// The window's controls.
inline constexpr const char* HeaderButton = "ヘッダ";
inline constexpr const char* HeaderFixButton = "ヘッダ固定";
inline constexpr const char* HeaderReleaseButton = "ヘッダ解除";
// The clear button's text, which the first showing follows with the grid's
// size ("clear 20x30").
inline constexpr const char* ClearButton = "clear";
inline constexpr const char* SaveOverButton = "上書保存";
inline constexpr const char* SaveNewButton = "新規保存";
inline constexpr const char* SchemaBox = "sch作成";
inline constexpr const char* Utf8Box = "utf8";
inline constexpr const char* Utf8BoxTip = "sjisはチェックを外して下さい";
inline constexpr const char* NoMarkBox = "BOMなし";
inline constexpr const char* NoMarkBoxTip = "Excel読込はBoMありで保存が必要";
inline constexpr const char* DropStripText = "ここに、CSVファイルをドラッグアンドドロップして下さい。";
inline constexpr const char* DropStripName = "CSVファイルのドロップ先";
// Shown on the drop strip in place of its own line while a file dropped
// there cannot be taken.
inline constexpr const char* BusyDropRefused = "処理中のため読み込めません";
inline constexpr const char* GridName = "CSVデータ";
inline constexpr const char* VersionLabel = "kelvoran 1.32 by ToRi-WeRk";
inline constexpr const char* UnexpectedError = "予期しないエラーが発生しました";

// The menus.
inline constexpr const char* FileMenu = "ファイル";
inline constexpr const char* OpenSchemaItem = "開く（sch作成）";
inline constexpr const char* OpenItem = "開く";
inline constexpr const char* SaveOverItem = "上書保存";
inline constexpr const char* SaveNewItem = "新規保存";
inline constexpr const char* ExitItem = "終了";
inline constexpr const char* PrintMenu = "印刷";
inline constexpr const char* PageSetupItem = "ページ設定(&R)...";
inline constexpr const char* PrintItem = "簡易印刷(&P)...";
inline constexpr const char* UndoItem = "元に戻す(&U)";
inline constexpr const char* RedoItem = "<コマンド> やり直し(&R)";
inline constexpr const char* CutItem = "切り取り";
inline constexpr const char* CopyItem = "コピー";
inline constexpr const char* PasteItem = "貼り付け";
inline constexpr const char* FindItem = "検索(&F)...";
inline constexpr const char* ReplaceItem = "置換(&E)...";
inline constexpr const char* GoToItem = "移動(&G)...";
inline constexpr const char* InsertRowItem = "１行挿入";
inline constexpr const char* InsertColumnItem = "１列挿入";
inline constexpr const char* CutRowItem = "１行切り取り";
inline constexpr const char* CopyRowItem = "１行コピー";
inline constexpr const char* PasteRowItem = "１行貼り付け";
inline constexpr const char* CutColumnItem = "１列切り取り";
inline constexpr const char* CopyColumnItem = "１列コピー";
inline constexpr const char* PasteColumnItem = "１列貼り付け";
inline constexpr const char* NumberColumnItem = "1列連番入力";

// The open dialog's file types, as description|pattern pairs.
inline constexpr const char* OpenDialogFilter = "Csv files (*.csv)|*.CSV|Text files (*.txt)|*.TXT|All files (*.*)|*.*";
// The weekdays' names, from Sunday, that end a new file's name and the print
// title.
inline constexpr std::array<const char*, 7> WeekdayNames = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};

}  // namespace texts

// The caption that names the current file.
inline std::string OpenCaption(const std::string& path) { return texts::OpenCaptionPrefix + path; }
