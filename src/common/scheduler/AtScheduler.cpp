#include "common/scheduler/AtScheduler.h"
#include "common/Seams.h"

#include "common/Text.h"
#include "common/os/Clock.h"
#include "common/os/DataFolder.h"
#include "common/scheduler/Moment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <map>
#include <sys/types.h>

namespace scheduler {
namespace {

constexpr int kProcessTimeoutMs = 15000;
constexpr qint64 kRecordLimit = 64 * 1024;
// Jobs per atrm, so that no command line grows without bound.
constexpr int kJobsPerAtrm = 1000;

std::function<bool()>& daemonCheck()
{
    static std::function<bool()> check;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { check = nullptr; });
    return check;
}

QString tasksFolder() { return os::DataFolder::path() + "/tasks"; }

// The environment at and its tools run in: nothing of the program's own, C messages, UTC.
QProcessEnvironment atEnvironment()
{
    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const char* name : {"PATH", "HOME", "USER", "LOGNAME"}) {
        if (mine.contains(name))
            env.insert(name, mine.value(name));
    }
    if (!env.contains("PATH"))
        env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("SHELL", "/bin/sh");
    env.insert("TZ", "UTC0");
    env.insert("LC_ALL", "C");
    return env;
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessEnvironment(atEnvironment());
    QDir().mkpath(tasksFolder());
    p.setWorkingDirectory(os::DataFolder::path());
    p.start(program, args);
    if (!p.waitForStarted(kProcessTimeoutMs))
        throw Error(QStringLiteral("לא ניתן להפעיל את %1: %2").arg(program, p.errorString()));
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(kProcessTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        throw Error(QStringLiteral("%1 לא ענה בזמן").arg(program));
    }
    Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput().left(1 << 20));
    r.err = QString::fromLocal8Bit(p.readAllStandardError().left(1 << 20));
    return r;
}

bool realDaemonCheck()
{
    QFile pidFile("/run/atd.pid");
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = QString::fromLatin1(pidFile.read(32)).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true; // no /proc to ask: the live pid has to do
    return QString::fromLatin1(comm.read(64)).trimmed() == "atd";
}

void writeRecord(const QString& name, std::optional<int> job, const QDateTime& moment)
{
    if (!QDir().mkpath(tasksFolder()))
        throw Error(QStringLiteral("לא ניתן ליצור את התיקייה %1").arg(common::ltrRun(tasksFolder())));
    QJsonObject o;
    o["name"] = name;
    o["job"] = job ? QJsonValue(*job) : QJsonValue();
    o["moment"] = moment.toUTC().toString(Qt::ISODate);
    QSaveFile f(AtScheduler::recordPath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0
        || !f.commit())
        throw Error(QStringLiteral("לא ניתן לכתוב את רשומת המשימה: ") + f.errorString());
}

class AtTask : public Task {
public:
    using Task::Task;

    void Commit(qint32) override
    {
        if (triggers().size() != 1)
            throw Error(QStringLiteral("למשימת תזכורת צריך להיות מועד הפעלה אחד בדיוק"));
        const Trigger& t = triggers().front();
        if (t.triggerType() != kTriggerOnce)
            throw Error(QStringLiteral("משימת תזכורת רצה פעם אחת בלבד"));
        if (program().isEmpty())
            throw Error(QStringLiteral("למשימה לא נקבעה תוכנית להפעלה"));
        const QDateTime moment = reminderMoment(t.beginDate(), t.startTime());
        if (!moment.isValid())
            throw Error(QStringLiteral("למועד ההפעלה של המשימה אין תאריך ושעה תקינים"));

        const std::optional<AtScheduler::Record> old = AtScheduler::record(name());
        std::optional<int> job;
        if (moment >= os::Clock::now())
            job = AtScheduler::submit(AtScheduler::jobScript(program()), moment);
        try {
            writeRecord(name(), job, moment);
        } catch (...) {
            if (job)
                AtScheduler::remove(*job);
            throw;
        }
        if (old && old->job && old->job != job)
            AtScheduler::remove(*old->job);
    }
};

} // namespace

