#pragma once
#include <QDialog>
#include <QString>

#include <vector>

class QGroupBox;
class QLabel;

// The help screens of the work screens: a fixed window of framed labels whose texts are
// written at each load. Each is a dialog of the screen registry, opened modally by name
// ("frmHelpAdd", "frmHelpTables", ...).
class HelpScreen : public QDialog {
    Q_OBJECT
public:
    struct Section {
        QString title;
        int top;    // twips, inside the window
        int height; // twips
        QString labelName;
        QString text; // written at load; '\n' is a line break
    };
    HelpScreen(const QString& name, const QString& caption, int heightTwips, std::vector<Section> sections,
               QWidget* parent = nullptr);

    // Writes the labels' texts from their empty design texts.
    void Form_Load();

private:
    std::vector<Section> m_sections;
    std::vector<QLabel*> m_labels;
};

namespace shell {
// Makes a help screen by its name; null for a name that is not a help screen.
HelpScreen* makeHelpScreen(const QString& name, QWidget* parent = nullptr);
// The names of the seven help screens.
QStringList helpScreenNames();
// Registers every help screen as a dialog of the screen registry. Safe to call again.
void registerHelpScreens();
} // namespace shell
