#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace db {

// A small registry of our own, standing in for the machine-wide registry that holds the
// data source. It lives in one text file under $XDG_CONFIG_HOME/Vazaroz, written whole
// (temporary file and rename) each time a key is closed. Values keep their first order.
class RegistryStore {
public:
    enum class Type { String, DWord };
    using Key = int; // 0 is no key

    static RegistryStore& instance();
    // The file the store lives in.
    static QString filePath();

    // Creates or opens a key (a path like "HKEY_LOCAL_MACHINE\SOFTWARE\..."). 0 on failure.
    Key CreateKey(const QString& root, const QString& subKey);
    // Sets a value under an open key; false when the key is not open.
    bool SetValue(Key key, const QString& name, Type type, const QVariant& data);
    // Closes the key and writes the store; false when the write failed.
    bool CloseKey(Key key);

    // Reads a value back (the data source's database path, for the connection).
    std::optional<QVariant> readValue(const QString& keyPath, const QString& name);
    // The value names of a key, in their order.
    QStringList valueNames(const QString& keyPath);

    // Tests: a key whose path contains this text cannot be created.
    void setRefuseKeysContaining(const QString& text) { m_refuse = text; }
    // Drops what is held in memory, so the next call reads the file again.
    void reload();

private:
    struct Value {
        QString name;
        Type type;
        QVariant data;
    };
    struct Section {
        QString path;
        std::vector<Value> values;
    };
    void load();
    bool save();
    Section* section(const QString& path, bool create);

    bool m_loaded = false;
    QString m_loadedFrom;
    std::vector<Section> m_sections;
    QHash<QString, size_t> m_index; // lower-case path -> position in m_sections
    QByteArray m_onDisk;            // the file as last read or written
    std::vector<QString> m_open; // index = key - 1; empty = closed
    QString m_refuse;
};

} // namespace db
