// Fuzz target: LoadCsv on arbitrary file contents, read as UTF-8 and as
// Shift-JIS, with the BOMなし box ticked and not, over a used grid; then a
// save through the real saver and a second load of what it wrote. A file
// that is not UTF-8 but is all Shift-JIS is read as Shift-JIS even when UTF-8
// was asked for.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SaveMessages.h"
#include "base/Encoding.h"
#include "base/UserTexts.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// The file as the format says it is read: at most 30 lines, each cut after
// its LF; the mark skipped at the start; a line's text ends at a NUL and then
// loses one CR LF, CR or LF; fields split at every comma, where a field that
// opens a quote and holds no second one takes the next pieces back; at most
// 20 fields a line.
struct FileAsRead {
    std::vector<std::vector<std::string>> rows;
    bool bom = false;
    bool cut = false;        // lines or fields beyond the limits were dropped
    bool crlfLines = true;   // every line, the last included, ends in CR LF
    bool nul = false;        // a NUL cut a line's text short
    bool openQuote = false;  // a field opens a quote that the line never closes
    // A line's text ends inside a quoted field, a doubled quote standing for
    // one: a cell with a line break, which the rows split in two.
    bool endsInQuotes = false;
    std::string read;  // the lines read, line ends included
};

// Well-formed UTF-8: shortest forms only, no surrogate, nothing beyond
// U+10FFFF.
bool WellFormedUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto byte = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])); };
        const unsigned lead = byte(i);
        const size_t len = lead < 0x80             ? 1
                           : (lead & 0xE0) == 0xC0 ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (len == 0 || i + len > s.size()) return false;
        unsigned cp = len == 1 ? lead : lead & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            cp = cp << 6 | (byte(i + k) & 0x3F);
        }
        const size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (len != shortest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += len;
    }
    return true;
}

bool EndsInQuotes(const std::string& text) {
    enum { FieldStart, Plain, Quoted, QuoteInQuoted } state = FieldStart;
    for (char ch : text) {
        switch (state) {
            case FieldStart:
                state = ch == '"' ? Quoted : ch == ',' ? FieldStart : Plain;
                break;
            case Plain:
                if (ch == ',') state = FieldStart;
                break;
            case Quoted:
                if (ch == '"') state = QuoteInQuoted;
                break;
            case QuoteInQuoted:
                state = ch == '"' ? Quoted : ch == ',' ? FieldStart : Plain;
                break;
        }
    }
    return state == Quoted;
}

FileAsRead ReadAsTheFormatSays(const std::string& bytes) {
    FileAsRead file;
    file.bom = bytes.compare(0, 3, Bom) == 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (file.rows.size() == GridRows) {
            file.cut = true;
            break;
        }
        const size_t lf = bytes.find('\n', pos);
        const size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        std::string line = bytes.substr(pos, end - pos);
        pos = end;
        file.read += line;
        if (file.rows.empty() && file.bom) line.erase(0, 3);
        file.crlfLines = file.crlfLines && line.ends_with("\r\n");
        file.nul = file.nul || line.find('\0') != std::string::npos;
        line = line.substr(0, line.find('\0'));
        if (line.ends_with("\r\n"))
            line.resize(line.size() - 2);
        else if (line.ends_with('\r') || line.ends_with('\n'))
            line.pop_back();
        file.endsInQuotes = file.endsInQuotes || EndsInQuotes(line);

        std::vector<std::string> pieces{""};
        for (char ch : line) {
            if (ch == ',')
                pieces.emplace_back();
            else
                pieces.back() += ch;
        }
        std::vector<std::string> fields;
        for (size_t i = 0; i < pieces.size();) {
            std::string field = pieces[i++];
            const auto closed = [&] { return field.find('"', 1) != std::string::npos; };
            if (field.size() >= 2 && field[0] == '"') {
                while (!closed() && i < pieces.size()) field += "," + pieces[i++];
                file.openQuote = file.openQuote || !closed();
            }
            fields.push_back(field);
        }
        if (fields.size() > static_cast<size_t>(GridCols)) {
            fields.resize(GridCols);
            file.cut = true;
        }
        file.rows.push_back(fields);
    }
    return file;
}

const std::string& FieldAt(const FileAsRead& file, int col, int row) {
    static const std::string none;
    if (row >= static_cast<int>(file.rows.size()) || col >= static_cast<int>(file.rows[row].size())) return none;
    return file.rows[row][col];
}