QString shellQuote(const QString& value)
{
    QString v = value;
    v.replace('\'', "'\\''");
    return '\'' + v + '\'';
}

QString AtScheduler::recordPath(const QString& name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return tasksFolder() + '/' + QString::fromLatin1(hash) + ".job";
}

std::optional<AtScheduler::Record> AtScheduler::record(const QString& name)
{
    QFile f(recordPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (f.size() > kRecordLimit)
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.read(kRecordLimit)).object();
    if (!o.value("name").isString() || o.value("name").toString() != name)
        return std::nullopt;
    Record r;
    r.name = name;
    if (o.value("job").isDouble())
        r.job = o.value("job").toInt();
    r.moment = QDateTime::fromString(o.value("moment").toString(), Qt::ISODate);
    return r;
}

std::unique_ptr<Task> AtScheduler::CreateTask(const QString& name)
{
    if (name.isEmpty())
        throw Error(QStringLiteral("למשימה צריך להיות שם"));
    return std::make_unique<AtTask>(name);
}

void AtScheduler::DeleteTask(const QString& name)
{
    const QString path = recordPath(name);
    const std::optional<Record> r = record(name);
    if (!r)
        throw NoSuchTask(QStringLiteral("המשימה %1 אינה קיימת").arg(name));
    if (r->job)
        remove(*r->job);
    if (!QFile::remove(path) && QFileInfo::exists(path))
        throw Error(QStringLiteral("לא ניתן למחוק את רשומת המשימה %1").arg(common::ltrRun(path)));
}

std::vector<DeleteFailure> AtScheduler::DeleteTasks(const QStringList& names)
{
    std::vector<DeleteFailure> failures;
    struct Found {
        QString name;
        std::optional<int> job;
    };
    std::vector<Found> found;
    QSet<QString> seen;
    for (const QString& name : names) {
        // A name given twice has no task left the second time, as with DeleteTask.
        const std::optional<Record> r = seen.contains(name) ? std::nullopt : record(name);
        seen.insert(name);
        if (!r) {
            failures.push_back({name, QStringLiteral("המשימה %1 אינה קיימת").arg(name), true});
            continue;
        }
        found.push_back({name, r->job});
    }

    // A job's removal that failed, by job: its record stays, as with DeleteTask.
    std::map<int, QString> jobFailures;
    QList<int> ours;
    QSet<int> oursSeen;
    for (const Found& f : found) {
        if (f.job && !oursSeen.contains(*f.job)) {
            oursSeen.insert(*f.job);
            ours << *f.job;
        }
    }
    if (!ours.isEmpty()) {
        QSet<int> listed;
        try {
            const QList<int> jobs = queuedJobs();
            listed = QSet<int>(jobs.begin(), jobs.end());
        } catch (const Error& e) {
            for (int job : ours)
                jobFailures[job] = e.description();
            ours.clear();
        }
        // Only jobs listed in our queue: the rest have run or were removed by hand, and a
        // number outside it may be another program's job now.
        ours.removeIf([&](int job) { return !listed.contains(job); });
        for (qsizetype from = 0; from < ours.size(); from += kJobsPerAtrm) {
            const QList<int> chunk = ours.mid(from, kJobsPerAtrm);
            QStringList args;
            for (int job : chunk)
                args << QString::number(job);
            try {
                const Run r = runTool("atrm", args);
                if (r.exitCode != 0) {
                    // atrm goes on past a job that ran meanwhile; the listing tells which stayed.
                    const QList<int> jobs = queuedJobs();
                    const QSet<int> still(jobs.begin(), jobs.end());
                    for (int job : chunk) {
                        if (still.contains(job))
                            jobFailures[job] = QStringLiteral("מחיקת המשימה (atrm) נכשלה: ") + r.err.trimmed();
                    }
                }
            } catch (const Error& e) {
                for (int job : chunk)
                    jobFailures[job] = e.description();
            }
        }
    }

    for (const Found& f : found) {
        if (f.job && jobFailures.count(*f.job)) {
            failures.push_back({f.name, jobFailures[*f.job], false});
            continue;
        }
        const QString path = recordPath(f.name);
        if (!QFile::remove(path) && QFileInfo::exists(path))
            failures.push_back({f.name, QStringLiteral("לא ניתן למחוק את רשומת המשימה %1").arg(common::ltrRun(path)), false});
    }
    return failures;
}

