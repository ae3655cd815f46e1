/*
 * Reads a query into a table model and shows it in a read-only, right-to-left grid with a caption
 * strip on top. DataControl leaves the fetched rows where they are and works on two lists of
 * indices into them: m_order, the sorted order of all rows, and m_view, the part of it that the
 * filter lets through. Sorting, filtering and reading again each reset the model, and the grid
 * then returns to its first row. The grid counts such changes as programmatic and emits picked
 * only outside them.
 */
#include "common/ui/DataGrid.h"
#include "common/db/ChangeStamp.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace ui {

DataControl::DataControl(QObject* parent) : QAbstractTableModel(parent) {}

void DataControl::setRecordSource(const QString& sql, const QVariantList& params)
{
    m_source = sql;
    m_params = params;
}

// The database work comes before beginResetModel, so a read that throws leaves the shown rows as
// they were and no reset half done. A successful pass drops any sorting and filter.
void DataControl::Refresh()
{
    db::Connection cn;
    cn.Open(m_connectionString);
    QStringList fields;
    std::vector<db::Row> rows;
    bool reused = false;
    if (m_reuseUnchanged) {
        // The stamp and the rows are read in one transaction so that they belong together; a write
        // between the two reads could otherwise pair the stamp with rows it does not describe.
        cn.Execute("BEGIN");
        QByteArray stamp = db::changeStamp(cn);
        if (!stamp.isEmpty()) {
            // The connection, the query and its parameters join the stamp, so a changed source is
            // read anew even when the data has not changed. The type id keeps the number 5 apart
            // from the text "5".
            stamp += m_connectionString.toUtf8() + '\n' + m_source.toUtf8();
            for (const QVariant& p : m_params)
                stamp += '\n' + QByteArray::number(p.typeId()) + ':' + p.toString().toUtf8();
        }
        reused = !stamp.isEmpty() && stamp == m_readStamp;
        if (!reused) {
            // Cleared before the read, so that after a failure no stamp vouches for the old rows
            // and the next Refresh reads again.
            m_readStamp.clear();
            rows = cn.Rows(m_source, m_params, &fields);
            m_readStamp = stamp;
        }
        cn.Execute("COMMIT");
    } else {
        rows = cn.Rows(m_source, m_params, &fields);
    }
    cn.Close();
    beginResetModel();
    if (!reused) {
        m_fields = fields;
        m_allRows = std::move(rows);
    }
    // Done for reused rows too, so a Refresh that skipped the read still ends in the query's own
    // order, unfiltered.
    m_order.resize(m_allRows.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    m_view = m_order;
    m_keep = nullptr;
    // Until setColumns is called, the columns follow the query's fields, with the field names as
    // captions.
    if (m_autoColumns) {
        m_columns.clear();
        for (const QString& f : m_fields)
            m_columns.push_back({f, f, {}});
    }
    endResetModel();
    emit refreshed();
}

void DataControl::setColumns(const std::vector<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    m_autoColumns = false;
    endResetModel();
}

int DataControl::columnOfCaption(const QString& caption) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].caption == caption)
            return int(i);
    }
    // text() answers an out-of-range column with an empty string, so callers may pass this on
    // unchecked.
    return -1;
}

int DataControl::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The row is a position in the view, not in the fetched rows: with m_view = {4, 0}, row 0 reads
// m_allRows[4]. A bad row or an unknown field gives an invalid value.
QVariant DataControl::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= int(m_view.size()) || f < 0)
        return {};
    return m_allRows[size_t(m_view[size_t(row)])].value(f);
}

// Gives the first match counted from 1, the form DataGrid::setRow takes, and 0 when nothing
// matches or the field is unknown.
int DataControl::rowOf(const QString& field, const QVariant& value) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        return 0;
    auto isNumber = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
    };
    for (size_t r = 0; r < m_view.size(); ++r) {
        const QVariant& v = m_allRows[size_t(m_view[r])].at(f);
        // Two numbers are compared as doubles whatever their types, so an integer 5 finds 5.0.
        // Otherwise the texts are compared, and a null cell is not taken for an empty string.
        const bool same = isNumber(v) && isNumber(value) ? v.toDouble() == value.toDouble()
                                                          : !v.isNull() && v.toString() == value.toString();
        if (same)
            return int(r) + 1;
    }
    return 0;
}

