#include "folspellchecker.h"

#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "foltextruns.h"

#include <QDebug>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>
#include <QVarLengthArray>

#include <algorithm>

#include <aspell.h>

namespace {

// One configuration for the whole run: every project's speller is made from
// it, so the language is chosen once.
AspellConfig *sharedConfig()
{
    static AspellConfig *config = [] {
        AspellConfig *made = new_aspell_config();
        aspell_config_replace(made, "lang", FOLSpellChecker::language().toLatin1().constData());
        aspell_config_replace(made, "encoding", "utf-8");
        return made;
    }();
    return config;
}

QStringList wordListElements(const AspellWordList *list)
{
    QStringList words;
    if (!list)
        return words;
    AspellStringEnumeration *elements = aspell_word_list_elements(list);
    while (const char *word = aspell_string_enumeration_next(elements))
        words.append(QString::fromUtf8(word));
    delete_aspell_string_enumeration(elements);
    return words;
}

// Every checker of the run that has a speller. Each speller holds its own
// copy of the personal and replacement lists and writes it whole when it
// saves, so a word learnt through one goes to all: it is then known in every
// open project at once, and no speller writes a list that lacks it.
QList<FOLSpellChecker *> &checkersWithSpeller()
{
    static QList<FOLSpellChecker *> checkers;
    return checkers;
}

// Tells the writer once that spelling is off, without waiting for an answer:
// the project opens all the same.
void reportLoadError(const char *title, const char *text, const AspellCanHaveError *error)
{
    const QString message = FOLSpellChecker::tr(text).arg(QString::fromLatin1(aspell_error_message(error)));
    qWarning().noquote() << "Spell checker:" << message;
    FOLMessageBox::notify(QMessageBox::Warning, nullptr, FOLSpellChecker::tr(title), message);
}

} // namespace

FOLSpellChecker::FOLSpellChecker(QObject *parent) : QObject(parent)
{
    FOLApplicationState state;
    const bool showErrors = state.showSpellCheckerLoadErrors();
    bool errorShown = false;

    AspellCanHaveError *result = new_aspell_speller(sharedConfig());
    if (aspell_error_number(result) == 0) {
        m_speller = to_aspell_speller(result);
    } else {
        if (showErrors) {
            reportLoadError(QT_TRANSLATE_NOOP("FOLSpellChecker", "Could not load dictionary"),
                            QT_TRANSLATE_NOOP("FOLSpellChecker", "Error loading dictionary: %1"), result);
            errorShown = true;
        }
        delete_aspell_can_have_error(result);
    }

    if (m_speller) {
        checkersWithSpeller().append(this);
        result = new_aspell_document_checker(m_speller);
        if (aspell_error_number(result) == 0) {
            m_documentChecker = to_aspell_document_checker(result);
        } else {
            if (showErrors) {
                reportLoadError(QT_TRANSLATE_NOOP("FOLSpellChecker", "Could not load document checker"),
                                QT_TRANSLATE_NOOP("FOLSpellChecker", "Error loading document checker: %1"),
                                result);
                errorShown = true;
            }
            delete_aspell_can_have_error(result);
        }
        if (FOLProjectSettings *settings = projectSettings())
            setSessionList(settings->ignoreList());
    }
    // Only a report that was made is not made again: a later failure, in
    // this run or the next, is still reported once.
    if (errorShown)
        state.setShowSpellCheckerLoadErrors(false);

    if (FOLOptions *options = applicationOptions())
        connect(options, &FOLSettings::groupsChanged, this, &FOLSpellChecker::reflectSettings);
    readEnabled();
    // A learnt or ignored word is no longer misspelt, and a word no longer
    // ignored is misspelt again.
    connect(this, &FOLSpellChecker::personalListChanged, this, [this] { m_checkedRuns.clear(); });
    connect(this, &FOLSpellChecker::sessionListChanged, this, [this] { m_checkedRuns.clear(); });
}

FOLSpellChecker::~FOLSpellChecker()
{
    checkersWithSpeller().removeOne(this);
    if (m_documentChecker)
        delete_aspell_document_checker(m_documentChecker);
    if (m_speller)
        delete_aspell_speller(m_speller);
}

QString FOLSpellChecker::language()
{
    const QString name = QLocale::system().name();
    // The C locale names no language; Aspell would look for a dictionary "c".
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en");
    return name;
}

QString FOLSpellChecker::toAspellWord(const QString &text, bool *changed)
{
    QString word = text;
    bool replaced = false;
    for (QChar &c : word) {
        switch (c.unicode()) {
        case 0x2018:
        case 0x2019:
            c = QLatin1Char('\'');
            replaced = true;
            break;
        case 0x201C:
        case 0x201D:
            c = QLatin1Char('"');
            replaced = true;
            break;
        default:
            break;
        }
    }
    if (changed)
        *changed = replaced;
    return word;
}

