// Writing bytes to a file so that a failure always keeps the system's cause.
// A disk that fills part way takes only some of the bytes of a write and
// refuses the next; Qt reports such a short write with no cause ("Unknown
// error"), so the rest is written again until the system says why not.
#pragma once

#include <QByteArray>
#include <QFile>

// Writes all of bytes to file, which is open with QIODevice::Unbuffered so
// that each write reaches the system. False when the system refused some;
// file.errorString() then holds its words.
bool WriteWhole(QFile &file, const QByteArray &bytes);
