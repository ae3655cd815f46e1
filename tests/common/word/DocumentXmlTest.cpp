// The quick reader of a document's main part against QXmlStreamReader: where the quick one
// reads, it reads what QXmlStreamReader reads; where it is unsure, the document is read (or
// refused, in the same words) as before.
#include "support/ReadingOutcome.h"

#include "common/word/Model.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

using word::detail::XmlReading;

const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                        "xmlns:v=\"urn:schemas-microsoft-com:vml\"><w:body>";
const QByteArray Tail = "</w:body></w:document>";

QByteArray doc(const QByteArray& body) { return Head + body + Tail; }

// Every table, row and cell with its paragraphs, or the error's text.
std::string outcome(const QByteArray& xml, XmlReading reading) { return readingOutcome(xml, reading).toStdString(); }

QByteArray withoutDeclaration(const QByteArray& xml) { return xml.mid(xml.indexOf("?>") + 2); }
QByteArray cell(const QByteArray& inner) { return "<w:tc>" + inner + "</w:tc>"; }
QByteArray para(const QByteArray& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }
QByteArray table(const QByteArray& cells) { return "<w:tbl><w:tr>" + cells + "</w:tr></w:tbl>"; }

// One awkward document of every kind the quick reader takes.
QByteArray awkward()
{
    return doc("<!-- a comment --><?mark here?>"
               + table(cell(para("&amp;&lt;&gt;&quot;&apos; &#x5D0;&#1489; A\r\nB\rC"))
                       + cell("<w:p><w:r><w:t><![CDATA[<not a tag> & \r\n]]></w:t><w:tab/><w:t xml:space='preserve'> x </w:t>"
                              "<w:br/><w:cr/><w:noBreakHyphen/><w:delText>gone</w:delText></w:r>"
                              "<w:del><w:r><w:t>deleted</w:t></w:r></w:del></w:p >")
                       + cell("<w:tcPr><w:vMerge w:val=\"continue\"/></w:tcPr>" + para("hidden"))
                       + cell("<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>" + para("top"))
                       + cell("<w:tcPr><w:vMerge val=\"restart\"/></w:tcPr>" + para("no namespace"))
                       + cell(table(cell(para("inner"))) + para("own"))
                       + "<w:tc/>")
               + "<w:sdt><w:sdtContent>" + table(cell(para("in a content control"))) + "</w:sdtContent></w:sdt>"
               + "<v:shape>" + table(cell(para("in a shape: not top-level"))) + "</v:shape>"
               + "<w:p><w:r><mc:AlternateContent><mc:Choice>" + table(cell(para("choice"))) + "</mc:Choice>"
                 "</mc:AlternateContent><w:t>after</w:t></w:r></w:p>"
               + table(cell(para("last")) + "<w:tc>\n  <w:p/>\n</w:tc >"));
}

TEST(DocumentXmlTest, WhatTheQuickReaderTakesReadsAsQtReadsIt)
{
    const QByteArray w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const QByteArray cases[] = {
        awkward(),
        // The main namespace as the default one, and under another prefix.
        "<document xmlns=\"" + w + "\"><body><tbl><tr><tc><p><r><t>default</t></r></p></tc></tr></tbl></body></document>",
        "\xEF\xBB\xBF<x:document xmlns:x='" + w + "'><x:body>" + table(cell(para("w is not bound"))).replace("w:", "x:")
            + "</x:body></x:document>",
        "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body>" + table(cell(para("strict")))
            + Tail,
        // w: bound to another namespace inside the body: that table is not Word's.
        doc("<w:sdt xmlns:w=\"urn:other\"><w:sdtContent>" + table(cell(para("other"))) + "</w:sdtContent></w:sdt>"
            + table(cell(para("word's")))),
        // The merge's value in another prefix of the same namespace, and in no namespace.
        doc(table(cell("<w:tcPr><w:vMerge xmlns:ww=\"" + w + "\" ww:val=\"restart\"/></w:tcPr>" + para("a"))
                  + cell("<w:tcPr><w:vMerge xmlns:ww=\"urn:other\" ww:val=\"restart\"/></w:tcPr>" + para("b")))),
        // The default namespace undeclared again.
        "<document xmlns=\"" + w + "\"><body><tbl xmlns=\"\"><tr><tc><p><r><t>no</t></r></p></tc></tr></tbl>"
            "<tbl><tr><tc><p><r><t>yes</t></r></p></tc></tr></tbl></body></document>",
        doc(""),
        doc("<w:tbl/>"),
        "<w:document xmlns:w=\"" + w + "\"><w:body/></w:document>\n<!-- end -->\n",
        // A byte order mark inside a text is a character of it, at its start too.
        doc(table(cell(para("\xEF\xBB\xBF\xEF\xBB\xBF\xD7\xA9") + para("a\xEF\xBB\xBF")))),
    };
    for (const QByteArray& xml : cases) {
        const std::string quick = outcome(xml, XmlReading::QuickOnly);
        EXPECT_NE(quick, "unsure") << xml.toStdString();
        EXPECT_EQ(quick, outcome(xml, XmlReading::Qt)) << xml.toStdString();
        EXPECT_EQ(outcome(xml, XmlReading::Both), quick);
    }
    // And the awkward one says what it should, not only the same as QXmlStreamReader.
    EXPECT_EQ(outcome(awkward(), XmlReading::Both),
              "[table 7]\n{<&<>\"' אב A\nB\nC>}{<<not a tag> & \n\t x \x0B\x0B->}{+<>}{<top>}{+<>}"
              "{<inner><own>}{<>}"
              "[table 1]\n{<in a content control>}"
              "[table 2]\n{<last>}{<>}");
}

