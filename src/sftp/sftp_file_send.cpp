#include "sftp/sftp_file_send.h"

#include "ftp/local_file_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// What may be in flight: libssh2 cuts it into write requests of about 30 kB each, some seventy of them,
// which keeps a fast link busy across the server's round trip.
constexpr qint64 kWindowBytes = 2 * 1024 * 1024;
} // namespace

SftpSendEnd SendFileBytes(SftpChannel::File& remote, LocalFileReader& local, qint64 bytes,
                          const std::function<void(qint64 acknowledged)>& acknowledged)
{
    const std::unique_ptr<char[]> window(new char[kWindowBytes]);
    qint64 start = 0; // the first byte not yet acknowledged
    qint64 end = 0; // one past the last byte read into the window
    qint64 read = 0;
    qint64 done = 0;
    while (done < bytes) {
        // The bytes not yet acknowledged stay at the window's start, as libssh2 wants them handed again.
        if (start >= kWindowBytes / 2) {
            std::memmove(window.get(), window.get() + start, static_cast<size_t>(end - start));
            end -= start;
            start = 0;
        }
        const qint64 more = std::min(kWindowBytes - end, bytes - read);
        if (more > 0) {
            if (!local.ReadExactly(window.get() + end, more))
                return SftpSendEnd::LocalFileFailed;
            end += more;
            read += more;
        }
        const qint64 taken = remote.Write(window.get() + start, end - start);
        if (taken < 0)
            return SftpSendEnd::Refused;
        start += taken;
        done += taken;
        acknowledged(done);
    }
    return SftpSendEnd::Sent;
}