QList<int> AtScheduler::queuedJobs()
{
    // atq fails when a job file goes (a job that ends, another program's atrm) between its
    // reading the spool folder and looking at the file; a second look then succeeds.
    Run r = runTool("atq", {"-q", QString(QChar(kQueue))});
    for (int again = 0; again < 3 && r.exitCode != 0 && r.err.contains("Cannot stat"); ++again)
        r = runTool("atq", {"-q", QString(QChar(kQueue))});
    if (r.exitCode != 0)
        throw Error(QStringLiteral("רשימת המשימות (atq) לא התקבלה: ") + r.err.trimmed());
    QList<int> jobs;
    static const QRegularExpression line("^(\\d+)\\s.*\\s(\\S)\\s+\\S+$");
    for (const QString& l : r.out.split('\n', Qt::SkipEmptyParts)) {
        const auto m = line.match(l.trimmed());
        if (m.hasMatch() && m.captured(2) == QString(QChar(kQueue)))
            jobs << m.captured(1).toInt();
    }
    return jobs;
}

void AtScheduler::remove(int job)
{
    // A job that has run or was removed by hand is not listed and needs nothing; a number
    // outside our queue may be another program's job now.
    if (!queuedJobs().contains(job))
        return;
    const Run r = runTool("atrm", {QString::number(job)});
    if (r.exitCode != 0 && queuedJobs().contains(job))
        throw Error(QStringLiteral("מחיקת המשימה (atrm) נכשלה: ") + r.err.trimmed());
}

bool AtScheduler::daemonRunning() { return daemonCheck() ? daemonCheck()() : realDaemonCheck(); }
void AtScheduler::setDaemonCheck(std::function<bool()> check) { daemonCheck() = std::move(check); }

int AtScheduler::submit(const QString& script, const QDateTime& moment)
{
    if (!daemonRunning())
        throw Error(QStringLiteral("שירות התזמון atd אינו פועל, ולכן לא ניתן לקבוע את התזכורת"));
    const QString when = moment.toUTC().toString("yyyyMMddHHmm");
    const Run r = runTool("at", {"-M", "-q", QString(QChar(kQueue)), "-t", when}, script.toUtf8());
    static const QRegularExpression answer("(?:^|\\n)job (\\d+) at ");
    const auto m = answer.match(r.err + '\n' + r.out);
    if (r.exitCode != 0 || !m.hasMatch())
        throw Error(QStringLiteral("התזכורת לא נקבעה (at): ") + (r.err + r.out).trimmed());
    return m.captured(1).toInt();
}

QString AtScheduler::jobScript(const QString& program)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString s;
    s += "cd " + shellQuote(os::DataFolder::path()) + " || exit 0\n";
    auto restore = [&](const QString& name) {
        if (env.contains(name))
            s += name + '=' + shellQuote(env.value(name)) + "; export " + name + '\n';
        else
            s += "unset " + name + '\n';
    };
    for (const char* name : {"TZ", "LANG", "LC_ALL", "XDG_CONFIG_HOME", "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
                             "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
        restore(name);
    s += "VAZAROZ_HOME=" + shellQuote(os::DataFolder::path()) + "; export VAZAROZ_HOME\n";
    s += "unset QT_QPA_PLATFORM\n";
    s += "exec " + shellQuote(program) + " </dev/null >/dev/null 2>&1\n";
    return s;
}

} // namespace scheduler
