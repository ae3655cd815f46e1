#pragma once
#include <QDateEdit>
#include <QPointer>

namespace ui {

// The program's date picker: shows d/M/yyyy left to right in the right-to-left program,
// takes a date typed in that form (or a day, month or year typed over its selected part;
// '.' and '-' also separate), and opens a Hebrew calendar, Sunday first, right to left.
// What is typed and not a date when the box is left gives way to the last date again.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    static QString displayFormat() { return QStringLiteral("d/M/yyyy"); }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void childEvent(QChildEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> m_popup;
    bool m_calendarReady = false;
};

} // namespace ui
