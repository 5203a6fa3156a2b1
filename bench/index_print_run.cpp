// One index print to the PDF printer (A4, 600 dpi, 4 x 6 cells) of every
// picture of a folder in name order: what bench/index-print.sh times as a
// whole process beside the contact sheets of the same pictures.
// usage: index_print_run FOLDER OUT.pdf

#include "base/file_kinds.h"
#include "base/name_order.h"
#include "base/program_environment.h"
#include "printing/index_print.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // the file names are drawn text
    qm::SetGuiThread();
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: index_print_run FOLDER OUT.pdf\n");
        return 2;
    }
    qm::printing::IndexRun run;
    for (const QFileInfo &info : qm::ListFolderEntries(args[1], QDir::Files))
        if (qm::IsImageFile(info.fileName())) run.files.append(info.filePath());
    qm::printing::PdfFileDevice device(
        args[2], QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const qm::printing::IndexRunResult result = qm::printing::PrintIndex(run, device);
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", result.error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%d documents\n", result.documents);
    return 0;
}
