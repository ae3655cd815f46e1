#include "common/scheduler/AtScheduler.h"
#include "common/Seams.h"

#include "common/Text.h"
#include "common/os/Clock.h"
#include "common/os/DataFolder.h"
#include "common/os/WholeFile.h"
#include "common/scheduler/JobMinute.h"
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
#include <unistd.h>

namespace scheduler {
namespace {

constexpr int kProcessTimeoutMs = 15000;
constexpr qint64 kRecordLimit = 64 * 1024;
// Jobs per atrm: its time grows with the jobs given times the jobs queued.
constexpr int kJobsPerAtrm = 100;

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
    // submit writes its time in UTC, and at reads it in the zone of its own environment, so the
    // two have to agree. LC_ALL=C below keeps the messages in the wording that queuedJobs and
    // submit search for.
    env.insert("TZ", "UTC0");
    env.insert("LC_ALL", "C");
    return env;
}

// An exit code of -1 stands for a tool that did not end normally, so a test for non-zero covers
// crashes too.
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
        throw Error(QStringLiteral("לא ניתן להפעיל את %1: %2").arg(program, common::ltrRun(p.errorString())));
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

// Tools run at once, a few at a time: at and atrm spend their time waiting for the spool
// and scanning it (atrm scans the whole spool for each job it is given), not on our side.
constexpr size_t kAtOnce = 8;

struct Call {
    QStringList args;
    QByteArray input;
};
// The runs in the order of the calls; one that could not start or did not end in time has
// exit code -1 and the reason in err.
std::vector<Run> runMany(const QString& program, const std::vector<Call>& calls)
{
    std::vector<Run> runs(calls.size());
    QDir().mkpath(tasksFolder());
    for (size_t from = 0; from < calls.size(); from += kAtOnce) {
        const size_t to = std::min(calls.size(), from + kAtOnce);
        std::vector<std::unique_ptr<QProcess>> running;
        std::vector<bool> started;
        for (size_t k = from; k < to; ++k) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(atEnvironment());
            p->setWorkingDirectory(os::DataFolder::path());
            p->start(program, calls[k].args);
            running.push_back(std::move(p));
        }
        for (size_t k = from; k < to; ++k) {
            QProcess& p = *running[k - from];
            started.push_back(p.waitForStarted(kProcessTimeoutMs));
            if (!started.back()) {
                runs[k].err = QStringLiteral("לא ניתן להפעיל את %1: %2").arg(program, p.errorString());
                continue;
            }
            // Into the pipe before anything else happens, so the tool has it whatever befalls us.
            if (!calls[k].input.isEmpty()) {
                p.write(calls[k].input);
                p.waitForBytesWritten(kProcessTimeoutMs);
            }
            p.closeWriteChannel();
        }
        for (size_t k = from; k < to; ++k) {
            QProcess& p = *running[k - from];
            if (!started[k - from])
                continue;
            if (!p.waitForFinished(kProcessTimeoutMs)) {
                p.kill();
                p.waitForFinished(1000);
                runs[k].err = QStringLiteral("%1 לא ענה בזמן").arg(program);
                continue;
            }
            runs[k].exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
            runs[k].out = QString::fromLocal8Bit(p.readAllStandardOutput().left(1 << 20));
            runs[k].err = QString::fromLocal8Bit(p.readAllStandardError().left(1 << 20));
        }
    }
    return runs;
}

// The jobs among several atrm, one after the other: atrm scans the whole spool for each
// job it is given, so one call with a thousand jobs outlasts any sound time limit, and two
// atrm at once fail each other ("Cannot stat") as they remove files the other is scanning.
struct AtrmChunk {
    QStringList jobs;
    Run run;
};
std::vector<AtrmChunk> removeJobs(const QStringList& jobs)
{
    std::vector<AtrmChunk> chunks;
    for (qsizetype from = 0; from < jobs.size(); from += kJobsPerAtrm) {
        chunks.push_back({jobs.mid(from, kJobsPerAtrm), {}});
        chunks.back().run = runMany("atrm", {{chunks.back().jobs, {}}}).front();
    }
    return chunks;
}

