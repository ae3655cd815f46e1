#pragma once
#include <QTimeEdit>
#include <QVariant>

namespace ui {

// The program's time picker: shows H:mm hour first, left to right, also in the right-to-left
// screens, and takes a time typed as people type it ("18:30", "1830", or an hour or minutes
// typed over their selected part; '.' also separates). What is typed and not a time when the
// box is left gives way to the last time again. A text set through the accessibility
// interface is read the same way.
class TimeEdit : public QTimeEdit {
    Q_OBJECT
    // What the accessibility interface reads and sets as the picker's value.
    Q_PROPERTY(QVariant value READ accessibleValue WRITE setAccessibleValue)
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    static QString displayFormat() { return QStringLiteral("H:mm"); }

    // Takes a time written as it would be typed; false (and the time unchanged) when the
    // text is not one.
    bool setTypedText(const QString& text);

    QVariant accessibleValue() const { return text(); }
    void setAccessibleValue(const QVariant& value);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Where the last typed key left the cursor, and the text it left: typing goes on from there.
    int m_typedAt = -1;
    QString m_typedText;
};

} // namespace ui
