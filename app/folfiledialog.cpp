#include "folfiledialog.h"

#include <QFileDialog>

namespace {

FOLFileDialog::Answer &installedAnswer()
{
    static FOLFileDialog::Answer answer;
    return answer;
}

} // namespace

QStringList FOLFileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory,
                                            const QString &filter)
{
    if (const Answer &answer = installedAnswer())
        return answer(Request{OpenFiles, parent, caption, directory, filter});
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

void FOLFileDialog::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}
