// Every text of every screen is shown whole at 1024x768 with the Hebrew fonts: no label,
// button, frame title or grid header is cut or wider than its control, and no label lies
// over another control.
#include "support/AppTest.h"

#include "gifts/Register.h"
#include "gifts/frmSelect2.h"
#include "guests/Register.h"
#include "datamanagement/Register.h"
#include "datamanagement/frmCopy.h"
#include "datamanagement/frmSelectFile.h"
#include "guests/frmAdd.h"
#include "guests/frmFind.h"
#include "guests/frmTransfer.h"
#include "guests/frmTypes.h"
#include "seating/Register.h"
#include "seating/frmList.h"
#include "shell/HelpScreens.h"
#include "shell/Screens.h"
#include "datamanagement/frmBackup.h"
#include "datamanagement/frmExport.h"
#include "shell/frmDetails.h"
#include "shell/frmSelectPicture.h"
#include "shell/frmVazaroz.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

namespace {

// Room a button's frame takes on each side of its text.
constexpr int kButtonPadding = 6;

// The three values are filled in together, so a percent sign with a digit inside the text is not
// taken for a place marker.
QString describe(QWidget* w, const QString& text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(w->metaObject()->className(), w->objectName(), text);
}

// Where a label's text is drawn, in its parent's coordinates; empty for no text.
QRect inkRect(QLabel* l)
{
    // A label that shows a picture has no ink either, whatever its text.
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return {};
    const QFontMetrics fm(l->font());
    const QRect r = l->contentsRect();
    // In a right-to-left label AlignLeft means the right side; this turns the alignment into the
    // side really used.
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    QRect text;
    if (l->wordWrap()) {
        text = fm.boundingRect(r, Qt::TextWordWrap | int(align), l->text());
    } else {
        // The alignment is already mirrored, so the direction is given as left to right; passing
        // the label's own would mirror it a second time.
        const QRect line = QStyle::alignedRect(Qt::LeftToRight, align, QSize(fm.horizontalAdvance(l->text()), fm.height()), r);
        // The tight rectangle is measured from the baseline, with its top negative, so the ascent
        // is added. With the line's top at 3, an ascent of 12 and letters from -9, the ink starts
        // at 6.
        text = fm.tightBoundingRect(l->text()).translated(line.left(), line.top() + fm.ascent());
    }
    // Moved into the parent's coordinates and clipped to the label, since text outside the label
    // is not drawn and cannot cover a neighbour.
    return text.translated(l->pos()) & l->geometry();
}

// The part of a control that a label's text must keep clear of.
QRect body(QWidget* w)
{
    // Labels are often larger than their text, so two may overlap in their blank parts; only the
    // ink counts.
    if (auto* l = qobject_cast<QLabel*>(w))
        return inkRect(l);
    return w->geometry();
}

// A line of text fits when it is no wider than its place and its letters, where the
// alignment sets them, stay inside it from top to bottom.
bool fitsLine(const QFontMetrics& fm, QLabel* l, const QRect& r, const QString& text)
{
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, align, QSize(fm.horizontalAdvance(text), fm.height()), r);
    const QRect letters = fm.tightBoundingRect(text).translated(line.left(), line.top() + fm.ascent());
    // Width is judged by the advance but height by the letters alone. A 20 pixel line centred in a
    // 16 pixel label starts at -2; with an ascent of 15 and letters from -11 to -1 they lie from 2
    // to 12, and the text fits.
    return fm.horizontalAdvance(text) <= r.width() && letters.top() >= r.top() && letters.bottom() <= r.bottom();
}

bool fitsWrapped(const QFontMetrics& fm, const QRect& r, const QString& text)
{
    // The text is broken at the width of r, but the result may be taller than r, which is how text
    // that needs too many lines is found.
    return fm.boundingRect(r, Qt::TextWordWrap | Qt::AlignCenter, text).height() <= r.height();
}

