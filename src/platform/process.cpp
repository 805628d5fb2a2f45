// The process's own set-up, before anything else runs.

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"

// Puts /dev/null on whichever of descriptors 0, 1 and 2 is closed, so that
// nothing opened later (the display connection) takes one of them and gets
// the program's messages written into it. Opened for the other direction,
// so that output sent there still fails, and is reported, as it would on a
// closed descriptor.
void platform_hold_standard_streams() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}
