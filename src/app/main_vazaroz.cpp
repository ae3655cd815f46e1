#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vazaroz");
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const int early = startMainProgram();
    if (early >= 0)
        return early;
    return QApplication::exec();
}
