// A folder that is a disk of its own, too small for what is written to it,
// so that a write fails as on a full disk. Mounting needs a private mount
// namespace: the test runs itself once more inside one (unshare -rm), and
// only that second run mounts. Tests skip where no namespace can be made.
#pragma once

#include <QString>

class SmallDisk {
public:
    // Mounts a disk of `bytes` at the existing folder; only inside the
    // private namespace (InPrivateMountNamespace()).
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

    // Whether this run is the one inside the private namespace.
    static bool InPrivateMountNamespace();
    // Runs the current test again inside a private mount namespace. Empty
    // when it passed there; "skip: why" when it could not run or skipped;
    // otherwise its output.
    static QString RunCurrentTestInPrivateMountNamespace();

private:
    QString m_folder;
    bool m_mounted = false;
};
