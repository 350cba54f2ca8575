#include "folfiledialog.h"

namespace {

FOLFileDialog::Answer &installedAnswer()
{
    static FOLFileDialog::Answer answer;
    return answer;
}

// The first path an installed answer gives for a one-path request.
QString firstAnswer(const FOLFileDialog::Request &request)
{
    const QStringList paths = installedAnswer()(request);
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

QStringList FOLFileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory,
                                            const QString &filter)
{
    if (const Answer &answer = installedAnswer())
        return answer(Request{OpenFiles, parent, caption, directory, filter, {}});
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

QString FOLFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                       const QString &filter)
{
    if (installedAnswer())
        return firstAnswer(Request{OpenFile, parent, caption, directory, filter, {}});
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString FOLFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                       const QString &filter, QFileDialog::Options options)
{
    if (installedAnswer())
        return firstAnswer(Request{SaveFile, parent, caption, directory, filter, options});
    return QFileDialog::getSaveFileName(parent, caption, directory, filter, nullptr, options);
}

QString FOLFileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory,
                                            QFileDialog::Options options)
{
    if (installedAnswer())
        return firstAnswer(Request{ExistingDirectory, parent, caption, directory, QString(), options});
    return QFileDialog::getExistingDirectory(parent, caption, directory, options);
}

void FOLFileDialog::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}
