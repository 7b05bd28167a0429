#pragma once

// A write past the file size limit fails with EFBIG instead of ending the
// program with SIGXFSZ, so that a save or a print can say it failed.
void IgnoreFileSizeLimitSignal();
