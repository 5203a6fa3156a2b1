#include "platform/processes.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace qm::platform {

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, QString *error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    qint64 pid = 0;
    if (process.startDetached(&pid)) return true;
    if (error)
        *error = QFileInfo::exists(program) || !program.contains(QLatin1Char('/'))
                     ? QStringLiteral("%1 could not be started").arg(program)
                     : QStringLiteral("%1 does not exist").arg(program);
    return false;
}

void OpenWithLauncher(const QString &target, QObject *receiver, std::function<void(bool opened)> done) {
    // Nobody's child: closing the window must not end the launcher, nor the program it waits for.
    auto *launcher = new QProcess;
    const auto report = [launcher, receiver = QPointer<QObject>(receiver), done = std::move(done)](bool opened) {
        launcher->deleteLater();
        if (receiver) done(opened);
    };
    QObject::connect(launcher, &QProcess::finished, launcher, [report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(launcher, &QProcess::errorOccurred, launcher, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) report(false);
    });
    // A browser started by the launcher may write for as long as it runs: nobody reads it.
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    launcher->start(QStringLiteral("xdg-open"), {target});
}

}  // namespace qm::platform
