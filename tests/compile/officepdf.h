#ifndef OFFICEPDF_H
#define OFFICEPDF_H

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

// Whether LibreOffice and poppler's pdftotext are installed, to lay a file
// out as another program does and read the result.
inline bool hasOfficeTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The file at source laid out by LibreOffice and saved as a PDF in folder,
// where LibreOffice also keeps its profile and home: a run shares nothing
// with another one or with the user's settings. The PDF's path; empty, with
// what went wrong in failure, when there is none.
inline QString officePdf(const QString &source, const QString &folder, QString *failure)
{
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("home"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    QProcess office;
    office.setProcessEnvironment(environment);
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                 {QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), dir.filePath(QStringLiteral("office")), source});
    if (!office.waitForFinished(-1)) {
        *failure = QStringLiteral("soffice did not run: ") + office.errorString();
        return QString();
    }
    const QString pdf = dir.filePath(QStringLiteral("office/") + QFileInfo(source).completeBaseName() +
                                     QStringLiteral(".pdf"));
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !QFileInfo::exists(pdf)) {
        *failure = QStringLiteral("soffice made no PDF: ") + QString::fromLocal8Bit(office.readAll());
        return QString();
    }
    return pdf;
}

#endif // OFFICEPDF_H
