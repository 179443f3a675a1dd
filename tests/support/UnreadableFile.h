// Makes a file refuse reads for as long as the object lives: its
// permissions taken away, and where that does not stop the caller (root,
// whose capabilities pass over permissions), those capabilities dropped
// from the calling thread, so that the file is truly unreadable to it.
// Tests skip when neither works here.
#pragma once

#include <QString>

class UnreadableFile {
public:
    explicit UnreadableFile(const QString &file);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;

    // Whether opening the file for reading is now refused (EACCES).
    bool refusesReads() const { return m_refuses; }

private:
    QString m_file;
    bool m_capabilitiesDropped = false;
    bool m_refuses = false;
};
