#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the database layer: a description the screens show as it is.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

} // namespace db
