// recording.cpp: the file behind --record. Each line goes to the descriptor with one write() as
// it comes (more only if the system takes part of it), so a kill of the program leaves whole lines.
#include "platform/qt/recording.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace qtbackend {

int openRecordingFile(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) reason = std::strerror(errno);
    return fd;
}

core::RecordSink recordingFileSink(int fd, const std::string& path) {
    auto failed = std::make_shared<bool>(false);
    return [fd, path, failed](const std::string& line) {
        if (*failed) return;
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                *failed = true;
                std::cerr << "brenvale: cannot write the recording " << path << ": "
                          << (n < 0 ? std::strerror(errno) : "nothing written") << "; recording stopped\n";
                return;
            }
            done += std::size_t(n);
        }
    };
}

} // namespace qtbackend
