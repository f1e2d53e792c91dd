#ifndef TOLVANE_TESTS_CHILDPROCESS_H
#define TOLVANE_TESTS_CHILDPROCESS_H

#include <QtCore/QByteArray>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A program run to its end, for the suites of the command-line tools.
struct ChildRun
{
    bool finished = false; // false: it could not be started, or it was killed at the deadline
    int exitCode = -1;     // -1 when it did not exit on its own
    QByteArray out;
    QByteArray err;
    QString failure; // why it did not finish, for the test's message
};

enum class ChildStreams {
    Apart,    // stdout to out, stderr to err
    Together, // both into out, in the order written
};

// QProcess starts children in a way that qemu-user does not emulate (they report a crash
// at once), and a cross-built suite runs under it; plain fork and exec work everywhere the
// suites run. Output goes to files, so that neither stream can fill up and block.
// `command` is the program and its arguments (an emulator first, for a cross build). With
// a deadline, this thread's events are served while the child runs (a suite whose child
// talks to a server in the suite needs that) and the child is killed when it is past it.
ChildRun runChild(const QStringList &command, const QProcessEnvironment &env,
                  ChildStreams streams = ChildStreams::Apart, int deadlineMs = -1);

// The words of an emulator setting ("qemu-arm|-L|/usr/arm-linux-gnueabihf"), none for a
// native build.
QStringList emulatorCommand(const char *setting);

#endif
