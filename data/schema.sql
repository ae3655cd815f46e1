-- The database that ships with the program. The program never creates or alters a table.
-- Yes/no columns hold -1 (true) or 0 (false); dates are 'YYYY-MM-DD' text, hours 'HH:MM' text.
PRAGMA journal_mode = DELETE;
PRAGMA encoding = 'UTF-8';
PRAGMA user_version = 301;

CREATE TABLE Guests (
  "Name"       TEXT UNIQUE,
  "First"      TEXT,
  "Second"     TEXT,
  "Index"      REAL,
  "Address"    TEXT,
  "City"       TEXT,
  "Zip"        TEXT,
  "Phone"      TEXT,
  "Cell Phone" TEXT,
  "Sent"       INTEGER NOT NULL DEFAULT 0,
  "Number"     REAL,
  "Estimated"  REAL,
  "Final"      REAL,
  "Notknown"   REAL,
  "Table"      REAL,
  "Table2"     REAL,
  "Arrived"    REAL,
  "Sum"        REAL,
  "Gift"       TEXT,
  "Avrg"       REAL,
  "Place"      REAL,
  "Place2"     REAL,
  "Place3"     REAL
);
CREATE INDEX Guests_by_group ON Guests ("Index", "Name");
CREATE INDEX Guests_by_table ON Guests ("Table");
CREATE INDEX Guests_by_family ON Guests ("First", "Second", "Name");
CREATE INDEX Guests_counts ON Guests ("Index", "Number", "Estimated", "Final", "Notknown", "Arrived", "Sum");
CREATE INDEX Guests_by_final ON Guests ("Index", "Final" DESC, "Name", "Notknown");
CREATE INDEX Guests_unseated ON Guests ("Table", "Index", "Name", "Final", "Notknown") WHERE "Table" = 0;

CREATE TABLE Types (
  "Index"   REAL UNIQUE,
  "first"   TEXT,
  "second"  TEXT,
  "Arrived" REAL,
  "Sum"     REAL,
  "Avrg"    REAL,
  UNIQUE ("first", "second")
);

CREATE TABLE Expenses (
  "Type"    TEXT,
  "Index"   INTEGER,
  "Name"    TEXT UNIQUE,
  "Phone1"  TEXT,
  "Phone2"  TEXT,
  "Details" TEXT,
  "Price"   REAL,
  "Chosen"  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Services (
  "Type"  TEXT UNIQUE,
  "Index" INTEGER
);

CREATE TABLE Meetings (
  "Type"         TEXT,
  "Name"         TEXT UNIQUE,
  "Address"      TEXT,
  "Phone1"       TEXT,
  "Phone2"       TEXT,
  "Details"      TEXT,
  "Date"         TEXT,
  "Hour"         TEXT,
  "Accomplished" INTEGER NOT NULL DEFAULT 0,
  "Reminder"     INTEGER NOT NULL DEFAULT 0,
  "RemDate"      TEXT,
  "RemHour"      TEXT
);

CREATE TABLE Reminders (
  "Name" TEXT UNIQUE,
  "Date" TEXT,
  "Hour" TEXT
);

INSERT INTO Services ("Type", "Index") VALUES
  ('אולם אירועים', 1),
  ('קייטרינג', 2),
  ('צלם', 3),
  ('צלם וידאו', 4),
  ('תקליטן', 5),
  ('להקה', 6),
  ('שמלת כלה', 7),
  ('חליפת חתן', 8),
  ('איפור ושיער', 9),
  ('פרחים ועיצוב', 10),
  ('הזמנות', 11),
  ('רב', 12),
  ('רכב לחתונה', 13),
  ('טבעות', 14);
