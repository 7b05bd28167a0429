#include "csv/FileContent.h"

#include <cerrno>
#include <chrono>
#include <future>
#include <vector>

#include "base/Platform.h"
#include "csv/WriterCalls.h"

bool WriteAllAt(WriterCalls& calls, int fd, const char* data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = calls.PWrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CopyContent(WriterCalls& calls, int from, int to, SaveStep& step,
                 const std::function<bool(off_t copied)>& copied) {
    std::vector<char> buffer(StepBytes);
    off_t at = 0;
    for (;;) {
        const ssize_t n = calls.PRead(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            step = SaveStep::Read;
            return false;
        }
        if (n == 0) break;
        if (!WriteAllAt(calls, to, buffer.data(), static_cast<size_t>(n), at)) {
            step = SaveStep::WriteInPlace;
            return false;
        }
        at += n;
        if (copied && !copied(at)) {
            step = SaveStep::Stopped;
            return false;
        }
    }
    if (calls.Truncate(to, at) != 0) {
        step = SaveStep::Truncate;
        return false;
    }
    return true;
}

int FlushWaiting(WriterCalls& calls, int fd, bool dataOnly, const std::function<void()>& waiting) {
    std::future<int> flushed = std::async(std::launch::async, [fd, dataOnly, &calls] {
        const int result = dataOnly ? calls.FlushData(fd) : calls.Flush(fd);
        return result == 0 || errno == EINVAL ? 0 : errno;
    });
    while (flushed.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
        if (waiting) waiting();
    // A failed flush may leave the system's error cleared, and a second
    // flush then succeeds over bytes that never reached the disk: this
    // one's answer counts.
    return flushed.get();
}