bool realDaemonCheck()
{
    QFile pidFile("/run/atd.pid");
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = QString::fromLatin1(pidFile.read(32)).trimmed().toLongLong(&ok);
    // For kill, zero and negative numbers address process groups rather than one process, so they
    // are refused here.
    if (!ok || pid <= 0)
        return false;
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
    // exists but belongs to another user, which is usual for a system daemon.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true; // no /proc to ask: the live pid has to do
    // A pid file can outlive its daemon and the number can pass to another program, so the process
    // name is compared as well.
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

// What a making is about to do, written before it submits anything: the minutes of the
// jobs it submits and the jobs it replaces. A kill before the records are written leaves
// the note, and the next agreement looks for those jobs alone instead of reading every job
// of the shared queue. Named by the process, so a making still running is left alone.
class Intent {
public:
    Intent(const QList<QDateTime>& moments, const QList<int>& replaced)
    {
        static int counter = 0;
        m_path = tasksFolder() + QStringLiteral("/intent-%1-%2").arg(::getpid()).arg(++counter);
        QByteArray text;
        for (const QDateTime& m : moments)
            text += "m " + whenText(m).toLatin1() + '\n';
        for (int job : replaced)
            text += "j " + QByteArray::number(job) + '\n';
        QString error;
        if (!QDir().mkpath(tasksFolder()) || !os::writeWholeFile(m_path, text, &error))
            throw Error(QStringLiteral("לא ניתן לכתוב את רשומת המשימה: ") + error);
    }
    ~Intent() { QFile::remove(m_path); }
    Intent(const Intent&) = delete;
    Intent& operator=(const Intent&) = delete;

private:
    QString m_path;
};

class AtTask : public Task {
public:
    using Task::Task;

    void Commit(qint32) override
    {
        const QDateTime moment = checkedMoment(*this);
        const std::optional<AtScheduler::Record> old = AtScheduler::record(name());
        std::optional<int> job;
        const bool due = moment >= os::Clock::now();
        const Intent intent(due ? QList<QDateTime>{moment} : QList<QDateTime>{},
                            old && old->job ? QList<int>{*old->job} : QList<int>{});
        if (due) {
            const Trigger& t = triggers().front();
            job = AtScheduler::submit(
                AtScheduler::jobScript(program(), jobMinuteText(t.beginDate(), t.startTime())), moment);
        }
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

// Inside single quotes sh treats nothing as special, so only the quote itself needs care: it
// closes the string, adds an escaped quote and opens it again. The value it's becomes 'it'\''s',
// and an empty value becomes '', still one word.
QString shellQuote(const QString& value)
{
    QString v = value;
    v.replace('\'', "'\\''");
    return '\'' + v + '\'';
}

QString AtScheduler::recordPath(const QString& name)
{
    // Gives 64 hex digits, so with the ending the file name is 68 characters, however long the
    // task name is and whatever characters it holds.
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
    // Broken JSON parses to an empty object, which fails this test too, so a damaged record counts
    // as no record.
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
    // If this throws, the record stays and keeps the job number for another try.
    if (r->job)
        remove(*r->job);
    // A removal that fails because the file is already gone counts as done.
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
        QStringList numbers;
        for (int job : ours)
            numbers << QString::number(job);
        std::optional<QSet<int>> still;
        for (const AtrmChunk& chunk : removeJobs(numbers)) {
            if (chunk.run.exitCode == 0)
                continue;
            // atrm goes on past a job that ran meanwhile; the listing tells which stayed.
            try {
                if (!still) {
                    const QList<int> jobs = queuedJobs();
                    still = QSet<int>(jobs.begin(), jobs.end());
                }
                for (const QString& job : chunk.jobs) {
                    if (still->contains(job.toInt()))
                        jobFailures[job.toInt()] = QStringLiteral("מחיקת המשימה (atrm) נכשלה: ") + chunk.run.err.trimmed();
                }
            } catch (const Error& e) {
                for (const QString& job : chunk.jobs)
                    jobFailures[job.toInt()] = e.description();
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
    // The notes a making left when it was cut off: the jobs it replaced, and at its minutes
    // the jobs of our queue that no record holds and whose script is this folder's (jobs
    // of other data folders share the queue).
    QSet<int> replaced;
    QSet<QString> minutes;
    QStringList notes;
    QDirIterator it(tasksFolder(), {"intent-*"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const qint64 pid = QFileInfo(path).fileName().section('-', 1, 1).toLongLong();
        if (pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) == 0)
            continue; // still making
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.size() <= kRecordLimit * 64) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("m "))
                    minutes.insert(QString::fromLatin1(line.mid(2)));
                else if (line.startsWith("j "))
                    replaced.insert(line.mid(2).toInt());
            }
        }
        notes << path;
    }
    if (notes.isEmpty())
        return removed;
    const QString mine = folderLine();
    const QString started = atFolderLine();
    QStringList strays;
    for (const auto& [job, moment] : queuedMoments()) {
        if (owned.contains(job))
            continue;
        if (replaced.contains(job)) {
            strays << QString::number(job);
            continue;
        }
        if (!minutes.contains(whenText(moment)))
            continue;
        const Run r = runTool("at", {"-c", QString::number(job)});
        const QStringList lines = r.out.split('\n');
        if (r.exitCode == 0 && (lines.contains(mine) || lines.contains(started)))
            strays << QString::number(job);
    }
    removeJobs(strays);
    for (const QString& note : notes)
        QFile::remove(note);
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
            pending.push_back({spec.name, moment, jobScript(spec.program, jobMinuteText(spec.day, spec.time)),
                               old ? old->job : std::nullopt, {}, {}});
        } catch (const Error& e) {
            failures.push_back({spec.name, e.description()});
        }
    }
    const QDateTime now = os::Clock::now();
    bool daemon = true;
    bool daemonAsked = false;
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
    QList<QDateTime> moments;
    QList<int> replaced;
    for (size_t i : due)
        moments << pending[i].moment;
    for (const Pending& t : pending)
        if (t.old)
            replaced << *t.old;
    std::optional<Intent> intent;
    try {
        intent.emplace(moments, replaced);
    } catch (const Error& e) {
        for (const Pending& t : pending)
            failures.push_back({t.name, e.description()});
        return failures;
    }
    std::vector<Call> calls;
    for (size_t i : due)
        calls.push_back({atArguments(pending[i].moment), pending[i].script.toUtf8()});
    const std::vector<Run> runs = runMany("at", calls);
    for (size_t k = 0; k < due.size(); ++k) {
        Pending& t = pending[due[k]];
        try {
            t.job = jobOfAnswer(runs[k]);
        } catch (const Error& e) {
            t.error = e.description();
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
        removeJobs(gone);
    }
    return failures;
}

