/*
 * Opens a Jet database file as a DAO Database, first checking the workgroup logon when a system
 * database is set. Jet errors are turned into DAO error numbers with Simplified Chinese
 * descriptions, and the system error code is carried along where there is one.
 */
#include "platform/dao/DBEngine.h"

#include <QFileInfo>

#include "jet/JetError.h"
#include "jet/JetReader.h"
#include "jet/Workgroup.h"
#include "platform/dao/DaoError.h"
#include "server/DataSourceText.h"

namespace dao {

namespace {

QString localPath(const QString &name) { return QString::fromStdString(server::LocalPath(name.toStdString())); }

}  // namespace

std::unique_ptr<Database> DBEngine::OpenDatabase(const QString &name) const {
    // With no system database set, no logon is checked and any user is accepted.
    if (!SystemDB.isEmpty()) {
        const QString workgroup = localPath(SystemDB);
        bool accepted = false;
        try {
            // A missing workgroup file is raised as a JetError so it joins the catch below and
            // reports 3028, like an unreadable one.
            if (!QFileInfo(workgroup).isFile()) throw jet::JetError(jet::kErrOpen, "missing");
            accepted = jet::Workgroup::checkLogon(workgroup.toStdString(), DefaultUser.toStdString(),
                                                  DefaultPassword.toStdString());
        } catch (const jet::JetError &) {
            throw DaoError(kDaoNoWorkgroup, QStringLiteral("不能启动应用程序。工作组信息文件丢失，或是已被其他"
                                                           "用户以独占方式打开。"));
        }
        if (!accepted) throw DaoError(kDaoBadLogon, QStringLiteral("不是有效的帐户名称或密码。"));
    }
    const QString path = localPath(name);
    // The existence check uses the resolved path, but the message shows the name as the caller
    // gave it.
    if (!QFileInfo(path).isFile()) throw DaoError(kDaoFileNotFound, QStringLiteral("找不到文件 '%1'。").arg(name));
    try {
        return std::make_unique<Database>(std::make_unique<jet::JetReader>(path.toStdString()));
    } catch (const jet::JetError &e) {
        // What the system refused is no fault of the file's.
        if (e.number() == jet::kErrRead) throw DaoError(kDaoDiskError, QStringLiteral("磁盘或网络错误。"), e.osError());
        // The order of checks matters: read failures are tested first, then refused opens, which
        // keep the system error. Only after these does a plain open error count as a missing file,
        // and anything else means an unrecognized format.
        if (e.openRefused())
            throw DaoError(
                kDaoCannotOpen,
                QStringLiteral("数据库引擎打不开文件 '%1'。它已经被别的用户以独占方式打开，或没有查看数据的权限。")
                    .arg(name),
                e.osError());
        if (e.number() == jet::kErrOpen)
            throw DaoError(kDaoFileNotFound, QStringLiteral("找不到文件 '%1'。").arg(name));
        throw DaoError(kDaoUnrecognizedFormat, QStringLiteral("不可识别的数据库格式 '%1'。").arg(name));
    }
}

}  // namespace dao
