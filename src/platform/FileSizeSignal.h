#pragma once
// Under a file-size limit (RLIMIT_FSIZE: `ulimit -f`, `prlimit --fsize`) a
// write past the limit raises SIGXFSZ, whose default action ends the process
// at once. Ignored, the write fails with EFBIG instead, and the writer reports
// it as it reports a full disk. Sets the process-wide disposition; any
// thread, any number of times.
void IgnoreFileSizeSignal();
