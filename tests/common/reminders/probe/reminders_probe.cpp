// A small program that runs the real reminder paths in the data folder of $VAZAROZ_HOME,
// for the tests and the kill probe that cut them off: one command a run.
//   setup N          the live database, the backup slot and a diskette folder, N reminders
//                    each (all ahead), the live ones with their jobs
//   save|restore|empty|import   the operation, as the screens run it
//   agree            the start's agreement; prints what it repaired
//   check            whether every row ahead has exactly one job of this folder at its
//                    minute and no other job of this folder exists; exit 1 when not
//   clean            removes every job of this folder
#include "common/app/Planner.h"
#include "common/db/Connection.h"
#include "common/db/DatabaseCopy.h"
#include "common/os/DataFolder.h"
#include "common/reminders/MeetingReminders.h"
#include "common/reminders/WholeDatabase.h"
#include "common/scheduler/AtScheduler.h"
#include "common/scheduler/Moment.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <set>

namespace {

QString diskette() { return os::DataFolder::path() + "/diskette"; }

void fill(const QString& file, const QString& prefix, int count)
{
    db::Connection cn;
    cn.OpenFile(file);
    cn.Execute("BEGIN");
    cn.Execute("DELETE FROM Reminders");
    cn.Execute("DELETE FROM Meetings");
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        const QDate day = QDate(2099, 1, 1).addDays(i % 300);
        const QTime time(8 + i % 12, (i * 7) % 60);
        cn.Execute("INSERT INTO Meetings (\"Name\", \"Type\", \"Date\", \"Hour\", \"Reminder\", \"RemDate\", \"RemHour\") "
                   "VALUES (?, 'צלם', ?, ?, -1, ?, ?)",
                   {name, scheduler::dayText(day), "10:00", scheduler::dayText(day), scheduler::minuteText(time)});
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                   {name, scheduler::dayText(day), scheduler::minuteText(time)});
    }
    cn.Execute("COMMIT");
}

struct Run {
    int code;
    QString out;
};
Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

// The jobs of our queue whose script runs in this folder, by number, with their minute
// (UTC). From atd's spool when it can be read (at -c scans the spool for each job, which
// is slow with many queued), else through atq and at -c.
std::map<int, QDateTime> folderJobs()
{
    std::map<int, QDateTime> jobs;
    const QString home = "VAZAROZ_HOME=" + scheduler::shellQuote(os::DataFolder::path()) + "; export VAZAROZ_HOME";
    // A job whose script never reached at has at's own cd line to this folder only.
    QString cd = "cd ";
    for (const char ch : os::DataFolder::path().toLocal8Bit())
        cd += (ch != '/' && !std::isalnum(static_cast<unsigned char>(ch)) ? "\\" : "") + QString(QChar(ch));
    cd += " || {";
    auto ours = [&](const QString& text) { return text.contains(home) || text.split('\n').contains(cd); };
    QDir spool("/var/spool/cron/atjobs");
    const QStringList files = spool.entryList({"v*"}, QDir::Files);
    if (spool.isReadable() && !spool.entryList(QDir::Files | QDir::Hidden).isEmpty()) {
        // "v" + five hex digits of the number + eight of the minutes since 1970.
        for (const QString& name : files) {
            QFile f(spool.filePath(name));
            if (name.size() != 14 || !f.open(QIODevice::ReadOnly) || !ours(QString::fromLocal8Bit(f.readAll())))
                continue;
            bool ok1 = false, ok2 = false;
            const int job = name.mid(1, 5).toInt(&ok1, 16);
            const qint64 minutes = name.mid(6, 8).toLongLong(&ok2, 16);
            if (ok1 && ok2)
                jobs[job] = QDateTime::fromSecsSinceEpoch(minutes * 60, Qt::UTC);
        }
        return jobs;
    }
    static const QRegularExpression line("^(\\d+)\\s+(.*\\d\\d:\\d\\d:\\d\\d \\d+)\\s+v\\s+\\S+$");
    qputenv("TZ", "UTC0");
    qputenv("LC_ALL", "C");
    for (const QString& l : run("atq", {"-q", "v"}).out.split('\n', Qt::SkipEmptyParts)) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch())
            continue;
        const Run c = run("at", {"-c", m.captured(1)});
        if (c.code == 0 && ours(c.out)) {
            const QDateTime at = QLocale::c().toDateTime(m.captured(2).simplified(), "ddd MMM d HH:mm:ss yyyy");
            jobs[m.captured(1).toInt()] = QDateTime(at.date(), at.time(), Qt::UTC);
        }
    }
    return jobs;
}