// What of the screen's texts does not show whole.
QStringList cutTexts(QWidget* screen)
{
    QStringList bad;
    const QList<QWidget*> all = screen->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Asks whether the widget would show if the screen did, so the screen itself need not be
        // on display. The inner parts of a combo box are passed over.
        if (!w->isVisibleTo(screen) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = l->text();
            // Font metrics measure plain text only, so rich text is left out, and a label inside a
            // button is not judged as a label of the screen.
            if (text.isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(text) || qobject_cast<QAbstractButton*>(l->parentWidget()))
                continue;
            const QFontMetrics fm(l->font());
            // contentsRect leaves out the frame but not the label's own margin, which is taken off
            // here.
            const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const bool fits = l->wordWrap() ? fitsWrapped(fm, r, text) : fitsLine(fm, l, r, text);
            if (!fits)
                bad << describe(l, text) + QStringLiteral(" in %1x%2").arg(r.width()).arg(r.height());
            // A label over another control of its screen.
            const QRect ink = inkRect(l);
            for (QWidget* other : l->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Lines of text keep a little room between them; a text keeps off other controls.
                const QRect clear = qobject_cast<QLabel*>(other) ? ink.adjusted(0, -2, 0, 2) : ink;
                // For two labels, ink ending at row 20 is stretched to 22, so the other's ink may
                // start at 23 but not at 22. A picture label has an empty body and is never hit.
                if (other != l && other->isVisibleTo(screen) && body(other).intersects(clear))
                    bad << describe(l, text) + " lies over " + describe(other, {});
            }
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            const QString text = b->text();
            if (text.isEmpty())
                continue;
            const QFontMetrics fm(b->font());
            // An 80 by 25 button leaves 68 by 21 for its text.
            const QRect r = b->rect().adjusted(kButtonPadding, 2, -kButtonPadding, -2);
            // A button without this property gives an invalid value, which reads as false, and is
            // measured as one line.
            const bool fits = b->property("wrapsText").toBool() ? fitsWrapped(fm, r, text)
                                                                 : fm.horizontalAdvance(text) <= r.width() && fm.height() <= r.height();
            if (!fits)
                bad << describe(b, text) + QStringLiteral(" needs %1 in %2x%3").arg(fm.horizontalAdvance(text) + 2 * kButtonPadding).arg(b->width()).arg(b->height());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            // The size hint counts the indicator and its spacing as well as the text, so it is
            // compared with the whole width.
            if (b->sizeHint().width() > b->width() || b->fontMetrics().height() > b->height())
                bad << describe(b, b->text()) + QStringLiteral(" needs %1, has %2").arg(b->sizeHint().width()).arg(b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty() && QFontMetrics(g->font()).horizontalAdvance(g->title()) + 2 * kButtonPadding > g->width())
                bad << describe(g, g->title());
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            QHeaderView* h = t->horizontalHeader();
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < h->count(); ++c) {
                // A hidden section has size 0 and would be reported as cutting its heading.
                if (h->isSectionHidden(c))
                    continue;
                const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
                // The style's margin stands on both sides: a heading of 50 pixels with a margin of
                // 4 needs a section of 58.
                if (QFontMetrics(h->font()).horizontalAdvance(text) + 2 * margin > h->sectionSize(c))
                    bad << describe(t, text) + QStringLiteral(" header in %1").arg(h->sectionSize(c));
            }
        }
    }
    return bad;
}

class TextsFit : public AppTest {
protected:
    void SetUp() override
    {
        // A substitute font has other widths, so the results would mean nothing. A skip in SetUp
        // also keeps the test body from running, and main stays null.
        if (!QFontDatabase::hasFamily("David CLM"))
            GTEST_SKIP() << "the Culmus fonts are not installed (Debian package culmus)";
        registerGuestsScreens();
        registerSeatingScreens();
        registerDatamanagementScreens();
        shell::registerHelpScreens();
        installShippedDatabase();
        main = openMain();
        main->resize(1024, 768);
    }
    void check(QWidget* screen, const QString& name)
    {
        QStringList bad = cutTexts(screen);
        // Nothing lies beyond a 1024x768 display.
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(screen))
                continue;
            // A widget's own position is relative to its parent, so nested controls are mapped to
            // the screen before the limits are applied.
            const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w)) {
                // right() is the last pixel inside, not the one after it: a control at 1000 that
                // is 24 wide ends at 1023 and passes, while one of 25 is reported.
                if (r.right() >= 1024 || r.bottom() >= 768)
                    bad << describe(w, {}) + QStringLiteral(" reaches %1,%2").arg(r.right()).arg(r.bottom());
            }
        }
        // An EXPECT, so one bad screen does not keep the rest from being checked, and its message
        // lists all the faults found on that screen.
        EXPECT_TRUE(bad.isEmpty()) << name.toStdString() << ":\n  " << bad.join("\n  ").toStdString();
    }
    frmVazaroz* main = nullptr;
};

} // namespace