TEST(DocumentXmlTest, WhatTheQuickReaderIsUnsureOfIsReadOrRefusedAsBefore)
{
    const QByteArray cases[] = {
        // Read by QXmlStreamReader: an entity of the document's own, another encoding.
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY n \"named\">]>" + withoutDeclaration(doc(table(cell(para("&n;"))))),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-8\"?>" + withoutDeclaration(doc(table(cell(para("\xF9\xED"))))),
        doc(table(cell(para("\xD7\xA9\xD7\x9D")))).replace("w:t>", "w:\xD7\xAA>"),
        // Refused: unbalanced, undeclared, unescaped, twice, after the end, broken, cut.
        doc(table(cell(para("x")) + "</w:tr>")),
        doc(table(cell("<w:p><q:r/></w:p>"))),
        doc(table(cell(para("a & b")))),
        doc(table(cell("<w:p w:a=\"1\" w:a=\"2\"/>"))),
        doc("") + "<w:p/>",
        doc(table(cell(para("\xD7")))),
        doc(table(cell(para("a\x01")))),
        doc(table(cell(para("&#0;")))),
        doc(table(cell(para("x")))).left(200),
        "<?m?<x?>" + doc(table(cell(para("x")))),
        QByteArray(),
        "not xml at all",
        // A declaration has its version, and its standalone is "yes" or "no" as written.
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yeS\"?>" + withoutDeclaration(doc(table(cell(para("x"))))),
        "<?xml ?>" + withoutDeclaration(doc(table(cell(para("x"))))),
    };
    for (const QByteArray& xml : cases) {
        EXPECT_EQ(outcome(xml, XmlReading::QuickOnly), "unsure") << xml.toStdString();
        EXPECT_EQ(outcome(xml, XmlReading::Both), outcome(xml, XmlReading::Qt)) << xml.toStdString();
    }
    EXPECT_EQ(outcome(cases[0], XmlReading::Both), "[table 1]\n{<named>}");
    EXPECT_EQ(outcome(cases[1], XmlReading::Both), "[table 1]\n{<שם>}");
    for (const auto& xml : {cases[3], cases[5], cases[11]})
        EXPECT_EQ(outcome(xml, XmlReading::Both).rfind("error: המסמך פגום ולא ניתן לקרוא אותו: ", 0), 0u);
}

// A document cut at every byte, and with each byte left out: the quick reader never reads
// other than QXmlStreamReader does, and what it cannot read is refused in the same words.
TEST(DocumentXmlTest, ACutOrDamagedDocumentIsReadOrRefusedAsBefore)
{
    const QByteArray xml = awkward();
    for (qsizetype i = 0; i < xml.size(); ++i) {
        for (const QByteArray& damaged : {xml.left(i), QByteArray(xml).remove(i, 1)}) {
            const std::string qt = outcome(damaged, XmlReading::Qt);
            const std::string quick = outcome(damaged, XmlReading::QuickOnly);
            if (quick != "unsure") {
                ASSERT_EQ(quick, qt) << damaged.toStdString();
            }
            ASSERT_EQ(outcome(damaged, XmlReading::Both), qt) << damaged.toStdString();
        }
    }
}

TEST(DocumentXmlTest, TheLimitsHoldOnTheQuickReading)
{
    const QByteArray cells = QByteArray("<w:tc/>").repeated(100001);
    EXPECT_EQ(outcome(doc("<w:tbl><w:tr>" + cells + "</w:tr></w:tbl>"), XmlReading::QuickOnly),
              "error: במסמך יותר מדי תאים לקריאה");
    const QByteArray paragraphs = QByteArray("<w:p/>").repeated(400001);
    EXPECT_EQ(outcome(doc(table(cell(paragraphs))), XmlReading::QuickOnly), "error: במסמך יותר מדי פסקאות לקריאה");
}

} // namespace