QString DataControl::text(int row, int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& c = m_columns[size_t(column)];
    const QVariant v = value(row, c.field);
    // A column's own format is called for null values too and decides what they show.
    if (c.format)
        return c.format(v);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Whole numbers lose the decimal point and others keep up to 15 significant digits: 1200.0
        // shows as "1200", 2.5 as "2.5".
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    return v.toString();
}

void DataControl::sortBy(const QString& field, bool ascending)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return;
    beginResetModel();
    // Sorts all rows, not just the visible ones, so that rows a later setFilter brings back are in
    // order too. The sort is stable in both directions: rows with equal values keep their earlier
    // order, so sorting by name and then by city gives names in order within each city.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const QVariant& x = m_allRows[size_t(a)].at(f);
        const QVariant& y = m_allRows[size_t(b)].at(f);
        const auto cmp = QVariant::compare(x, y);
        // Nulls come before every value when ascending and after them when descending; two nulls
        // are equal.
        const bool less = x.isNull() ? !y.isNull() : (!y.isNull() && cmp == QPartialOrdering::Less);
        const bool greater = y.isNull() ? !x.isNull() : (!x.isNull() && cmp == QPartialOrdering::Greater);
        return ascending ? less : greater;
    });
    if (m_keep) {
        m_view.clear();
        for (int i : m_order) {
            if (m_keep(m_allRows[size_t(i)], m_fields))
                m_view.push_back(i);
        }
    } else {
        m_view = m_order;
    }
    endResetModel();
}

// Narrows what is shown now, in its present order. The test must not be empty here, whereas
// setFilter takes an empty one as "show all".
void DataControl::filter(const Keep& keep)
{
    beginResetModel();
    std::vector<int> view;
    for (int i : m_view) {
        if (keep(m_allRows[size_t(i)], m_fields))
            view.push_back(i);
    }
    m_view = std::move(view);
    if (m_keep) {
        // Joins the old and the new test so that sortBy, which rebuilds the view from all rows,
        // applies both. The old one is captured by value because m_keep is being replaced.
        m_keep = [a = m_keep, b = keep](const db::Row& r, const QStringList& f) { return a(r, f) && b(r, f); };
    } else {
        m_keep = keep;
    }
    endResetModel();
}

void DataControl::setFilter(const Keep& keep)
{
    beginResetModel();
    m_keep = keep;
    // Starts from all rows, so this replaces every earlier filter and can bring hidden rows back.
    m_view.clear();
    for (int i : m_order) {
        if (!m_keep || m_keep(m_allRows[size_t(i)], m_fields))
            m_view.push_back(i);
    }
    endResetModel();
}

// A flat table: a valid parent is a cell, and cells have no children.
int DataControl::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_view.size()); }

int DataControl::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DataControl::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); // at the right edge, also right to left
    return {};
}

QVariant DataControl::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < int(m_columns.size()) ? m_columns[size_t(section)].caption : QString();
    // Rows are numbered from 1 by their place in the view, as DataGrid::Row counts them.
    return section + 1;
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_captionBar(new QLabel(this))
{
    m_captionBar->setObjectName("captionBar");
    m_captionBar->setAlignment(Qt::AlignCenter);
    m_captionBar->setAutoFillBackground(true);
    m_captionBar->setBackgroundRole(QPalette::Button);
    m_captionBar->setForegroundRole(QPalette::ButtonText);
    m_captionBar->setFrameShape(QFrame::Panel);
    m_captionBar->setFrameShadow(QFrame::Raised);
    m_captionBar->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setLayoutDirection(Qt::RightToLeft);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(20);
}

void DataGrid::setDataControl(DataControl* control)
{
    ++m_programmatic;
    m_control = control;
    // Comes before the connections below, because slots run in the order they were connected: the
    // view's own reset handling clears the current index first, and only then does the slot below
    // choose the first row.
    setModel(control);
    if (control) {
        // A counter and not a flag, since a reset can begin while another programmatic change is
        // under way. Each increment must meet its decrement, or picked would stay silent for good.
        connect(control, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++m_programmatic; });
        connect(control, &QAbstractItemModel::modelReset, this, [this] {
            // Fresh rows put the grid on its first row, as a new record set stands on its first record.
            if (m_control->rowCount() > 0)
                setCurrentIndex(m_control->index(0, 0));
            fitHeaders();
            --m_programmatic;
        });
    }
    fitHeaders();
    --m_programmatic;
}

