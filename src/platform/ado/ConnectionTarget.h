// What a connection opens, worked out from its texts: the instance folder,
// login, password and database as the server takes them, or the failure the
// texts alone decide (an unknown provider, no such server). Steps open a
// connection per call with the same texts, so the last answer is kept; it is
// keyed by the connection text, user, password and the instance-folder
// setting, so a change of any of them is worked out afresh.
#pragma once

#include <QString>

#include <string>

namespace ado {

struct ConnectionTarget {
    enum class Failure { None, NoProvider, NoServer };
    Failure failure = Failure::None;
    std::string folder;
    std::string login;
    std::string password;
    std::string database;  // "master" when the text names none
    bool integratedSecurity = false;
};

// `user` and `password` override the text's when not empty.
const ConnectionTarget &connectionTarget(const QString &text, const QString &user, const QString &password);

}  // namespace ado
