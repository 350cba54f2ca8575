/*
 * Builds the titles of kept versions of a text and reads them back, from two translated forms for
 * each owner, one with a time and one without. Building fills a form in; reading turns the same
 * form into a pattern, so both follow the words translate() gives at the time of the call. The
 * functions that rewrite a title parse it first and hand back unchanged one that fits no form.
 */
#include "folkeptversiontitle.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace {

// The forms of a version's title: with when it was saved, then without.
QStringList formsOf(FOLKeptVersionTitle::Whose whose)
{
    if (whose == FOLKeptVersionTitle::Whose::Other)
        return {QCoreApplication::translate("FOLProjectModel", "%1 (as another program saved it, %2)"),
                QCoreApplication::translate("FOLProjectModel", "%1 (as another program saved it)")};
    return {QCoreApplication::translate("FOLProjectModel", "%1 (as this window saved it, %2)"),
            QCoreApplication::translate("FOLProjectModel", "%1 (as this window saved it)")};
}

// A whole title of that form: the text's title, and when (where the form has it).
QRegularExpressionMatch matchOf(const QString &form, const QString &title)
{
    // Every item's title is looked at as a project file is written, maybe
    // away from the window's thread: each thread keeps the patterns it made.
    thread_local QHash<QString, QRegularExpression> patterns;
    // Keyed by the form's text, so another translation gets a pattern of its own.
    auto pattern = patterns.find(form);
    // Escaping turns %1 into \%1, hence the backslash in the replacements; the rest of the form
    // matches literally. The first group is greedy, so of two timed suffixes in a row only the
    // last is split off.
    if (pattern == patterns.end())
        pattern = patterns.insert(
            form, QRegularExpression(QStringLiteral("\\A%1\\z")
                                         .arg(QRegularExpression::escape(form)
                                                  .replace(QLatin1String("\\%1"), QLatin1String("(.+)"))
                                                  .replace(QLatin1String("\\%2"), QLatin1String("(.+)"))),
                                     QRegularExpression::DotMatchesEverythingOption));
    return pattern->match(title);
}

// The text's title, when, and whose; false for a title of no version.
bool parse(const QString &title, QString *of, QString *when, FOLKeptVersionTitle::Whose *whose)
{
    // The outputs are written only on a match; a null when then marks the form without a time.
    for (const auto each : {FOLKeptVersionTitle::Whose::Other, FOLKeptVersionTitle::Whose::ThisWindow}) {
        const QStringList forms = formsOf(each);
        for (int timed = 0; timed < forms.size(); ++timed) {
            const QRegularExpressionMatch match = matchOf(forms.at(timed), title);
            if (!match.hasMatch())
                continue;
            *of = match.captured(1);
            *when = timed == 0 ? match.captured(2) : QString();
            *whose = each;
            return true;
        }
    }
    return false;
}

} // namespace

QStringList FOLKeptVersionTitle::titles(const QString &title, const QDateTime &saved, Whose whose)
{
    const QStringList forms = formsOf(whose);
    if (!saved.isValid())
        return {forms.last().arg(title)};
    QStringList titles;
    // Title and time go into one arg call, so a %2 inside the title is not taken for the place of
    // the time.
    for (const char *format : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"})
        titles << forms.first().arg(title, saved.toString(QLatin1String(format)));
    return titles;
}

bool FOLKeptVersionTitle::isKept(const QString &title, Whose *whose)
{
    QString of;
    QString when;
    Whose found = Whose::Other;
    if (!parse(title, &of, &when, &found))
        return false;
    if (whose)
        *whose = found;
    return true;
}

QString FOLKeptVersionTitle::of(const QString &title)
{
    QString of;
    QString when;
    Whose whose = Whose::Other;
    return parse(title, &of, &when, &whose) ? of : QString();
}

QString FOLKeptVersionTitle::as(const QString &title, Whose whose)
{
    QString of;
    QString when;
    Whose named = whose;
    if (!parse(title, &of, &when, &named) || named == whose)
        return title;
    const QStringList forms = formsOf(whose);
    // A version without a time keeps the untimed form rather than gaining an empty time.
    return when.isNull() ? forms.last().arg(of) : forms.first().arg(of, when);
}

QString FOLKeptVersionTitle::numbered(const QString &title, int n)
{
    QString of;
    QString when;
    Whose whose = Whose::Other;
    if (!parse(title, &of, &when, &whose))
        return title;
    const QString number = QString::number(n);
    // The number goes where the time stands: "T (as another program saved it)" with 2 becomes "T
    // (as another program saved it, 2)", and a time of "10:30" becomes "10:30, 2". parse reads
    // either back as the time, number included.
    return formsOf(whose).first().arg(
        of, when.isNull() ? number
                          : QCoreApplication::translate("FOLProjectModel", "%1, %2",
                                                        "when a version was saved, and its number among "
                                                        "the versions of the text saved then")
                                .arg(when, number));
}
