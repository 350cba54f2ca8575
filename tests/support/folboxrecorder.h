#ifndef FOLBOXRECORDER_H
#define FOLBOXRECORDER_H

#include "folmessagebox.h"

#include <QMessageBox>
#include <QStringList>

// The boxes the program shows, answered in the writer's place and kept for
// the test to read.
class FOLBoxRecorder
{
public:
    // From now on answers every box with the answer (with Cancel a question
    // is cancelled, a notice closed; with Ok a notice is taken as read) and
    // appends to boxes what it showed: its window title, a line feed, then
    // its text and its informative text.
    static void install(QStringList *boxes, QMessageBox::StandardButton answer = QMessageBox::Cancel)
    {
        FOLMessageBox::setAnswer([boxes, answer](QMessageBox *box) {
            *boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + box->informativeText();
            return answer;
        });
    }
};

#endif // FOLBOXRECORDER_H