QList<QStringRef> FOLSpellChecker::check(const QString &text) const
{
    QList<QStringRef> ranges;
    if (!m_documentChecker || text.isEmpty())
        return ranges;
    // A key changes one word of its paragraph, and the paragraph is checked
    // again: each run between spaces is looked up in what the speller said
    // of it before, and only the runs it has not seen go to Aspell, together
    // in one text, a space apart. Aspell never finds a word, nor a web
    // address it leaves out, across an ASCII space (a NUL ends its text, and
    // stands for a space), so a run checked so gives what it gives inside its
    // paragraph.
    const auto isSeparator = [](QChar c) {
        const ushort u = c.unicode();
        return u == ' ' || (u >= '\t' && u <= '\r') || u == 0;
    };
    struct Run
    {
        int start;
        QString text;
    };
    QVector<Run> runs;
    const int size = text.size();
    for (int i = 0; i < size;) {
        if (isSeparator(text.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < size && !isSeparator(text.at(i)))
            ++i;
        runs.append({start, text.mid(start, i - start)});
    }

    // Started afresh when it grew too large, before any run is looked up.
    if (m_checkedRuns.size() >= MaxCheckedRuns)
        m_checkedRuns.clear();
    // Where each unseen run starts in the text that goes to Aspell.
    QHash<QString, QVector<QPair<int, int>>> fresh;
    QVector<QPair<int, QString>> unseenAt;
    QString unseen;
    for (const Run &run : qAsConst(runs)) {
        if (m_checkedRuns.contains(run.text) || fresh.contains(run.text))
            continue;
        fresh.insert(run.text, {});
        if (!unseen.isEmpty())
            unseen += QLatin1Char(' ');
        unseenAt.append({unseen.size(), run.text});
        unseen += run.text;
    }
    if (!unseen.isEmpty()) {
        for (const auto &range : misspelt(unseen)) {
            auto at = std::upper_bound(
                unseenAt.cbegin(), unseenAt.cend(), range.first,
                [](int position, const QPair<int, QString> &run) { return position < run.first; });
            if (at == unseenAt.cbegin())
                continue;
            --at;
            fresh[at->second].append({range.first - at->first, range.second});
        }
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
            // A run of that length is no word: kept, it would only take memory.
            if (it.key().size() <= MaxKeptRunLength)
                m_checkedRuns.insert(it.key(), it.value());
        }
    }

    for (const Run &run : qAsConst(runs)) {
        auto known = fresh.constFind(run.text);
        if (known == fresh.constEnd())
            known = m_checkedRuns.constFind(run.text);
        for (const auto &range : *known)
            ranges.append(text.midRef(run.start + range.first, range.second));
    }
    return ranges;
}

QList<QStringRef> FOLSpellChecker::check(const QString &text, const QTextBlock &block) const
{
    const QVector<int> edges = block.isValid() ? FOLTextRuns::edges(block) : QVector<int>();
    if (edges.isEmpty())
        return check(text);
    QList<QStringRef> ranges;
    int start = 0;
    for (int i = 0; i <= edges.size(); ++i) {
        const int end = i < edges.size() ? qMin(edges.at(i), text.size()) : text.size();
        if (end > start) {
            const QString side = text.mid(start, end - start);
            for (const QStringRef &range : check(side))
                ranges.append(text.midRef(start + range.position(), range.length()));
        }
        start = qMax(start, end);
    }
    return ranges;
}

QVector<QPair<int, int>> FOLSpellChecker::misspelt(const QString &text) const
{
    QVector<QPair<int, int>> ranges;
    QString checked = toAspellWord(text);
    // Aspell ends the text at a NUL character; a space, one for one, keeps
    // the words behind it and their positions.
    checked.replace(QChar(0), QLatin1Char(' '));
    const QByteArray bytes = checked.toUtf8();
    const int n = bytes.size();

    // Aspell reports byte offsets; map each character's first byte to its
    // position in the text (a character beyond the basic plane takes two).
    QVarLengthArray<int, 1024> positions(n + 1);
    int units = 0;
    for (int offset = 0; offset < n;) {
        positions[offset] = units;
        const uchar lead = uchar(bytes.at(offset));
        int length = 1;
        if (lead < 0x80) {
            length = 1;
        } else if (lead < 0xC0) {
            qDebug("illegal encoding, missing multi-byte marker");
            return {};
        } else if (lead < 0xC2) {
            qDebug("illegal encoding, incorrect two byte encoding");
            return {};
        } else if (lead < 0xE0) {
            length = 2;
        } else if (lead < 0xF0) {
            length = 3;
        } else if (lead < 0xF5) {
            length = 4;
            ++units;
        } else {
            qDebug("illegal encoding, restricted or undefined");
            return {};
        }
        ++units;
        // Bytes inside a character are never looked up.
        for (int inner = 1; inner < length && offset + inner < n; ++inner)
            positions[offset + inner] = units;
        offset += length;
    }
    positions[n] = units;

    aspell_document_checker_process(m_documentChecker, bytes.constData(), n);
    for (AspellToken token = aspell_document_checker_next_misspelling(m_documentChecker); token.len != 0;
         token = aspell_document_checker_next_misspelling(m_documentChecker)) {
        const int start = int(token.offset);
        const int end = start + int(token.len);
        if (start < 0 || end > n)
            continue;
        ranges.append(qMakePair(positions[start], positions[end] - positions[start]));
    }
    aspell_document_checker_reset(m_documentChecker);
    return ranges;
}

