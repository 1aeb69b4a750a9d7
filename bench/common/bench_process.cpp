#include "common/bench_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

ChildRun RunChild(const QString& program, const QStringList& arguments)
{
    ChildRun run;
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    run.started = true;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, count);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

QString FieldOf(const QByteArray& output, const QString& prefix, const QString& key)
{
    for (const QByteArray& line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!text.startsWith(prefix))
            continue;
        const QString value = key == QStringLiteral("why") ? QStringLiteral("(.*)$") : QStringLiteral("(\\S*)");
        const QRegularExpression field(QStringLiteral("(?:^|\\s)%1=").arg(QRegularExpression::escape(key)) + value);
        const QRegularExpressionMatch match = field.match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}
