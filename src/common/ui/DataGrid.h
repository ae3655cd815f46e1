#pragma once
#include "common/db/Connection.h"

#include <QAbstractTableModel>
#include <QTableView>

class QLabel;

#include <functional>
#include <vector>

namespace ui {

// The data control behind a grid: a record source read through a connection of its own
// ("DSN=Vazaroz"), opened for each refresh and closed after reading, so it never holds a
// file across a restore. Every refresh reads the rows again and drops sort and filter.
class DataControl : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);

    void setRecordSource(const QString& sql, const QVariantList& params = {});
    QString recordSource() const { return m_source; }
    void setConnectionString(const QString& cs) { m_connectionString = cs; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    // Reads the rows again. Throws db::Error.
    void Refresh();
    // When on, a refresh of the same source over a database file that has not changed
    // since the last read keeps the rows read; everything else a refresh does stays.
    void setReuseUnchanged(bool on) { m_reuseUnchanged = on; }

    // Columns shown: by default every column of the source, captioned by its name.
    struct Column {
        QString field;
        QString caption;
        std::function<QString(const QVariant&)> format; // null: the value's plain text
    };
    void setColumns(const std::vector<Column>& columns);
    const std::vector<Column>& columns() const { return m_columns; }
    int columnOfCaption(const QString& caption) const;
    QStringList fields() const { return m_fields; }

    // The value of a field in a row (0-based), as read.
    QVariant value(int row, const QString& field) const;
    QString text(int row, int column) const;
    // The 1-based row, as shown, of the first row whose field holds this value (numbers
    // compared by value, else texts); 0 when none does.
    int rowOf(const QString& field, const QVariant& value) const;

    // Sort and filter work on the rows already read.
    using Keep = std::function<bool(const db::Row&, const QStringList& fields)>;
    void sortBy(const QString& field, bool ascending = true);
    // Narrows the rows shown by one more condition.
    void filter(const Keep& keep);
    // Replaces every condition in force by this one (null: none); the sort stays.
    void setFilter(const Keep& keep);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void refreshed();

private:
    int fieldIndex(const QString& field) const;

    QString m_connectionString = "DSN=Vazaroz";
    QString m_source;
    QVariantList m_params;
    QString m_caption;
    QStringList m_fields;
    std::vector<db::Row> m_allRows;
    std::vector<int> m_order; // every row read, in sort order (indexes into m_allRows)
    std::vector<int> m_view;  // the rows of m_order that pass m_keep
    Keep m_keep;
    std::vector<Column> m_columns;
    bool m_autoColumns = true;
    bool m_reuseUnchanged = false;
    QByteArray m_readStamp; // what the file and the source were at the last read
};

// A read-only grid over a data control. Row() is the 1-based current row (0: none); after
// a refresh it is 1 when there are rows.
// picked() is emitted only when the user clicks a row or moves the current row; a refresh,
// a new record source or a row set by the program never emits it.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataControl(DataControl* control);
    DataControl* dataControl() const { return m_control; }
    QString caption() const { return m_caption; }
    // The caption shows in a bar across the top of the grid, above the column headers;
    // an empty caption has no bar.
    void setCaption(const QString& caption);
    QLabel* captionBar() const { return m_captionBar; }

    long Row() const;
    void setRow(long row);
    // The text of the current row's cell under the column of this caption ("" when none).
    QString Text(const QString& columnCaption) const;

signals:
    void picked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;

private:
    void fitHeaders();

    DataControl* m_control = nullptr;
    QString m_caption;
    QLabel* m_captionBar;
    int m_programmatic = 0;
    bool m_pickedThisPress = false;
    bool m_inPress = false;
};

} // namespace ui
