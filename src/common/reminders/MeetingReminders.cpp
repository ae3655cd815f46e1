/*
 * Keeps the Reminders rows, the meetings' reminder flags and the scheduler's tasks in step. Inside
 * the caller's transaction writeRows and dropRows change rows and note in m_removed and m_made
 * what the scheduler still has to do; after the commit follow carries it out, and after a rollback
 * forget discards it. setMeetingReminder runs that sequence for one meeting. agree instead
 * compares the whole table with the listed tasks and repairs the difference, which agreementNote
 * puts into words for agreeAtStart.
 */
#include "common/reminders/MeetingReminders.h"

#include "common/db/Transaction.h"
#include "common/os/Clock.h"
#include "common/scheduler/Moment.h"

#include <map>
#include <set>

namespace reminders {

using scheduler::dayText;
using scheduler::minuteText;

namespace {


// A long list is cut, so the box stays on the screen.
QString shortList(const QStringList& names)
{
    // With 23 names the result is the first 20 and a last entry carrying the number 3.
    constexpr int kShown = 20;
    QStringList shown = names.mid(0, kShown);
    if (names.size() > kShown)
        shown << QStringLiteral("ועוד %1").arg(names.size() - kShown);
    return shown.join(", ");
}

} // namespace

MeetingReminders::MeetingReminders(db::Connection& cn, scheduler::ReminderScheduler& agent, bool setAccount)
    : m_cn(cn), m_agent(agent), m_setAccount(setAccount)
{
}

std::optional<Slot> MeetingReminders::writeRows(const QString& name, const QString& previous,
                                                const std::optional<Slot>& wish, const Announce& announce)
{
    // The old row goes even without a wish, which is how a reminder is cleared: the name is noted
    // for deletion and no new task is noted.
    dropRows(name);
    if (!previous.isEmpty() && previous != name)
        dropRows(previous);
    if (!wish)
        return std::nullopt;
    // After the removal, so the meeting's own old reminder never postpones it.
    const Slot slot = Postpone(m_cn, wish->day, wish->time, announce);
    m_cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                 {name, dayText(slot.day), minuteText(slot.time)});
    // This is the slot after postponement, so the task made by follow gets the same moment as the
    // row.
    m_made = std::make_pair(name, slot);
    return slot;
}

void MeetingReminders::dropRows(const QString& name)
{
    // Only a name that really had a row is noted, and only once, so follow asks for no needless
    // deletion.
    if (m_cn.Execute("DELETE FROM Reminders WHERE \"Name\" = ?", {name}) > 0 && !m_removed.contains(name))
        m_removed << name;
}

QString MeetingReminders::follow()
{
    // Both notes are emptied before any work, so a second call finds nothing to do, even after an
    // exception.
    const QStringList removed = std::exchange(m_removed, {});
    const auto made = std::exchange(m_made, std::nullopt);
    // Deletions come first: a reminder that is moved has its name in both notes, and the other
    // order would delete the task just made.
    for (const QString& name : removed)
        deleteTaskPassingOver(m_agent, name);
    if (!made)
        return QString();
    try {
        CreateReminderTask(m_agent, made->first, made->second.day, made->second.time, m_setAccount);
        return QString();
    } catch (const scheduler::Error& e) {
        // Row and flag change in one transaction, so the flag is not left set without its row.
        // RemDate and RemHour keep their values.
        db::Transaction tx(m_cn);
        m_cn.Execute("DELETE FROM Reminders WHERE \"Name\" = ?", {made->first});
        m_cn.Execute("UPDATE Meetings SET \"Reminder\" = 0 WHERE \"Name\" = ?", {made->first});
        tx.commit();
        return e.description();
    }
}

void MeetingReminders::forget()
{
    m_removed.clear();
    m_made.reset();
}

void deleteTaskPassingOver(scheduler::ReminderScheduler& agent, const QString& name)
{
    try {
        agent.Refresh();
        agent.DeleteTask(name);
        agent.Refresh();
    } catch (const scheduler::Error&) {
        // Gone already, removed by hand or its job has run; the next start's agreement
        // takes what is left: the row is what counts.
    }
}

ReminderSet setMeetingReminder(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                               const std::optional<Slot>& wish, const Announce& announce, bool setAccount)
{
    ReminderSet result;
    MeetingReminders change(cn, agent, setAccount);
    {
        // The enclosing braces end this transaction before follow runs, since follow may open one
        // itself.
        db::Transaction tx(cn);
        if (cn.Rows("SELECT 1 FROM Meetings WHERE \"Name\" = ?", {name}).empty())
            return result; // rolled back: nothing written
        result.found = true;
        result.slot = change.writeRows(name, QString(), wish, announce);
        if (result.slot)
            cn.Execute("UPDATE Meetings SET \"Reminder\" = -1, \"RemDate\" = ?, \"RemHour\" = ? WHERE \"Name\" = ?",
                       {dayText(result.slot->day), minuteText(result.slot->time), name});
        else
            cn.Execute("UPDATE Meetings SET \"Reminder\" = 0 WHERE \"Name\" = ?", {name});
        tx.commit();
    }
    result.failure = change.follow();
    // The row and flag have been taken back by now, so the slot must not be reported as made;
    // found stays true.
    if (!result.failure.isEmpty())
        result.slot.reset();
    return result;
}

