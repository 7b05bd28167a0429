#pragma once

#include <string>
#include <vector>

class QApplication;

// What every run of the window needs before the first widget is made: the
// font substitutes, Qt's own texts in Japanese and the window font.
void PrepareApplication(QApplication& app);

// Every argument after the program name is the user's, even a file named
// like a Qt option (-reverse): Qt gets the name alone, and its options come
// from its environment variables.
class CommandLine {
public:
    CommandLine(int argc, char** argv);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // For the QApplication, which keeps them: this object must outlive it.
    int& toolkitArgc() { return toolkitArgc_; }
    char** toolkitArgv() { return argv_; }
    // Every argument as given, except that argument 0 becomes the program's
    // full path as the system reports it. Needs the application made.
    std::vector<std::string> formArguments() const;

private:
    char** argv_;
    int toolkitArgc_;
    std::vector<std::string> arguments_;
};
