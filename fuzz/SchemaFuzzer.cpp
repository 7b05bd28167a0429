// Fuzz target: WriteSchemaFile on arbitrary first lines.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "base/UserTexts.h"

namespace {

// The schema for a file whose first line is `bytes` up to and including its
// LF, at most 9999 bytes, as text up to a NUL: a field line for every comma
// or CR, whose width is e + e / 2 + 2 for the e bytes before it since the
// last one, at the running sum of the widths before it.
std::string SchemaFor(const std::string& baseName, const std::string& bytes) {
    const size_t lf = bytes.find('\n');
    std::string line = (lf == std::string::npos ? bytes : bytes.substr(0, lf + 1)).substr(0, 9999);
    line = line.substr(0, line.find('\0'));
    std::string schema = "[" + baseName + "]\r\nFILETYPE=VARYING\r\nCHARSET=ascii\r\nDELIMITER=\"\r\nSEPARATOR=,\r\n";
    size_t fieldStart = 0;
    long offset = 0;
    int n = 0;
    for (size_t end = line.find_first_of(",\r"); end != std::string::npos; end = line.find_first_of(",\r", end + 1)) {
        const long e = static_cast<long>(end - fieldStart);
        const long width = e + e / 2 + 2;
        ++n;
        schema += "Field" + std::to_string(n) + "=Field" + std::to_string(n) + ",CHAR," + std::to_string(width) +
                  ",0," + std::to_string(offset) + "\r\n";
        offset += width;
        fieldStart = end + 1;
    }
    return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string source = TempPath("items.v2.csv");
    WriteFile(source, bytes);

    Editor& editor = FreshEditor();
    FakePlatform& platform = editor.platform;
    TForm1& form = editor.form;
    FillPriorState(form, 4, 6, 2, 3, 1);
    // As the Open command leaves it: the chosen file is current.
    form.FileName = source;
    form.Caption = OpenCaption(source);
    const FormState before = Snapshot(form, platform);

    form.WriteSchemaFile(source);

    Require(platform.messages.empty(), "a schema for a readable file is written without a message");
    Require(Snapshot(form, platform) == before, "writing a schema changes nothing in the editor");
    RequireExtentInvariants(form);
    Require(ReadFile(source) == bytes, "the CSV file is not changed");
    Require(ListDir(TempFolder()) == std::vector<std::string>{"items.v2.csv", "items.v2.sch"},
            "the schema goes beside the file, named after it, and nothing else is left");
    Require(ReadFile(TempPath("items.v2.sch")) == SchemaFor("items.v2", bytes),
            "the schema names every field of the first line that a comma or CR ends, with its width and offset");
    unlink(TempPath("items.v2.sch").c_str());
    return 0;
}