Agreement agree(db::Connection& cn, scheduler::ReminderScheduler& agent, bool setAccount)
{
    Agreement a;
    struct Wanted {
        QDate day;
        QTime time;
        QDateTime moment;
    };
    std::map<QString, Wanted> wanted;
    QStringList order;
    for (const db::Row& row : cn.Rows("SELECT \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY \"Date\", \"Hour\"")) {
        const QString name = row[0].toString();
        const auto day = scheduler::parseDay(row[1]);
        const auto time = scheduler::parseMinute(row[2]);
        // An unreadable row gets no entry in wanted, so a task of that name is deleted as stale
        // unless another row of the name can be read.
        if (!day || !time) {
            a.failures.push_back({name, QStringLiteral("לא ניתן לקרוא את התאריך או השעה של התזכורת")});
            continue;
        }
        // When a name has several readable rows the earliest decides, because they arrive in Date,
        // Hour order.
        if (wanted.count(name))
            continue;
        wanted[name] = {*day, *time, scheduler::reminderMoment(*day, *time)};
        order << name;
    }

    std::vector<scheduler::TaskState> tasks;
    try {
        tasks = agent.ListTasks();
    } catch (const scheduler::Error& e) {
        a.failures.push_back({QString(), e.description()});
        return a;
    }
    const QDateTime now = os::Clock::now();
    QStringList stale;
    std::set<QString> agreeing;
    for (const scheduler::TaskState& t : tasks) {
        // A past moment needs no queued job: at 10:00 an unqueued task for 09:00 agrees with its
        // 09:00 row, while an unqueued one for 11:00 is made again. A task whose moment differs
        // from its row is not stale; it is left out of agreeing and goes to MakeTasks under the
        // same name.
        const auto w = wanted.find(t.name);
        if (w == wanted.end())
            stale << t.name;
        else if (t.moment.isValid() && t.moment == w->second.moment && (t.queued || w->second.moment < now))
            agreeing.insert(t.name);
    }

    if (!stale.isEmpty()) {
        int failed = 0;
        // A task already gone counts as removed: with 5 stale tasks, one unknown to the scheduler
        // and one failing otherwise, removed grows by 4.
        for (const scheduler::DeleteFailure& f : agent.DeleteTasks(stale))
            failed += f.noSuchTask ? 0 : 1;
        a.removed += int(stale.size()) - failed;
    }

    std::vector<scheduler::TaskSpec> specs;
    // Walking order instead of the map keeps the tasks in Date, Hour order rather than sorted by
    // name.
    for (const QString& name : order) {
        if (agreeing.count(name))
            continue;
        const Wanted& w = wanted[name];
        specs.push_back(reminderTask(name, w.day, w.time, setAccount));
    }
    std::set<QString> failed;
    for (const scheduler::MakeFailure& f : agent.MakeTasks(specs)) {
        failed.insert(f.name);
        a.failures.push_back({f.name, f.description});
    }
    for (const scheduler::TaskSpec& s : specs)
        if (!failed.count(s.name))
            a.made << s.name;

    try {
        a.removed += agent.RemoveStrays();
    } catch (const scheduler::Error& e) {
        a.failures.push_back({QString(), e.description()});
    }
    return a;
}

AgreementNote agreementNote(const Agreement& agreement)
{
    QStringList lines;
    if (!agreement.made.isEmpty())
        lines << QStringLiteral("התזכורות של הפגישות האלה נקבעו מחדש: ") + shortList(agreement.made);
    if (agreement.removed > 0)
        lines << QStringLiteral("נמחקו משימות תזכורת שלא הייתה להן תזכורת: %1").arg(agreement.removed);
    QStringList names;
    for (const TaskFailure& f : agreement.failures) {
        if (f.name.isEmpty())
            lines << f.description;
        else
            names << f.name;
    }
    if (!names.isEmpty())
        lines << QStringLiteral("לתזכורות של הפגישות האלה לא ניתן לקבוע משימה: ") + shortList(names);
    // If the first failure has no name, its description is in lines already; removeDuplicates then
    // leaves it once.
    if (!agreement.failures.empty())
        lines << agreement.failures.front().description;
    lines.removeDuplicates();
    return {lines.join('\n'), !agreement.failures.empty()};
}

AgreementNote agreeAtStart(db::Connection& cn, bool setAccount)
{
    try {
        // Created inside the try, so a common::Error raised here also ends up as the note's text.
        const std::unique_ptr<scheduler::ReminderScheduler> agent = scheduler::CreateReminderScheduler();
        return agreementNote(agree(cn, *agent, setAccount));
    } catch (const common::Error& e) {
        return {e.description(), true};
    }
}

} // namespace reminders