int check()
{
    db::Connection cn;
    cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
    std::multimap<QDateTime, QString> wanted;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const db::Row& r : cn.Rows("SELECT \"Name\", \"Date\", \"Hour\" FROM Reminders")) {
        const auto m = scheduler::reminderMoment(r[1], r[2]);
        if (m && *m >= now)
            wanted.insert({m->toUTC(), r[0].toString()});
    }
    std::multimap<QDateTime, int> jobs;
    for (const auto& [job, at] : folderJobs())
        jobs.insert({at, job});
    // Every row's job is its own: its record names that job at that minute.
    int bad = 0;
    for (const auto& [at, name] : wanted) {
        const auto r = scheduler::AtScheduler::record(name);
        if (!r || !r->job || !jobs.count(at) || r->moment != at) {
            std::printf("no job: %s\n", qPrintable(name));
            ++bad;
        }
    }
    std::set<int> owned;
    for (const auto& [at, name] : wanted)
        if (const auto r = scheduler::AtScheduler::record(name); r && r->job)
            owned.insert(*r->job);
    for (const auto& [at, job] : jobs)
        if (!owned.count(job))
            std::printf("a job no row holds: %d at %s\n", job, qPrintable(at.toString(Qt::ISODate)));
    if (jobs.size() != wanted.size()) {
        std::printf("rows ahead %zu, jobs of this folder %zu\n", wanted.size(), jobs.size());
        ++bad;
    }
    const int records = int(QDir(os::DataFolder::path() + "/tasks").entryList({"*.job"}, QDir::Files).size());
    if (records != int(cn.ScalarNumber("SELECT count(DISTINCT \"Name\") FROM Reminders"))) {
        std::printf("records %d\n", records);
        ++bad;
    }
    std::printf(bad ? "disagree\n" : "agree\n");
    return bad ? 1 : 0;
}

reminders::Voice voice()
{
    return {[](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }, {}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    QString error;
    if (!os::DataFolder::prepare(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QString command = args[0];
    scheduler::AtScheduler agent;
    try {
        if (command == "setup") {
            const int n = args.value(1, "10").toInt();
            fill(os::DataFolder::file("Vazaroz.mdb"), "live", n);
            db::copyFile(os::DataFolder::file("Vazaroz.mdb"), os::DataFolder::file("Vazaroz2.mdb"));
            fill(os::DataFolder::file("Vazaroz2.mdb"), "slot", n);
            QDir().mkpath(diskette());
            db::copyFile(os::DataFolder::file("Vazaroz.mdb"), diskette() + "/Vazaroz.mdb");
            fill(diskette() + "/Vazaroz.mdb", "disk", n);
            QFile config(diskette() + "/config.txt");
            config.open(QIODevice::WriteOnly);
            config.write("Dana,Yossi,1/1/2099,,\r\n");
            db::Connection cn;
            cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
            return reminders::agree(cn, agent, true).failures.empty() ? 0 : 1;
        }
        if (command == "save") {
            db::Connection cn;
            cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
            const auto r = reminders::setMeetingReminder(cn, agent, "live0", reminders::Slot{QDate(2099, 12, 1), QTime(9, 0)},
                                                         {}, true);
            return r.failure.isEmpty() ? 0 : 1;
        }
        if (command == "agree" || command == "check" || command == "clean") {
            db::Connection cn;
            cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
            if (command == "check")
                return check();
            if (command == "clean") {
                QStringList jobs;
                for (const auto& [job, at] : folderJobs())
                    jobs << QString::number(job);
                if (!jobs.isEmpty())
                    run("atrm", jobs);
                return 0;
            }
            const auto a = reminders::agree(cn, agent, true);
            std::printf("made %lld removed %d failed %zu\n", static_cast<long long>(a.made.size()), a.removed,
                        a.failures.size());
            return a.failures.empty() ? 0 : 1;
        }
        app::Planner planner;
        planner.open();
        reminders::Outcome outcome = reminders::Outcome::Failed;
        if (command == "restore" || command == "import") {
            reminders::Replacement r;
            const QString source = command == "restore" ? app::Planner::backupPath() : diskette() + "/Vazaroz.mdb";
            r.check = [source] { return reminders::checkSource(source, app::Planner::databasePath()); };
            r.copy = [source, command] {
                QString e = db::copyInChecked(source, app::Planner::databasePath());
                if (e.isEmpty() && command == "import")
                    e = db::copyFile(diskette() + "/config.txt", os::DataFolder::file("config.txt"));
                return e;
            };
            outcome = reminders::replaceDatabase(planner, r, voice());
        } else if (command == "empty") {
            outcome = reminders::emptyDatabase(planner, voice());
        } else {
            return 2;
        }
        return outcome == reminders::Outcome::Done ? 0 : 1;
    } catch (const common::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}
