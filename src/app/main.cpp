// Quillmere Viewer: start-up. The main window arrives with the viewer
// window work; until then the program loads its settings and shows a
// placeholder window so the program folder can be tried end to end.

#include "settings/configuration.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    qm::TQuillmereViewerConfigration config(QCoreApplication::applicationDirPath());
    if (config.Load() != qm::TQuillmereViewerConfigration::LoadResult::Loaded)
        QMessageBox::warning(nullptr, QStringLiteral("Quillmere Viewer"), config.loadMessage());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillmere Viewer"));
    const QString target = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    auto *label = new QLabel(target.isEmpty() ? QStringLiteral("Quillmere Viewer") : target, &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(672, 520);
    window.show();
    return app.exec();
}
