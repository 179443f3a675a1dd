// Faults injected into the system calls on one file, as a failing or full disk, a
// share that went away or a file the process may not open would give them.
// The test program defines the C library's file functions itself (its own
// definitions come before the library's), so every reader in the process
// meets the fault: the Jet reader and libmdb inside the server, the
// client's own looks at the file, Qt. The file is known by its device and
// inode, however it is named or opened. Unarmed, a call costs one test of a
// flag. Not for several threads arming at once.
#pragma once

#include <string>

namespace syscall_faults {

// From now on, reads of the file at path fail with err once `passing` more
// reads of it have succeeded: `times` of them (-1: until Reset). Descriptors
// opened on it before count too.
void FailReads(const std::string &path, int err, int passing = 0, int times = -1);
// From now on, reads of the file at path come back with nothing read once
// `passing` more reads of it have succeeded: `times` of them (-1: until
// Reset), as a file cut short or replaced under the reader, or a share that
// cut a read short, would give them. The system reports no error.
void ShortReads(const std::string &path, int passing = 0, int times = -1);
// The same for the reads that touch the file's bytes from `from` on,
// `length` of them: one bad place on the disk, which the reads of the rest
// of the file pass by.
void FailReadsAt(const std::string &path, int err, long long from, long long length, int passing = 0);
// From now on, writes of the file at path fail with err once `passing`
// more writes of it have succeeded: `times` of them (-1: until Reset), as
// a disk that filled up, or ran out of room once, would fail them.
void FailWrites(const std::string &path, int err, int passing = 0, int times = -1);
// From now on, syncs of the file at path (fsync, fdatasync) fail with err
// once `passing` more syncs of it have succeeded: `times` of them (-1:
// until Reset), as a disk that can no longer write back its cache fails them.
void FailSyncs(const std::string &path, int err, int passing = 0, int times = -1);
// From now on, opening the file at path fails with err once `passing` more
// opens of it have succeeded: `times` opens (-1: until Reset).
void FailOpens(const std::string &path, int err, int times = -1, int passing = 0);
// Disarms; the calls failed since arming.
int Reset();
// The calls failed since arming.
int Failed();
// The reads (writes, syncs, opens) of the file since arming, failed or not.
int Calls();

}  // namespace syscall_faults
