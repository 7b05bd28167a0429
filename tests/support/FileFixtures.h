#pragma once

#include <dirent.h>
#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormState.h"
#include "app/Form1.h"
#include "base/FileIdentity.h"

// The unprivileged user the permission tests save as, since root may
// write and open anything.
inline constexpr uid_t NobodyId = 65534;

// In a forked child, before it saves: gives up root for nobody, with
// `groups` as its only groups. False when that cannot be done.
inline bool BecomeNobody(const std::vector<gid_t>& groups = {}) {
    return setgroups(groups.size(), groups.data()) == 0 && setresgid(NobodyId, NobodyId, NobodyId) == 0 &&
           setresuid(NobodyId, NobodyId, NobodyId) == 0;
}

// Waits for a forked child; one that has not ended within `seconds` (a save
// that hangs) is killed, so that its test fails instead of hanging. The
// child's pid once it has ended, -1 when it had to be killed.
inline pid_t WaitForChild(pid_t child, int& status, int seconds = 60) {
    for (int waited = 0; waited < seconds * 100; ++waited) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended != 0) return ended;
        usleep(10'000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvoran-files-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        nftw(
            path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Puts the test process's current directory back as it was.
class CurrentDirGuard {
public:
    CurrentDirGuard() {
        char buffer[4096];
        if (!getcwd(buffer, sizeof buffer)) throw std::runtime_error("getcwd failed");
        saved_ = buffer;
    }
    ~CurrentDirGuard() { (void)!chdir(saved_.c_str()); }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    std::string saved_;
};

// Makes `path` the current file as loading it would: its name, and the file
// as it is on disk now, so that a save does not take it for changed.
inline void MakeCurrentFile(TForm1& f, const std::string& path) {
    f.FileName = path;
    f.FileOnDisk = IdentityAt(path);
}

// A grid whose used extent is the one line "new,bytes", for the tests of
// what a save does to a file rather than of what it writes.
inline void PutNewBytesLine(TForm1& f) {
    f.StringGrid1.SetCell(0, 0, "new");
    f.StringGrid1.SetCell(1, 0, "bytes");
    f.DataCols = 2;
    f.DataRows = 1;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef KELVORAN_FIXTURES
inline std::string FixturePath(const std::string& name) { return std::string(KELVORAN_FIXTURES) + "/" + name; }
#endif

// Bytes as hex pairs, so a failed comparison shows where the files differ.
inline std::string Hex(const std::string& bytes) {
    std::ostringstream out;
    for (unsigned char b : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        out << digits[b >> 4] << digits[b & 15] << ' ';
    }
    return out.str();
}

// A created form that already shows something: cells, widths, an extent, a
// moved current cell and full clipboards, so that any change shows.
inline void FillWithEarlierWork(TForm1& f) {
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) f.StringGrid1.SetCell(c, r, "old" + std::to_string(c) + std::to_string(r));
    f.StringGrid1.SetColWidth(2, 150);
    f.DataCols = 5;
    f.DataRows = 4;
    f.StringGrid1.SetCol(3);
    f.StringGrid1.SetRow(2);
    f.CurCol = 3;
    f.CurRow = 2;
    f.BomFlag = 1;
    f.ColClip[0] = "colclip";
    f.RowClip[0] = "rowclip";
    f.ColClipValid = 1;
    f.RowClipValid = 1;
    f.Memo2.Lines = {"memo"};
}
