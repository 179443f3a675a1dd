// Makes a folder refuse new files for as long as the object lives: its
// write permission taken away, and where that does not stop the caller
// (root), the folder marked immutable. Tests skip when neither works here.
#pragma once

#include <QString>

class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // Whether a new file in the folder is now refused.
    bool refusesWrites() const { return m_refuses; }

private:
    QString m_folder;
    bool m_immutable = false;
    bool m_refuses = false;
};
