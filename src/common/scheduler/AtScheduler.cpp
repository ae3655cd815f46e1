#include "common/scheduler/AtScheduler.h"

#include "common/Text.h"
#include "common/os/Clock.h"
#include "common/os/DataFolder.h"
#include "common/os/WholeFile.h"
#include "common/scheduler/Moment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cctype>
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
    if (!input.isEmpty()) {
        p.write(input);
        p.waitForBytesWritten(kProcessTimeoutMs);
    }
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
    // Synced and renamed whole: a full disk leaves the old record, never an empty one.
    QString error;
    if (!os::writeWholeFile(AtScheduler::recordPath(name), QJsonDocument(o).toJson(QJsonDocument::Compact), &error))
        throw Error(QStringLiteral("לא ניתן לכתוב את רשומת המשימה: ") + error);
}

// What a task's Commit checks before anything is submitted; the moment to run at.
QDateTime checkedMoment(const Task& task)
{
    if (task.triggers().size() != 1)
        throw Error(QStringLiteral("למשימת תזכורת צריך להיות מועד הפעלה אחד בדיוק"));
    const Trigger& t = task.triggers().front();
    if (t.triggerType() != kTriggerOnce)
        throw Error(QStringLiteral("משימת תזכורת רצה פעם אחת בלבד"));
    if (task.program().isEmpty())
        throw Error(QStringLiteral("למשימה לא נקבעה תוכנית להפעלה"));
    const QDateTime moment = reminderMoment(t.beginDate(), t.startTime());
    if (!moment.isValid())
        throw Error(QStringLiteral("למועד ההפעלה של המשימה אין תאריך ושעה תקינים"));
    return moment;
}

QString whenText(const QDateTime& moment) { return moment.toUTC().toString("yyyyMMddHHmm"); }

int jobOfAnswer(const Run& r)
{
    static const QRegularExpression answer("(?:^|\\n)job (\\d+) at ");
    const auto m = answer.match(r.err + '\n' + r.out);
    if (r.exitCode != 0 || !m.hasMatch())
        throw Error(QStringLiteral("התזכורת לא נקבעה (at): ") + (r.err + r.out).trimmed());
    return m.captured(1).toInt();
}

QStringList atArguments(const QDateTime& moment)
{
    return {"-M", "-q", QString(QChar(AtScheduler::kQueue)), "-t", whenText(moment)};
}

// The jobs of our queue with the minute each runs at (UTC), from one atq.
std::map<int, QDateTime> queuedMoments();

// The line of a job script that ties it to this data folder.
QString folderLine() { return "cd " + shellQuote(os::DataFolder::path()) + " || exit 0"; }

// The line at itself puts first, from the folder it was started in (ours is the data
// folder): a job whose script never reached at has that line only.
QString atFolderLine()
{
    QByteArray line = "cd ";
    for (const char c : os::DataFolder::path().toLocal8Bit()) {
        if (c != '/' && !std::isalnum(static_cast<unsigned char>(c)))
            line += '\\';
        line += c;
    }
    return QString::fromLocal8Bit(line + " || {");
}

class AtTask : public Task {
public:
    using Task::Task;

    void Commit(qint32) override
    {
        const QDateTime moment = checkedMoment(*this);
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

std::map<int, QDateTime> queuedMoments()
{
    Run r = runTool("atq", {"-q", QString(QChar(AtScheduler::kQueue))});
    for (int again = 0; again < 3 && r.exitCode != 0 && r.err.contains("Cannot stat"); ++again)
        r = runTool("atq", {"-q", QString(QChar(AtScheduler::kQueue))});
    if (r.exitCode != 0)
        throw Error(QStringLiteral("רשימת המשימות (atq) לא התקבלה: ") + r.err.trimmed());
    // "12\tThu Dec 31 03:00:00 2026 v root", in UTC and the C locale.
    static const QRegularExpression line("^(\\d+)\\s+(\\S+\\s+\\S+\\s+\\d+\\s+\\d+:\\d+:\\d+\\s+\\d+)\\s+(\\S)\\s+\\S+$");
    std::map<int, QDateTime> jobs;
    for (const QString& l : r.out.split('\n', Qt::SkipEmptyParts)) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch() || m.captured(3) != QString(QChar(AtScheduler::kQueue)))
            continue;
        const QDateTime at = QLocale::c().toDateTime(m.captured(2).simplified(), "ddd MMM d HH:mm:ss yyyy");
        jobs[m.captured(1).toInt()] = QDateTime(at.date(), at.time(), Qt::UTC);
    }
    return jobs;
}

// Every record file of the folder, read; an unreadable one has an empty name.
struct RecordFile {
    QString path;
    std::optional<AtScheduler::Record> record;
};
std::vector<RecordFile> recordFiles()
{
    std::vector<RecordFile> out;
    QDirIterator it(tasksFolder(), {"*.job"}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        RecordFile f{path, std::nullopt};
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= kRecordLimit) {
            const QJsonObject o = QJsonDocument::fromJson(file.read(kRecordLimit)).object();
            const QString name = o.value("name").toString();
            // A record is its name's only when it lies at that name's path.
            if (o.value("name").isString() && !name.isEmpty() && AtScheduler::recordPath(name) == path) {
                AtScheduler::Record r;
                r.name = name;
                if (o.value("job").isDouble())
                    r.job = o.value("job").toInt();
                r.moment = QDateTime::fromString(o.value("moment").toString(), Qt::ISODate);
                f.record = r;
            }
        }
        out.push_back(f);
    }
    return out;
}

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

