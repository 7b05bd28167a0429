#include "csv/EndRequest.h"

EndRequest::Answer EndRequest::Arrived(int signal) {
    if (saves_ == 0) return Answer::EndNow;
    // The first signal is the one the program ends with.
    if (signal_ == 0) signal_ = signal;
    return Answer::AfterTheSave;
}

int EndRequest::SaveEnds() {
    if (saves_ > 0) --saves_;
    return saves_ == 0 ? signal_ : 0;
}
