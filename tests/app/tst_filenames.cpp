/*
 * Table-driven checks of three free functions: one turns a title into a file name, one gives the
 * next name in a numbered series, and one lists media file extensions. The first two take their
 * cases from the data function of the same name, one row per rule. The extension list is checked
 * as a whole for size, order, repeats and letter case.
 */
#include "folfilenames.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>

// The names made from titles for files and folders, numbered series of names,
// and the extensions that count as audio or video.
class tst_FileNames : public QObject
{
    Q_OBJECT
private slots:
    void safeFileName_data();
    void safeFileName();
    void nextNumberedName_data();
    void nextNumberedName();
    void mediaFileExtensions();
};

void tst_FileNames::safeFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");

    QTest::newRow("colon and full stop") << "Chapter 1: The Start."
                                         << "Chapter 1_ The Start_";
    QTest::newRow("a dot") << "a.b"
                           << "a_b";
    // A run of unsafe characters becomes a single underscore, as the dots here do.
    QTest::newRow("three dots give one underscore") << "a...b"
                                                    << "a_b";
    QTest::newRow("an unsafe character after an underscore adds nothing") << "a_.b"
                                                                          << "a_b";
    // Only unsafe characters are swallowed after an underscore. The dot becomes one and the
    // title's own underscore is kept, so two remain, unlike the case above.
    QTest::newRow("an underscore after a replaced character stays") << "a._b"
                                                                    << "a__b";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("double quotes and blanks stay") << "\"Hello\" world "
                                                   << "\"Hello\" world ";
    // The six characters before "etc" are one unsafe run and shrink to one underscore, so no
    // separator or parent folder is left in the name.
    QTest::newRow("no way out of the folder") << "../../etc/passwd"
                                              << "_etc_passwd";
    QTest::newRow("backslashes") << "a\\b"
                                 << "a_b";
    QTest::newRow("every unsafe character") << "x%*,./:;<=>?[\\]^|y"
                                            << "x_y";
    QTest::newRow("the date of a backup name") << "Novel [5_3_10_2_07_PM]"
                                               << "Novel _5_3_10_2_07_PM_";
    QTest::newRow("other scripts stay") << "Роман.zip"
                                        << "Роман_zip";
}

void tst_FileNames::safeFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    // The leading colons are needed: inside the class the plain name means the test method, which
    // hides the function.
    QCOMPARE(::safeFileName(title), name);
}

void tst_FileNames::nextNumberedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next");

    QTest::newRow("no number") << "Chapter"
                               << "Chapter-1";
    QTest::newRow("a series") << "Chapter-1"
                              << "Chapter-2";
    QTest::newRow("one more digit") << "Scene 9"
                                    << "Scene 10";
    // The digits are read as a number and written back without padding, so 007 gives 8 and not
    // 008.
    QTest::newRow("leading zeros go") << "Scene 007"
                                      << "Scene 8";
    QTest::newRow("only digits") << "2010"
                                 << "2011";
    // With no number at the end, "-1" is appended, even to nothing.
    QTest::newRow("empty") << ""
                           << "-1";
    QTest::newRow("digits inside only") << "3 Scenes"
                                        << "3 Scenes-1";
    // Digits that do not fit an int count as zero, so the series goes on with 1.
    QTest::newRow("too large for an int starts again") << "Take 99999999999"
                                                       << "Take 1";
    // The number still fits an int but its successor does not, so the addition has to be done in a
    // wider type.
    QTest::newRow("the largest int has a successor") << "Take 2147483647"
                                                     << "Take 2147483648";
    // U+0663 is a digit in Unicode, yet only 0 to 9 count here, so the name is treated as having
    // no number.
    QTest::newRow("other digits are no number") << "Scene \u0663"
                                                << "Scene \u0663-1";
}

void tst_FileNames::nextNumberedName()
{
    QFETCH(QString, name);
    QFETCH(QString, next);
    QCOMPARE(::nextNumberedName(name), next);
}

void tst_FileNames::mediaFileExtensions()
{
    const QStringList extensions = ::mediaFileExtensions();
    QCOMPARE(extensions.size(), 124);
    // Repeats are part of the list: 124 entries with 86 different ones leave 38 repeats, so code
    // that needs each extension once must remove them itself.
    QCOMPARE(QSet<QString>(extensions.cbegin(), extensions.cend()).size(), 86);
    QCOMPARE(extensions.mid(0, 4), (QStringList{"afl", "aif", "aif", "aifc"}));
    // Position 121 to the end is the last three of the 124 entries.
    QCOMPARE(extensions.mid(121), (QStringList{"xdr", "xm", "xsr"}));
    // Sorting a copy and comparing shows that the list is already in order, with equal entries
    // side by side.
    QStringList sorted = extensions;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(extensions, sorted);
    QCOMPARE(extensions.count("mp3"), 5);
    QCOMPARE(extensions.count("mp2"), 5);
    QCOMPARE(extensions.count("mid"), 4);
    QCOMPARE(extensions.count("avi"), 3);
    QCOMPARE(extensions.count("wav"), 2);
    QCOMPARE(extensions.count("ogg"), 1);
    // Entries are in lower case, so an extension taken from a file name has to be lowered before
    // it is looked up.
    for (const QString &extension : extensions)
        QCOMPARE(extension, extension.toLower());
    // Built once: asking again neither grows nor changes the list.
    QCOMPARE(::mediaFileExtensions(), extensions);
}

// Needs no display, as only a core application is created.
QTEST_GUILESS_MAIN(tst_FileNames)
#include "tst_filenames.moc"
