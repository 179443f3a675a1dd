// A lookup whose query fails raises: a failed read is never taken as "no
// row", 0 or "". The error names what was looked up and carries the
// server's cause, for the phase's failure entry.
#pragma once

#include <exception>

#include <QString>

// Raises PnwError (the failure's number) from source: "<what>时发生错误，原因：<cause>".
[[noreturn]] void RaiseLookupFailure(const QString &source, const QString &what, const std::exception &e);