QList<int> AtScheduler::queuedJobs()
{
    // atq fails when a job file goes (a job that ends, another program's atrm) between its
    // reading the spool folder and looking at the file; a second look then succeeds.
    Run r = runTool("atq", {"-q", QString(QChar(kQueue))});
    // Up to three more tries, four runs in all, and only for this message; another failure is
    // reported at once.
    for (int again = 0; again < 3 && r.exitCode != 0 && r.err.contains("Cannot stat"); ++again)
        r = runTool("atq", {"-q", QString(QChar(kQueue))});
    if (r.exitCode != 0)
        throw Error(QStringLiteral("רשימת המשימות (atq) לא התקבלה: ") + r.err.trimmed());
    QList<int> jobs;
    // Takes the job number at the start of the line and the one-character queue before the user
    // name at its end. The date between them is skipped, so its layout does not matter.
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
    // The job may have run between the first listing and atrm, so a non-zero exit is an error only
    // if the job is still listed.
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

QString AtScheduler::jobScript(const QString& program, const QString& minute)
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
    // The program tells its own reminder by this minute, whatever the time zone is then.
    const QString var = QString::fromLatin1(kJobMinuteVariable);
    if (minute.isEmpty())
        s += "unset " + var + '\n';
    else
        s += var + '=' + shellQuote(minute) + "; export " + var + '\n';
    s += "unset QT_QPA_PLATFORM\n";
    s += "exec " + shellQuote(program) + " </dev/null >/dev/null 2>&1\n";
    return s;
}

} // namespace scheduler
