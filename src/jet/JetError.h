// The one exception type of the Jet layer: a number and a text. Every
// failure to read, write or check a Jet file (damaged input included)
// reaches callers as a JetError. A failure the operating system reported
// carries its errno, so that a disk or permission fault is never taken for
// damage in the file.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace jet {

enum JetErrorCode {
    kErrOpen = 1,      // the file cannot be opened (osError says why)
    kErrFormat = 2,    // not a Jet file, or a damaged one
    kErrNoTable = 3,   // no table of that name
    kErrValue = 4,     // a value does not fit its column
    kErrWrite = 5,     // the file cannot be written
    kErrLogon = 6,     // workgroup logon refused
    kErrTooLarge = 7,  // a row or file beyond the format's limits
    kErrRead = 8,      // the system failed a read of a file it opened (osError says why)
};

// The osError of a read that came back with fewer bytes than the file holds
// there (a file cut short or replaced under the reader, a share that cut the
// read short): the system reported nothing, yet the page was not read.
constexpr int kShortRead = ENODATA;

class JetError : public std::runtime_error {
public:
    JetError(int number, const std::string &text, int osError = 0)
        : std::runtime_error(text), number_(number), osError_(osError) {}
    int number() const { return number_; }
    // The errno of the failed system call; 0 when the system reported none.
    int osError() const { return osError_; }
    // The system refused to open a file that is there (a permission, too
    // many open files): no fault of the file's, and no missing file either.
    bool openRefused() const { return number_ == kErrOpen && osError_ != 0 && osError_ != ENOENT; }

private:
    int number_;
    int osError_;
};

}  // namespace jet
