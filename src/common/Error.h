#pragma once
#include <QString>

#include <stdexcept>

namespace common {

// A failure with a description that the screens show as it is, in the warning style.
// Each layer throws its own kind, so a handler can tell a database failure from a
// document failure when it needs to.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

} // namespace common
