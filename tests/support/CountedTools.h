#pragma once
// Stand-ins for atq and atrm first on PATH, which run the real tools and note their runs,
// so a test can count how often the at layer called them.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CountedTools {
public:
    // Every start, or only the runs that answered (a listing that met a job file going
    // away is looked at again, and other tests' jobs may end at any time).
    enum class Count { EveryStart, Answered };

    explicit CountedTools(Count count = Count::EveryStart) : m_path(qgetenv("PATH"))
    {
        for (const char* tool : {"atq", "atrm"}) {
            const QString real = QStandardPaths::findExecutable(tool);
            QFile f(m_bin.path() + '/' + tool);
            if (real.isEmpty() || !f.open(QIODevice::WriteOnly))
                ADD_FAILURE() << "cannot put a stand-in for " << tool;
            const QString script =
                count == Count::EveryStart
                    ? QString("#!/bin/sh\necho \"%1 $*\" >> '%2'\nexec '%3' \"$@\"\n")
                    : QString("#!/bin/sh\n'%3' \"$@\"\nrc=$?\n[ $rc -eq 0 ] && echo \"%1 $*\" >> '%2'\nexit $rc\n");
            f.write(script.arg(tool, log(), real).toLocal8Bit());
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    }
    ~CountedTools() { qputenv("PATH", m_path); }
    CountedTools(const CountedTools&) = delete;
    CountedTools& operator=(const CountedTools&) = delete;

    // Each noted run as "tool args", oldest first.
    QStringList started() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList startsOf(const QString& tool) const { return started().filter(QRegularExpression("^" + tool + "( |$)")); }

private:
    QString log() const { return m_bin.path() + "/started"; }
    QTemporaryDir m_bin;
    QByteArray m_path;
};
