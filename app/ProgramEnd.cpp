#include "app/ProgramEnd.h"

#include "csv/SaveSignals.h"

int ListenForProgramEnd() { return ListenForEndingSignals(); }
bool TakeProgramEndRequests() { return TakeEndingSignals(); }