TEST_F(TextsFit, EveryTextOfEveryScreenIsShownWhole)
{
    addGroup(1, "משפחת הכלה", "דודים");
    check(main, "frmVazaroz");
    main->showDetails();
    ASSERT_TRUE(main->details());
    check(main->details(), "frmDetails");
    {
        frmSelectPicture picker(*main->details(), main);
        check(&picker, "frmSelectPicture");
    }
    for (const QString& name : shell::helpScreenNames()) {
        // The help screen has main as parent but is owned here; deleting it at the end of each
        // round also takes it off main. It does not go through openScreen, so Form_Load is called
        // by hand.
        std::unique_ptr<HelpScreen> help(shell::makeHelpScreen(name, main));
        help->Form_Load();
        check(help.get(), name);
    }
    for (const char* name : {"frmAdd", "frmList", "frmSelect", "frmTables2", "frmTables", "frmCopy"}) {
        ui::WorkScreen* s = shell::openScreen(name, main);
        ASSERT_TRUE(s) << name;
        if (auto* list = qobject_cast<frmList*>(s)) {
            // Every column the lists can show, with their headers.
            const QStringList names = frmList::columnNames();
            for (const QString& column : names) {
                const int i = list->cmbCol->findText(column);
                // A column that the box does not offer is passed over; the header count after the
                // loop still demands a section for each name and one more.
                if (i < 0)
                    continue;
                list->cmbCol->setCurrentIndex(i);
                // The handler is called directly after the index is set from code.
                list->cmbCol_Click();
            }
            EXPECT_EQ(list->DataGrid1->horizontalHeader()->count(), names.size() + 1);
        }
        if (auto* copy = qobject_cast<frmCopy*>(s)) {
            // The table box and the longest heading shown.
            copy->optAccess->setChecked(true);
            // setChecked does not emit clicked, so the click handler is called by hand to bring up
            // what depends on the option.
            copy->optAccess_Click();
            // Lives only to the end of this block, so it is gone before the screen it borrows is
            // checked and unloaded.
            frmSelectFile picker(*copy, copy);
            check(&picker, "frmSelectFile");
        }
        check(s, name);
        if (auto* add = qobject_cast<frmAdd*>(s)) {
            frmTypes groups(add->served(), add);
            check(&groups, "frmTypes");
            frmFind find(add->served(), add);
            check(&find, "frmFind");
            auto* move = new frmTransfer(*add, add);
            check(move, "frmTransfer");
            // Deleted by hand while frmAdd, to which it holds a reference, still exists.
            delete move;
        }
        shell::unloadScreen(s);
    }
}

TEST_F(TextsFit, TheBackupAndDisketteDialogsShowTheirTextsWhole)
{
    frmBackup backup(main->planner(), main);
    check(&backup, "frmBackup");
    frmExport diskette(main->planner(), main);
    check(&diskette, "frmExport");
}

namespace {
// How far from the right edge a box's text ends, in pixels.
int rightGap(QLineEdit* e)
{
    // The box is painted into an image and its pixels are searched, which measures where the text
    // really lands, style and margins included.
    QImage img(e->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    e->render(&img);
    // The background is sampled near the top edge, above the rows searched for text.
    const QRgb back = img.pixel(e->width() / 2, 2);
    // Searches from the right and stays 4 pixels off the edges so that the frame is not taken for
    // text. In a box 100 wide, text whose last column is 90 gives a gap of 9.
    for (int x = e->width() - 4; x >= 0; --x) {
        for (int y = 4; y < e->height() - 4; ++y) {
            if (img.pixel(x, y) != back)
                return e->width() - 1 - x;
        }
    }
    // Nothing but background was found; the callers treat a negative gap as a failure.
    return -1;
}
} // namespace

TEST_F(TextsFit, HeadCountListsStandAtTheRightLikeTheOtherBoxes)
{
    auto* add = qobject_cast<frmAdd*>(shell::openScreen("frmAdd", main));
    ASSERT_TRUE(add);
    // The same digits go into each box, so their shapes are equal and only their place can differ.
    add->txtPhone->setText("12");
    const int boxGap = rightGap(add->txtPhone);
    ASSERT_GE(boxGap, 0);
    for (QComboBox* c : {add->txtNumber, add->txtEstimated, add->txtFinal, add->txtNotKnown}) {
        SCOPED_TRACE(c->objectName().toStdString());
        // A combo box has a line edit only when it is editable.
        ASSERT_TRUE(c->lineEdit());
        c->setEditText("12");
        const int gap = rightGap(c->lineEdit());
        ASSERT_GE(gap, 0);
        // A few pixels of difference are allowed: with a gap of 9 in the phone box, 5 to 13 pass.
        EXPECT_LE(std::abs(gap - boxGap), 4) << gap << " vs " << boxGap;
    }
    shell::unloadScreen(add);
}

TEST_F(TextsFit, TheGiftsScreenAndItsReportsDialogShowTheirTextsWhole)
{
    // SetUp does not register the gifts screens, so without this the open below would return null.
    registerGiftsScreens();
    ui::WorkScreen* s = shell::openScreen("frmGifts", main);
    ASSERT_TRUE(s);
    check(s, "frmGifts");
    shell::unloadScreen(s);
    frmSelect2 reports(main->planner(), main);
    check(&reports, "frmSelect2");
}
