#include "childprocess.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Blocks, or serves this thread's events until the child ends or the deadline passes.
bool waitFor(pid_t pid, int deadlineMs, int *status)
{
    if (deadlineMs < 0)
        return waitpid(pid, status, 0) == pid;
    QElapsedTimer clock;
    clock.start();
    pid_t done = 0;
    while ((done = waitpid(pid, status, WNOHANG)) == 0 && clock.elapsed() < deadlineMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    if (done == pid)
        return true;
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

} // namespace

QStringList emulatorCommand(const char *setting)
{
    return QString::fromLocal8Bit(setting).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

ChildRun runChild(const QStringList &command, const QProcessEnvironment &env, ChildStreams streams, int deadlineMs)
{
    ChildRun run;
    QTemporaryDir dir;
    const QByteArray outPath = QFile::encodeName(dir.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(dir.filePath(QStringLiteral("err")));
    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<QByteArray> storage;
    for (const QString &word : command)
        storage.push_back(QFile::encodeName(word));
    const size_t argumentCount = storage.size();
    for (const QString &entry : env.toStringList())
        storage.push_back(entry.toLocal8Bit());
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (size_t i = 0; i < storage.size(); ++i)
        (i < argumentCount ? argv : envp).push_back(storage[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (argumentCount == 0 || !dir.isValid()) {
        run.failure = QStringLiteral("nothing to run, or no directory for its output");
        return run;
    }

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err
            = streams == ChildStreams::Together ? out : ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0) {
        run.failure = QStringLiteral("could not run ") + command.join(QLatin1Char(' '));
        return run;
    }
    if (!waitFor(pid, deadlineMs, &status)) {
        run.failure = QStringLiteral("did not finish: ") + command.join(QLatin1Char(' '));
        return run;
    }
    run.finished = true;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outPath);
    if (streams == ChildStreams::Apart)
        run.err = readFile(errPath);
    return run;
}