MisspellingRange FOLSpellChecker::misspellingAt(int position, QTextDocument *document) const
{
    if (!document || !m_documentChecker)
        return {};
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    const QString text = block.text();
    for (const QStringRef &range : check(text, block)) {
        const int start = block.position() + range.position();
        if (start <= position && start + range.length() > position)
            return {start, range.length()};
    }
    return {};
}

QStringList FOLSpellChecker::suggestions(const QString &word) const
{
    if (!m_speller || word.isEmpty())
        return {};
    bool hadQuotes = false;
    const QByteArray bytes = toAspellWord(word, &hadQuotes).toUtf8();
    QStringList suggested =
        wordListElements(aspell_speller_suggest(m_speller, bytes.constData(), bytes.size()));
    if (hadQuotes) {
        for (QString &suggestion : suggested) {
            for (int i = 0; i < suggestion.size(); ++i) {
                if (suggestion.at(i) == QLatin1Char('\''))
                    suggestion[i] = QChar(i == 0 ? 0x2018 : 0x2019);
            }
        }
    }
    return suggested;
}

void FOLSpellChecker::storeReplacement(const QString &misspelt, const QString &correction)
{
    if (misspelt.isEmpty() || correction.isEmpty() || !m_speller)
        return;
    const QByteArray from = toAspellWord(misspelt).toUtf8();
    const QByteArray to = toAspellWord(correction).toUtf8();
    for (FOLSpellChecker *checker : qAsConst(checkersWithSpeller()))
        aspell_speller_store_replacement(checker->m_speller, from.constData(), from.size(), to.constData(),
                                         to.size());
    saveWordLists();
}

void FOLSpellChecker::learnWord(const QString &word)
{
    if (!m_speller || word.isEmpty())
        return;
    const QByteArray bytes = toAspellWord(word).toUtf8();
    const QList<FOLSpellChecker *> checkers = checkersWithSpeller();
    for (FOLSpellChecker *checker : checkers)
        aspell_speller_add_to_personal(checker->m_speller, bytes.constData(), bytes.size());
    saveWordLists();
    for (FOLSpellChecker *checker : checkers)
        emit checker->personalListChanged();
}

void FOLSpellChecker::ignoreWord(const QString &word)
{
    if (!m_speller || word.isEmpty())
        return;
    const QByteArray bytes = toAspellWord(word).toUtf8();
    aspell_speller_add_to_session(m_speller, bytes.constData(), bytes.size());
    storeSessionInProject();
    emit sessionListChanged();
}

void FOLSpellChecker::clearSession()
{
    FOLApplicationState().setShowSpellCheckerLoadErrors(true);
    if (!m_speller)
        return;
    aspell_speller_clear_session(m_speller);
    storeSessionInProject();
    emit sessionListChanged();
}

QStringList FOLSpellChecker::sessionWords() const
{
    if (!m_speller)
        return {};
    return wordListElements(aspell_speller_session_word_list(m_speller));
}

void FOLSpellChecker::setSessionList(const QStringList &words)
{
    if (!m_speller)
        return;
    aspell_speller_clear_session(m_speller);
    for (const QString &word : words) {
        if (word.isEmpty())
            continue;
        const QByteArray bytes = toAspellWord(word).toUtf8();
        aspell_speller_add_to_session(m_speller, bytes.constData(), bytes.size());
    }
    emit sessionListChanged();
}

void FOLSpellChecker::reflectSettings(const QStringList &groups)
{
    if (groups.contains(QStringLiteral("AutoCorrection")))
        readEnabled();
}

void FOLSpellChecker::readEnabled()
{
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    const bool enabled = options->boolValue(FOLSettings::CheckSpellingInNewProjects);
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit isEnabledChanged(enabled);
}

void FOLSpellChecker::saveWordLists()
{
    aspell_speller_save_all_word_lists(m_speller);
    if (aspell_speller_error_number(m_speller) != 0)
        qWarning().noquote() << "Spell checker: could not save the word lists:"
                             << aspell_speller_error_message(m_speller);
}

FOLProjectSettings *FOLSpellChecker::projectSettings() const
{
    auto *model = qobject_cast<FOLProjectModel *>(parent());
    return model ? model->projectSettings() : nullptr;
}

void FOLSpellChecker::storeSessionInProject()
{
    if (FOLProjectSettings *settings = projectSettings())
        settings->setIgnoreList(sessionWords());
}
