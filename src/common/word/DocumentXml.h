#pragma once
// A quick pull reader for a document's main part, the one part of a .docx that can be large.
// It walks the UTF-8 bytes once and reads only what it is sure of: well-formed XML without a
// document type, in UTF-8, with names in ASCII. On anything else it throws Unsure, and the
// caller reads the part again with QXmlStreamReader, which then decides (and words the
// error). Self-closing elements give a Start and then an End, as QXmlStreamReader does.
#include <QByteArrayView>

#include <string>
#include <vector>

namespace word::detail {

class DocumentXml {
public:
    struct Unsure {};
    enum class Token { Start, End, Text, Done };

    explicit DocumentXml(QByteArrayView bytes);
    Token next();
    // Of the last Start or End: the name without its prefix, and whether its namespace is
    // one of WordprocessingML's (transitional or strict).
    QByteArrayView name() const { return m_name; }
    bool inWord() const { return m_inWord; }
    // Of the last Start: the value of the attribute of this local name in the element's own
    // namespace, entities decoded; false when there is none.
    bool attribute(QByteArrayView localName, std::string* value) const;
    // Of the last Text: its characters appended, entities decoded, line ends as LF.
    void appendText(std::string* out) const;

private:
    struct Attr {
        QByteArrayView prefix;
        QByteArrayView local;
        QByteArrayView value;
    };
    struct Binding {
        QByteArrayView prefix; // empty: the default namespace
        QByteArrayView uri;
        bool word;
    };
    struct Open {
        QByteArrayView qname;
        int bindings; // bindings.size() before this element's own
        bool word;
    };
    Token startTag();
    Token endTag();
    // The namespace of a prefix: -1 none, else an index into m_bindings; Unsure when undeclared.
    int resolve(QByteArrayView prefix) const;
    void dropBindings(int size);

    const char* m_p;
    const char* m_end;
    std::vector<Open> m_open;
    std::vector<Binding> m_bindings;
    std::vector<Attr> m_attrs;
    QByteArrayView m_name;
    QByteArrayView m_text;
    bool m_cdata = false;
    bool m_inWord = false;
    bool m_pendingEnd = false;
    bool m_rootSeen = false;
    // The last prefix resolved, while the bindings are unchanged.
    mutable bool m_cached = false;
    mutable QByteArrayView m_cachedPrefix;
    mutable int m_cachedBinding = -1;
};

} // namespace word::detail
