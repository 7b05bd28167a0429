#pragma once

class WriterCalls;

// Gives the file `to` exactly the extended attributes of the file `from`
// (its access lists among them): each one copied, and any other that `to`
// got on its own (an access list inherited from the folder) removed. False,
// with errno set, when one cannot be read, set or removed.
bool CopyAttributes(WriterCalls& calls, int from, int to);
