#pragma once

// What an ending signal (a log-out, a closed terminal, Ctrl+C) does to the
// program depends on whether a save is under way. Without one, the program
// ends at once, as it always has. During one, the save is let end first,
// whole or refused, and the program ends then; further signals change
// nothing.
class EndRequest {
public:
    enum class Answer {
        EndNow,        // no save runs: end with the signal now
        AfterTheSave,  // a save runs: a box that waits on the user is to be closed
    };

    Answer Arrived(int signal);
    void SaveBegins() { ++saves_; }
    // The signal to end with now that the save is over; 0 when there is none
    // or another save still runs.
    int SaveEnds();
    // A save that has not yet touched the file refuses to go on.
    bool Asked() const { return signal_ != 0; }

private:
    int saves_ = 0;
    int signal_ = 0;
};
