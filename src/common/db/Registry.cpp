#include "common/db/Registry.h"
#include "common/Seams.h"

#include <QDir>
#include <QFile>
#include "common/os/WholeFile.h"
#include <QTextStream>

namespace db {

RegistryStore& RegistryStore::instance()
{
    static RegistryStore store;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { store.setRefuseKeysContaining({}); });
    return store;
}

QString RegistryStore::filePath()
{
    // Worked out anew at each call, so load() notices when the variable has changed. Unset and
    // empty both fall back to .config in the home directory.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.config";
    return QDir::cleanPath(base + "/Vazaroz/registry.txt");
}

static QString escape(QString s)
{
    // The backslash goes first: done later, it would double the backslashes the other two had just
    // added.
    s.replace('\\', "\\\\");
    s.replace('\n', "\\n");
    s.replace('\r', "\\r");
    return s;
}

static QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash takes the next character with it: n and r become control characters, any
        // other stands for itself. A lone backslash at the very end is kept.
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == 'n' ? QChar('\n') : c == 'r' ? QChar('\r') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

void RegistryStore::reload()
{
    m_loaded = false;
    m_sections.clear();
    m_index.clear();
    m_onDisk.clear();
    // Handles given out so far stop being valid here, and numbering starts again at 1.
    m_open.clear();
}

void RegistryStore::load()
{
    const QString path = filePath();
    if (m_loaded && m_loadedFrom == path)
        return;
    m_sections.clear();
    m_index.clear();
    m_onDisk.clear();
    m_open.clear();
    // Set before the file is opened, so a missing file counts as loaded and empty, and is not
    // tried again until reload() or a new path.
    m_loaded = true;
    m_loadedFrom = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // The store holds a data source's few keys: a file past the cap is not ours to read, and is
    // taken as an empty store, written whole again when a key is next closed.
    constexpr qint64 kMaxStoreFile = 16 * 1024 * 1024;
    // One byte past the cap is asked for, to tell a file that is too large from one exactly at the
    // cap.
    m_onDisk = f.read(kMaxStoreFile + 1);
    if (m_onDisk.size() > kMaxStoreFile) {
        m_onDisk.clear();
        return;
    }
    Section* current = nullptr;
    for (const QByteArray& raw : m_onDisk.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // A path met twice gives the same section, so its values gather in one place. The
            // pointer is replaced at each header, so growth of m_sections cannot leave it stale.
            current = section(unescape(line.mid(1, line.size() - 2)), true);
            continue;
        }
        const int eq = line.indexOf('=');
        // Skips values before the first header, lines without '=' (-1) and lines with an empty
        // name (0).
        if (!current || eq <= 0)
            continue;
        const QString name = unescape(line.left(eq));
        const QString rest = line.mid(eq + 1);
        Value v{name, Type::String, {}};
        if (rest.startsWith("dword:")) {
            v.type = Type::DWord;
            v.data = rest.mid(6).toUInt();
        } else {
            v.data = unescape(rest.startsWith("sz:") ? rest.mid(3) : rest);
        }
        current->values.push_back(v);
    }
}

bool RegistryStore::save()
{
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString text;
    for (const Section& s : m_sections) {
        text += '[' + escape(s.path) + "]\n";
        for (const Value& v : s.values) {
            text += escape(v.name) + '=';
            text += v.type == Type::DWord ? "dword:" + QString::number(v.data.toUInt()) : "sz:" + escape(v.data.toString());
            text += '\n';
        }
        text += '\n';
    }
    // Each opening writes the same data source: only a change costs a write and its syncs.
    const QByteArray bytes = text.toUtf8();
    // The file must still exist as well: if it was deleted meanwhile, the same text is written
    // again.
    if (bytes == m_onDisk && QFileInfo::exists(path))
        return true;
    if (!os::writeWholeFile(path, bytes))
        return false;
    // Updated only after a successful write, so a failed one is tried again at the next close.
    m_onDisk = bytes;
    return true;
}

RegistryStore::Section* RegistryStore::section(const QString& path, bool create)
{
    const QString key = path.toCaseFolded();
    const auto found = m_index.constFind(key);
    // The pointer leads into a vector and holds only until another section is created.
    if (found != m_index.constEnd())
        return &m_sections[*found];
    if (!create)
        return nullptr;
    m_index.insert(key, m_sections.size());
    m_sections.push_back({path, {}});
    return &m_sections.back();
}

RegistryStore::Key RegistryStore::CreateKey(const QString& root, const QString& subKey)
{
    load();
    const QString path = root + '\\' + subKey;
    if (!m_refuse.isEmpty() && path.contains(m_refuse))
        return 0;
    section(path, true);
    // Handles are position plus one, which leaves 0 free for failure. Opening one path twice gives
    // two handles.
    m_open.push_back(path);
    return Key(m_open.size());
}

bool RegistryStore::SetValue(Key key, const QString& name, Type type, const QVariant& data)
{
    // A closed handle has an empty slot. An open one never does, since its path holds at least the
    // separator.
    if (key <= 0 || key > int(m_open.size()) || m_open[key - 1].isEmpty())
        return false;
    Section* s = section(m_open[key - 1], true);
    for (Value& v : s->values) {
        // A name that matches in any case is overwritten in place, keeping its position and first
        // spelling.
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.type = type;
            v.data = data;
            return true;
        }
    }
    s->values.push_back({name, type, data});
    return true;
}

bool RegistryStore::CloseKey(Key key)
{
    if (key <= 0 || key > int(m_open.size()) || m_open[key - 1].isEmpty())
        return false;
    m_open[key - 1].clear();
    bool anyOpen = false;
    for (const QString& k : m_open)
        anyOpen = anyOpen || !k.isEmpty();
    // Slots are freed only when no key is open, as removing one sooner would shift the others.
    // With 1 and 2 open, closing 1 keeps both slots; closing 2 empties the list.
    if (!anyOpen)
        m_open.clear();
    return save();
}

std::optional<QVariant> RegistryStore::readValue(const QString& keyPath, const QString& name)
{
    load();
    // Looks up without creating, so a read never adds a section to the next save.
    if (Section* s = section(keyPath, false)) {
        for (const Value& v : s->values) {
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return v.data;
        }
    }
    return std::nullopt;
}

QStringList RegistryStore::valueNames(const QString& keyPath)
{
    load();
    QStringList names;
    if (Section* s = section(keyPath, false)) {
        for (const Value& v : s->values)
            names.append(v.name);
    }
    return names;
}

} // namespace db