void LoadSaveLoad(const std::string& bytes, const FileAsRead& file, int utf8, bool noBomBefore, int fixedRows) {
    Editor& editor = FreshEditor();
    FakePlatform& platform = editor.platform;
    TForm1& form = editor.form;
    FillPriorState(form, 13, 17, 7, 9, fixedRows);
    form.CheckBox2.Checked = utf8 == 1;
    form.CheckBox3.Checked = noBomBefore;
    // As every caller does: the file is made current before it is loaded.
    form.FileName = TempPath("in.csv");
    form.Caption = OpenCaption(form.FileName);
    const TStringGrid& g = form.StringGrid1;

    Require(form.LoadCsv(form.FileName, utf8 == 1 ? FileEncoding::Utf8 : FileEncoding::ShiftJis) == LoadResult::Done(),
            "a readable file loads");
    RequireExtentInvariants(form);
    RequireClipboardsReset(form);
    Require(g.FixedRows() == fixedRows, "a load keeps the header state");
    Require(form.CurCol == 0 && form.CurRow == fixedRows && g.Col() == 0 && g.Row() == fixedRows,
            "a load puts the target cell at column 0 of the first non-fixed row");
    Require(form.FileName == TempPath("in.csv") && form.Caption == OpenCaption(form.FileName),
            "a load leaves the current file and the caption alone");
    // Asked for UTF-8, a file without the mark whose lines are not UTF-8 but
    // convert from Shift-JIS without a replacement is read as Shift-JIS;
    // asked for Shift-JIS, one with the mark, or whose lines are UTF-8 but
    // not Shift-JIS, is read as UTF-8.
    bool notShiftJis = true;
    AnsiToUtf8(file.read, &notShiftJis);
    const bool shiftJis = !file.bom && !notShiftJis;
    const bool readAsShiftJis = utf8 == 1 && !WellFormedUtf8(file.read) && shiftJis;
    const bool readAsUtf8 = utf8 == 0 && (file.bom || (WellFormedUtf8(file.read) && !shiftJis));
    const int encoding = readAsShiftJis ? 0 : readAsUtf8 ? 1 : utf8;
    Require(form.CheckBox2.Checked == (encoding == 1), "the utf8 box follows the encoding the file was read in");

    int widest = 0;
    for (const auto& row : file.rows) widest = std::max(widest, static_cast<int>(row.size()));
    Require(form.DataRows == static_cast<int>(file.rows.size()), "DataRows is the number of lines read");
    Require(form.DataCols == widest, "DataCols is the widest line's number of fields");
    Require(form.BomFlag == (file.bom ? 1 : 0), "BomFlag tells whether the file began with the mark");
    Require(form.CheckBox3.Checked == (file.rows.empty() ? noBomBefore : !file.bom),
            "BOMなし follows a file with lines and stays for an empty one");

    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridCols; ++c) {
            const std::string& field = FieldAt(file, c, r);
            CellText expected(field);
            // A field the code page does not give back exactly keeps its own
            // bytes beside its code page text.
            if (encoding == 1) {
                expected.ansi = Utf8ToAnsi(field);
                if (AnsiToUtf8(expected.ansi) != field) expected.own = field;
            }
            if (g.CellAt(c, r) != expected) {
                std::fprintf(stderr, "cell %d,%d\n", c, r);
                Require(false, "every cell holds its field, converted from UTF-8 when asked, and the rest are empty");
            }
        }
    for (int c = 0; c < GridCols; ++c) {
        const int fitted = static_cast<int>(6 * std::max(FieldAt(file, c, 0).size(), FieldAt(file, c, 1).size()) + 12);
        Require(g.ColWidth(c) == std::max(72, fitted), "widths fit the file's own bytes of rows 0 and 1");
    }

    std::vector<AnsiString> said;
    if (readAsShiftJis) said.push_back(Ansi(texts::ReadAsShiftJis));
    if (readAsUtf8) said.push_back(Ansi(texts::ReadAsUtf8));
    if (!file.rows.empty() && file.bom == noBomBefore)
        said.push_back(Ansi(file.bom ? texts::FileHasMark : texts::FileHasNoMark));
    if (widest >= GridCols) said.push_back(Ansi(texts::ColumnsCut));
    if (form.DataRows >= GridRows) said.push_back(Ansi(texts::RowsCut));
    Require(platform.messages == said, "a load says exactly the encoding, mark and limit messages that apply");
    const bool partly = file.cut || file.nul || file.endsInQuotes;
    Require(form.LoadedPartly == partly, "a load marks the grid exactly when it left part of the file out");

    // The overwrite save, confirmed, into a file of its own; a part the load
    // left out is given up with a Yes.
    FormState loaded = Snapshot(form, platform);
    form.FileName = TempPath("saved.csv");
    form.FileOnDisk = IdentityAt(form.FileName);
    form.Caption = OpenCaption(form.FileName);
    loaded.fileName = form.FileName;
    loaded.caption = form.Caption;
    loaded.loadedPartly = false;
    platform.messages.clear();
    if (partly) platform.yesNoAnswers = {true};
    form.Save1Click();
    const AnsiString partlyQuestion = Ansi(texts::OverwriteCaption) + "|" + Ansi(savemessages::PartlyLoaded);
    Require(platform.questions.size() == (partly ? 2u : 1u) && (!partly || platform.questions[0] == partlyQuestion),
            "an overwrite save asks once, first about a part the load left out");
    Require(!platform.messages.empty() && platform.messages.back() == Ansi(texts::Saved), "the save succeeds");
    Require(Snapshot(form, platform) == loaded, "a save changes nothing in the editor");
    Require(ListDir(TempFolder()) == std::vector<std::string>{"in.csv", "saved.csv"},
            "a save leaves no temporary file behind");
    const std::string saved = ReadFile(TempPath("saved.csv"));

    // A file already in the form the saver writes comes back byte for byte,
    // whatever its characters: lines within the limits, all of one width,
    // each ended by CR LF, no NUL, and a mark only where the saver writes one.
    const bool savedForm = !file.cut && file.crlfLines && !file.nul &&
                           std::all_of(file.rows.begin(), file.rows.end(),
                                       [&](const auto& row) { return static_cast<int>(row.size()) == widest; }) &&
                           (encoding == 1 || !file.bom);
    if (savedForm) Require(saved == bytes, "a file in the saver's own form is saved byte for byte as it was");

    // In the encoding the box now says, as a load of the current file is.
    Require(form.LoadCsv(TempPath("saved.csv"), EncodingOfBoxes(form.CheckBox2.Checked, form.CheckBox3.Checked)) ==
                LoadResult::Done(),
            "the saved file loads");
    RequireExtentInvariants(form);
    Require(form.DataRows == loaded.dataRows, "a save and a load keep the number of rows");
    // What a load left out may have been what made the file invalid in the
    // other encoding too.
    const bool sameEncoding = form.CheckBox2.Checked == (encoding == 1);
    if (!partly) Require(sameEncoding, "a saved file loads in the encoding it was saved in");
    if (!partly) Require(!form.LoadedPartly, "a grid loaded whole and saved loads whole again");

    // Well-formed for the round trip: no field opens a quote that its line
    // never closes (the saver pads short rows with empty fields, which such a
    // field would take in), and the first field does not begin with the
    // mark's bytes (a Shift-JIS save writes no mark, so they would be read as
    // one). Replaced characters, NULs and cut limits do not matter: the grid
    // holds what survived them, and that is what is saved.
    const bool wellFormed = !file.openQuote && FieldAt(file, 0, 0).compare(0, 3, Bom) != 0;
    if (!wellFormed || !sameEncoding) return;
    FormState reloaded = Snapshot(form, platform);
    Require(reloaded.cells == loaded.cells, "load, save and load give the same cells");
    Require(reloaded.dataCols == loaded.dataCols, "load, save and load give the same extent");
    Require(form.BomFlag == (encoding == 1 ? loaded.bomFlag : 0), "the mark is saved in UTF-8 only, as BOMなし says");

    form.FileName = TempPath("saved2.csv");

    form.FileOnDisk = IdentityAt(form.FileName);
    if (form.LoadedPartly) platform.yesNoAnswers = {true};
    form.Save1Click();
    Require(ReadFile(TempPath("saved2.csv")) == saved, "saving the reloaded grid writes the same bytes again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const FileAsRead file = ReadAsTheFormatSays(bytes);
    for (int variant = 0; variant < 4; ++variant) {
        WriteFile(TempPath("in.csv"), bytes);
        LoadSaveLoad(bytes, file, variant & 1, (variant & 2) != 0, variant == 1 || variant == 2 ? 0 : 1);
        unlink(TempPath("saved.csv").c_str());
        unlink(TempPath("saved2.csv").c_str());
    }
    return 0;
}