void DataGrid::fitHeaders()
{
    // A column is never narrower than its caption, so no caption is cut.
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        const int needed = h->sectionSizeHint(c);
        if (h->sectionSize(c) < needed)
            h->resizeSection(c, needed);
    }
}

void DataGrid::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    setToolTip(Qt::convertFromPlainText(caption)); // a stored name, never markup
    m_captionBar->setText(caption);
    m_captionBar->setVisible(!caption.isEmpty());
    // Showing or hiding the bar changes the space above the headers, so the layout is worked out
    // again at once.
    updateGeometries();
}

void DataGrid::updateGeometries()
{
    // The base class lays out the headers without knowing of the bar, so this must run first and
    // its result be corrected on each pass.
    QTableView::updateGeometries();
    // The caption bar takes a strip above the column headers; the headers, the corner
    // button and the rows move down by its height.
    const int bar = m_captionBar->isVisibleTo(this) ? m_captionBar->sizeHint().height() : 0;
    QHeaderView* top = horizontalHeader();
    const int headerHeight = top->isHidden() ? 0 : top->height();
    const QMargins m = viewportMargins();
    // Set only when it differs, since new margins resize the viewport and can lead back into this
    // method. With a header of 24 and a bar of 20 the top margin is 44, and the header starts 24
    // above the viewport.
    if (m.top() != headerHeight + bar)
        setViewportMargins(m.left(), headerHeight + bar, m.right(), m.bottom());
    const QRect vg = viewport()->geometry();
    if (!top->isHidden())
        top->setGeometry(vg.left(), vg.top() - headerHeight, vg.width(), headerHeight);
    QHeaderView* side = verticalHeader();
    if (!side->isHidden())
        side->setGeometry(side->x(), vg.top(), side->width(), vg.height());
    // QTableView gives no access to its corner button, so it is found as a direct child of button
    // type.
    for (auto* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        corner->setGeometry(corner->x(), vg.top() - headerHeight, corner->width(), headerHeight);
    const int f = frameWidth();
    m_captionBar->setGeometry(f, f, width() - 2 * f, bar);
    m_captionBar->raise();
    // The vertical scroll bar starts below the bar too.
    if (QWidget* holder = verticalScrollBar()->parentWidget(); holder && holder != this && holder->y() < f + bar) {
        // QRect::bottom() is top + height - 1, hence the + 1 below, which keeps the lower edge in
        // place. With f = 1, bar = 20 and bottom = 199 the holder starts at 21 and is 179 high.
        const int bottom = holder->geometry().bottom();
        holder->setGeometry(holder->x(), f + bar, holder->width(), bottom - (f + bar) + 1);
    }
}

long DataGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

// Moves to a row counted from 1 without emitting picked; a row out of range is ignored.
void DataGrid::setRow(long row)
{
    if (!m_control || row < 1 || row > m_control->rowCount())
        return;
    ++m_programmatic;
    // Keeps the current column; with no current cell the column is -1, and the first one is used.
    const int col = std::max(0, currentIndex().column());
    setCurrentIndex(m_control->index(int(row - 1), col));
    scrollTo(currentIndex());
    --m_programmatic;
}

QString DataGrid::Text(const QString& columnCaption) const
{
    // The test for row 0 must come before the subtraction, as no current row has no text.
    if (!m_control || Row() == 0)
        return {};
    return m_control->text(int(Row() - 1), m_control->columnOfCaption(columnCaption));
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // The base handler changes the current cell during its call, and currentChanged then emits
    // picked and sets m_pickedThisPress. The two flags let a press that changes nothing still
    // count as a pick, without a second signal for one that did.
    m_inPress = true;
    m_pickedThisPress = false;
    QTableView::mousePressEvent(event);
    m_inPress = false;
    if (!m_pickedThisPress && indexAt(event->position().toPoint()).isValid())
        emit picked(); // a click on the row that is already current
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_programmatic > 0 || !current.isValid())
        return;
    // Arrow keys within a row stay silent, but a click on another cell of the same row goes on to
    // emit picked.
    if (previous.isValid() && previous.row() == current.row() && !m_inPress)
        return; // a move between columns of one row
    if (m_inPress)
        m_pickedThisPress = true;
    emit picked();
}

} // namespace ui
