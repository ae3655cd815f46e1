#pragma once
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/db/Registry.h"
#include "common/os/Clock.h"
#include "common/os/Desktop.h"
#include "common/ui/Fonts.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/scheduler/Moment.h"
#include "reminder/frmMeeting.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimeEdit>

#include <cstdlib>
#include <ctime>

// A data folder with the shipped database behind the data source, the recording
// scheduler, the clock, and Israel's daylight-saving rules for local time.
class ReminderTest : public AppTest {
protected:
    ReminderTest()
    {
        m_oldTz = qgetenv("TZ");
        // qgetenv gives an empty value both for an unset and for an empty variable, so whether TZ
        // was there is kept apart.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Asia/Jerusalem");
        // The C library takes up a changed TZ only here; the destructor calls it again after
        // restoring the variable.
        tzset();
        frmMeeting::setEndHandler([this] { ++programEnds; });
    }
    ~ReminderTest() override
    {
        // The handler captured this fixture, so it is taken out before the object goes.
        frmMeeting::setEndHandler({});
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    void SetUp() override
    {
        direct(); // puts the shipped database in place
        writeDataSource(dataFile("Vazaroz.mdb"));
    }

    static void writeDataSource(const QString& path)
    {
        auto& reg = db::RegistryStore::instance();
        const auto key = reg.CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\ODBC\\ODBC.INI\\Vazaroz");
        ASSERT_NE(key, 0);
        reg.SetValue(key, "DBQ", db::RegistryStore::Type::String, path);
        reg.CloseKey(key);
    }

    void addMeeting(const QString& name, const QVariant& date = "2025-03-07", const QVariant& hour = "18:30",
                    bool reminder = true, const QVariant& accomplished = 0)
    {
        // The values are bound in column order, accomplished before reminder, the reverse of the
        // parameters.
        direct().Execute("INSERT INTO Meetings (\"Type\", \"Name\", \"Address\", \"Phone1\", \"Phone2\", \"Details\", "
                         "\"Date\", \"Hour\", \"Accomplished\", \"Reminder\") VALUES "
                         "('צלם', ?, 'הרצל 1', '03-1234567', '050-1234567', 'להביא אלבום', ?, ?, ?, ?)",
                         {name, date, hour, accomplished, reminder});
    }
    // A reminder row of that day and minute, with its task unless told otherwise.
    void addReminder(const QString& name, const QVariant& date, const QVariant& hour, bool task = true)
    {
        direct().Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)", {name, date, hour});
        if (task)
            fake.addTask(name);
    }
    void addReminder(const QString& name, const QDateTime& local, bool task = true)
    {
        addReminder(name, scheduler::dayText(local.date()), scheduler::minuteText(local.time()), task);
    }

    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const db::Row& r : direct().Rows(sql))
            out << r[0].toString();
        out.sort();
        return out;
    }
    QStringList reminderNames() { return column("SELECT \"Name\" FROM Reminders"); }
    // Any nonzero flag counts, 1 as well as -1; a NULL one does not.
    QStringList flagged() { return column("SELECT \"Name\" FROM Meetings WHERE \"Reminder\" <> 0"); }
    QStringList taskNames()
    {
        QStringList out;
        for (const auto& [name, record] : fake.tasks())
            out << name;
        out.sort();
        return out;
    }
    QStringList deleteCalls()
    {
        QStringList out;
        // Keeps what stands between the brackets: "DeleteTask(Avi)" has 15 characters, so 3 are
        // taken from position 11.
        for (const QString& c : fake.calls())
            if (c.startsWith("DeleteTask("))
                out << c.mid(11, c.size() - 12);
        out.sort();
        return out;
    }

    // The reminder window loaded at `now` and shown when it has a reminder.
    std::unique_ptr<frmMeeting> load(const QDateTime& now, frmMeeting::Start expect = frmMeeting::Start::Show)
    {
        // Fixed before the window is built, so that its constructor and Form_Load see the same
        // moment; the clock stays there after the return.
        os::Clock::setFixed(now);
        auto w = std::make_unique<frmMeeting>();
        // An ASSERT cannot be used in a function that returns a value, so a wrong start is
        // recorded and the window still handed back.
        EXPECT_EQ(int(w->Form_Load()), int(expect));
        if (expect == frmMeeting::Start::Show)
            w->show();
        return w;
    }

    scheduler::FakeScheduler fake;

private:
    QByteArray m_oldTz;
    bool m_hadTz = false;
};

// What the user reads when the database refuses a write by a rule (a trigger that raises
// 'disk says no' in English): the engine's English gives way to Hebrew.
inline const QString kRefusedByRule = QStringLiteral("בסיס הנתונים סירב לפעולה: הנתונים אינם עומדים בכללי הטבלה");

inline QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }
