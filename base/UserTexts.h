#pragma once

#include <array>
#include <string>

// Every text the program shows a user: messages and questions, the
// captions of boxes and of the window, the controls' and the menus' texts,
// by name and what each is for. Their words are in base/UserTexts.cpp, so
// that changing one rebuilds that file alone. Written in UTF-8: the core
// shows them through Ansi(), the window as they are. The tests, the fuzz
// targets and the benchmarks use these names, and the end-to-end scripts
// read the words (tests/e2e/texts.py), so a text is changed there alone.
namespace texts {

// The title of the application, also the caption of every message box.
extern const char* const ApplicationTitle;
// The window's caption while a file is current, before its path.
extern const char* const OpenCaptionPrefix;
// The window's caption after the grid was cleared.
extern const char* const ClearedCaption;

// Messages of the grid commands.
extern const char* const NoData;
extern const char* const ReleaseHeaderFirst;
extern const char* const MoveBelowHeaderRow;
extern const char* const RowsFull;
extern const char* const MoveToTheRowToInsert;
extern const char* const NoRowToCut;
extern const char* const NoRowCopied;
extern const char* const ColumnsFull;
extern const char* const MoveToTheColumnToInsert;
extern const char* const NoColumnToCut;
extern const char* const NoColumnCopied;

// Messages of opening and loading a file.
extern const char* const FileNotFound;
extern const char* const CannotRead;
extern const char* const TooLargeToLoad;
extern const char* const ReadAsShiftJis;
extern const char* const ReadAsUtf8;
extern const char* const FileHasMark;
extern const char* const FileHasNoMark;
extern const char* const ColumnsCut;
extern const char* const RowsCut;

// Questions and messages of a save.
extern const char* const OverwriteCaption;
extern const char* const PartLostQuestion;
extern const char* const ChangedQuestion;
extern const char* const DeletedQuestion;
extern const char* const OverwriteQuestion;
// The file may well be there, but a folder on the way to it may not be
// opened (its permissions were changed since the load).
extern const char* const FolderClosed;
extern const char* const ShiftJisHasNoMark;
extern const char* const Saved;
extern const char* const FilesMaxOrDiskFull;

// What happened to the file when a save failed: the first line of its message.
extern const char* const NameTaken;
extern const char* const NotDurable;
extern const char* const MaybeDamaged;
extern const char* const NotCreated;
extern const char* const NotChanged;
extern const char* const KeptCopyAt;

// Why a save failed: the second line of its message, or the whole message when nothing was begun.
extern const char* const NotAFile;
extern const char* const NotAllowed;
extern const char* const OthersFile;
extern const char* const ReadOnly;
extern const char* const NoFolder;
extern const char* const IsAFolder;
extern const char* const TooBig;
extern const char* const DiskError;
extern const char* const LinkLoop;
extern const char* const NameTooLong;
extern const char* const FileBusy;
extern const char* const ErrorNumberBefore;
extern const char* const ErrorNumberAfter;

// A file opened with a copy of its old bytes beside it, left by a save that
// was cut off while it wrote into the file: the question, the copy's name
// after it, its answers (the middle one, which changes nothing, is Return's),
// and what an answer could not do.
extern const char* const KeptCopyCaption;
extern const char* const KeptCopyQuestion;
extern const char* const KeptCopyChoices;
extern const char* const PutBackAnswer;
extern const char* const KeepAnswer;
extern const char* const DeleteAnswer;
extern const char* const PuttingBack;
extern const char* const PutBackFailed;
extern const char* const PutBackDamaged;
extern const char* const CopyNotDeleted;

// Long work: the progress box's captions and its button.
extern const char* const Loading;
extern const char* const Pasting;
extern const char* const Copying;
extern const char* const Saving;
extern const char* const Printing;
extern const char* const Stop;
// Shown in the box after 中止 while work that cannot stop at once (the wait
// for the disk at the end of a save) ends.
extern const char* const Stopping;
// Shown in the box, which then has no 中止, once a save has begun to write
// into the file itself: stopping then would leave the file half new.
extern const char* const GoesOnToTheEnd;

// Printing.
extern const char* const PrintHeading;
extern const char* const CannotStartPrint;
extern const char* const CannotEndPrint;
extern const char* const PrintDialogAdvanced;
extern const char* const PrintDialogConflict;
// The type column of the file dialogs' lists, for what is not a file.
extern const char* const FileTypeFolder;
extern const char* const FileTypeLink;
extern const char* const FileTypeUnknown;
extern const char* const FileTypeDrive;

// The window's controls.
extern const char* const HeaderButton;
extern const char* const HeaderFixButton;
extern const char* const HeaderReleaseButton;
// The clear button's text, which the first showing follows with the grid's
// size ("clear 20x30").
extern const char* const ClearButton;
extern const char* const SaveOverButton;
extern const char* const SaveNewButton;
extern const char* const SchemaBox;
extern const char* const Utf8Box;
extern const char* const Utf8BoxTip;
extern const char* const NoMarkBox;
extern const char* const NoMarkBoxTip;
extern const char* const DropStripText;
extern const char* const DropStripName;
// Shown on the drop strip in place of its own line while a file dropped
// there cannot be taken.
extern const char* const BusyDropRefused;
extern const char* const GridName;
// The program's name and its version written short (1.3.2 as 1.32), made
// from the project's version.
extern const char* const VersionLabel;
extern const char* const UnexpectedError;

// The menus.
extern const char* const FileMenu;
extern const char* const OpenSchemaItem;
extern const char* const OpenItem;
extern const char* const SaveOverItem;
extern const char* const SaveNewItem;
extern const char* const ExitItem;
extern const char* const PrintMenu;
extern const char* const PageSetupItem;
extern const char* const PrintItem;
extern const char* const UndoItem;
extern const char* const RedoItem;
extern const char* const CutItem;
extern const char* const CopyItem;
extern const char* const PasteItem;
extern const char* const FindItem;
extern const char* const ReplaceItem;
extern const char* const GoToItem;
extern const char* const InsertRowItem;
extern const char* const InsertColumnItem;
extern const char* const CutRowItem;
extern const char* const CopyRowItem;
extern const char* const PasteRowItem;
extern const char* const CutColumnItem;
extern const char* const CopyColumnItem;
extern const char* const PasteColumnItem;
extern const char* const NumberColumnItem;

// The open dialog's file types, as description|pattern pairs.
extern const char* const OpenDialogFilter;
// The weekdays' names, from Sunday, that end a new file's name and the print
// title.
extern const std::array<const char*, 7> WeekdayNames;

}  // namespace texts

// The caption that names the current file.
inline std::string OpenCaption(const std::string& path) { return texts::OpenCaptionPrefix + path; }