std::vector<TaskState> AtScheduler::ListTasks()
{
    const std::map<int, QDateTime> queued = queuedMoments();
    std::vector<TaskState> out;
    for (const RecordFile& f : recordFiles()) {
        if (!f.record)
            continue;
        const Record& r = *f.record;
        const auto job = r.job ? queued.find(*r.job) : queued.end();
        const bool onTime = job != queued.end() && r.moment.isValid() && job->second == r.moment.toUTC();
        out.push_back({r.name, r.moment, onTime});
    }
    return out;
}

int AtScheduler::RemoveStrays()
{
    int removed = 0;
    QSet<int> owned;
    for (const RecordFile& f : recordFiles()) {
        if (f.record) {
            if (f.record->job)
                owned.insert(*f.record->job);
        } else if (QFile::remove(f.path)) {
            ++removed;
        }
    }
    // A job of our queue that no record holds is this folder's when its script says so:
    // jobs of other data folders share the queue.
    const QString mine = folderLine();
    const QString started = atFolderLine();
    QStringList strays;
    for (const auto& [job, moment] : queuedMoments()) {
        if (owned.contains(job))
            continue;
        const Run r = runTool("at", {"-c", QString::number(job)});
        const QStringList lines = r.out.split('\n');
        if (r.exitCode == 0 && (lines.contains(mine) || lines.contains(started)))
            strays << QString::number(job);
    }
    for (qsizetype from = 0; from < strays.size(); from += kJobsPerAtrm)
        runTool("atrm", strays.mid(from, kJobsPerAtrm));
    return removed + int(strays.size());
}

std::vector<MakeFailure> AtScheduler::MakeTasks(const std::vector<TaskSpec>& specs)
{
    std::vector<MakeFailure> failures;
    struct Pending {
        QString name;
        QDateTime moment;
        QString script;
        std::optional<int> old;
        std::optional<int> job;
        QString error;
    };
    std::vector<Pending> pending;
    for (const TaskSpec& spec : specs) {
        try {
            AtTask task(spec.name);
            fillTask(task, spec);
            const QDateTime moment = checkedMoment(task);
            const std::optional<Record> old = record(spec.name);
            pending.push_back({spec.name, moment, jobScript(spec.program), old ? old->job : std::nullopt, {}, {}});
        } catch (const Error& e) {
            failures.push_back({spec.name, e.description()});
        }
    }
    const QDateTime now = os::Clock::now();
    bool daemon = true;
    bool daemonAsked = false;
    // at takes one job a call, and most of its time goes in waiting for atd's lock and
    // its own start: a few at a time.
    constexpr size_t kAtOnce = 8;
    std::vector<size_t> due;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].moment < now)
            continue;
        if (!daemonAsked) {
            daemon = daemonRunning();
            daemonAsked = true;
        }
        if (!daemon)
            pending[i].error = QStringLiteral("שירות התזמון atd אינו פועל, ולכן לא ניתן לקבוע את התזכורת");
        else
            due.push_back(i);
    }
    for (size_t from = 0; from < due.size(); from += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> running;
        const size_t to = std::min(due.size(), from + kAtOnce);
        for (size_t k = from; k < to; ++k) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(atEnvironment());
            p->setWorkingDirectory(os::DataFolder::path());
            p->start("at", atArguments(pending[due[k]].moment));
            running.push_back(std::move(p));
        }
        for (size_t k = from; k < to; ++k) {
            QProcess& p = *running[k - from];
            Pending& t = pending[due[k]];
            if (!p.waitForStarted(kProcessTimeoutMs)) {
                t.error = QStringLiteral("לא ניתן להפעיל את %1: %2").arg("at", p.errorString());
                continue;
            }
            // Into the pipe before anything else happens, so at has it whatever befalls us.
            p.write(t.script.toUtf8());
            p.waitForBytesWritten(kProcessTimeoutMs);
            p.closeWriteChannel();
        }
        for (size_t k = from; k < to; ++k) {
            QProcess& p = *running[k - from];
            Pending& t = pending[due[k]];
            if (!t.error.isEmpty())
                continue;
            if (!p.waitForFinished(kProcessTimeoutMs)) {
                p.kill();
                p.waitForFinished(1000);
                t.error = QStringLiteral("%1 לא ענה בזמן").arg("at");
                continue;
            }
            Run r;
            r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
            r.out = QString::fromLocal8Bit(p.readAllStandardOutput().left(1 << 20));
            r.err = QString::fromLocal8Bit(p.readAllStandardError().left(1 << 20));
            try {
                t.job = jobOfAnswer(r);
            } catch (const Error& e) {
                t.error = e.description();
            }
        }
    }
    QStringList gone;
    for (Pending& t : pending) {
        if (!t.error.isEmpty()) {
            failures.push_back({t.name, t.error});
            continue;
        }
        try {
            writeRecord(t.name, t.job, t.moment);
        } catch (const Error& e) {
            if (t.job)
                gone << QString::number(*t.job);
            failures.push_back({t.name, e.description()});
            continue;
        }
        if (t.old && t.old != t.job)
            gone << QString::number(*t.old);
    }
    if (!gone.isEmpty()) {
        // Only jobs still listed in our queue: a number gone from it may be another program's now.
        const std::map<int, QDateTime> queued = queuedMoments();
        gone.removeIf([&](const QString& job) { return !queued.count(job.toInt()); });
        for (qsizetype from = 0; from < gone.size(); from += kJobsPerAtrm)
            runTool("atrm", gone.mid(from, kJobsPerAtrm));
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
    return jobOfAnswer(runTool("at", atArguments(moment), script.toUtf8()));
}

QString AtScheduler::jobScript(const QString& program)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString s;
    s += folderLine() + '\n';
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
