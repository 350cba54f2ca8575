/*
 * Checks the form that describes a project as a template, and the saving of a project as a
 * template file. Message boxes and file dialogs are answered by hooks set once for the run: they
 * record what was asked and reply from members that a test fills beforehand. The form itself is
 * run for real, and saveAsTemplate() fills it in from a timer while the save call is waiting on
 * it. Later tests damage files or take away permissions, then check what the writer is told and
 * that no template is left behind. init() clears the records and the templates folder before each
 * run.
 */
#include "folfiledialog.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltemplateinfodialog.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"
#include "templatenames.h"
#include "usertemplatesfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Translates a few texts of one context, as a translation file would.
class SmallTranslator : public QTranslator
{
public:
    explicit SmallTranslator(const QHash<QString, QString> &texts) : m_texts(texts) {}
    // Qt sends no LanguageChange event when an empty translator is installed, and a translator
    // with no file loaded counts as empty. Without this override an open dialog would not be told
    // to renew its texts.
    bool isEmpty() const override { return false; }
    // A null string means "no translation here", and Qt then falls back to the source text. That
    // is the answer for other contexts and for a text missing from the table.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "FOLTemplateInfoDialog") != 0)
            return QString();
        return m_texts.value(QString::fromUtf8(source));
    }

private:
    QHash<QString, QString> m_texts;
};

// A picture of the writer's own: two colours, so that a change shows.
QImage ownPicture(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    QPainter painter(&image);
    // Half the size in each direction: a picture of 40 by 30 gets a green corner of 20 by 15 on
    // red. A cropped or mirrored copy would differ.
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(20, 160, 40));
    return image;
}

// Callers give either the name of a built-in picture or a picture of their own. The default null
// image stands for having none.
TemplateInfo record(const QString &title, const QString &category, const QString &imageName,
                    const QImage &custom = QImage())
{
    TemplateInfo info;
    info.setTitle(title);
    info.setDescription(title + QStringLiteral(" described"));
    info.setCategory(category);
    info.setCustomImage(custom);
    info.setImageName(imageName);
    return info;
}

// A file that cannot be opened reads as empty, so a caller looking for certain bytes in it fails
// rather than crashes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets a TemplateInfo travel in a QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(TemplateInfo)

// The description of a project as a template, and saving a project as one.
class tst_TemplateInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void theVocabulary();
    void userTemplatesFolderIsMadeWhenMissing();
    void theControls();
    void recordsShowAndComeBack_data();
    void recordsShowAndComeBack();
    void choosingAnIcon();
    void savingTheIcon_data();
    void savingTheIcon();
    void savingAProjectAsTemplate();
    void aTemplateThatCannotBeWrittenIsReported();
    void aTemplatesFolderThatCannotBeWrittenIsNamed();
    void aDamagedDocumentIsNamedAsTheReason_data();
    void aDamagedDocumentIsNamedAsTheReason();
    void everyBlockerIsToldBeforeTheForm_data();
    void everyBlockerIsToldBeforeTheForm();
    void aFolderThatCannotBeListedMakesNoTemplate_data();
    void aFolderThatCannotBeListedMakesNoTemplate();
    void textsFollowTheLanguage();

private:
    // Runs the template dialog that saving a project as a template shows:
    // the function fills it in; returns whether the save reported success.
    bool saveAsTemplate(FOLProjectModel *model, const std::function<void(FOLTemplateInfoDialog *)> &fill);
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    // The three lists grow together, one entry per message box, so the same index in each belongs
    // to the same box.
    QStringList m_boxes;
    QStringList m_informativeTexts;
    QStringList m_titles;
    // The reply to boxes that offer a choice; a box with a single button is answered with Ok
    // whatever this holds.
    QMessageBox::StandardButton m_answer = QMessageBox::NoButton;
    QList<FOLFileDialog::Request> m_requests;
    // The path the next file dialogs return. Empty stands for a cancelled dialog.
    QString m_fileAnswer;
};

void tst_TemplateInfoDialog::initTestCase()
{
    // The hook replies in place of a user, so that no box blocks the run. The texts are copied
    // here because the box belongs to the caller and may be gone when the test looks.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        m_informativeTexts << box->informativeText();
        m_titles << box->windowTitle();
        return box->buttons().size() == 1 ? QMessageBox::Ok : m_answer;
    });
    FOLFileDialog::setAnswer([this](const FOLFileDialog::Request &request) {
        m_requests << request;
        return m_fileAnswer.isEmpty() ? QStringList() : QStringList{m_fileAnswer};
    });
}

void tst_TemplateInfoDialog::init()
{
    // init() also runs before each data row, so rows cannot see one another's boxes, answers or
    // templates.
    m_boxes.clear();
    m_informativeTexts.clear();
    m_titles.clear();
    m_answer = QMessageBox::NoButton;
    m_requests.clear();
    m_fileAnswer.clear();
    // Emptied so that a listing of the folder shows just what the current test wrote.
    QDir(userTemplatesFolder()).removeRecursively();
    // The dialogs are expected to start in the documents folder. mkpath() also succeeds when the
    // folder is there already.
    QVERIFY(QDir().mkpath(documents()));
}

void tst_TemplateInfoDialog::cleanupTestCase()
{
    // The hooks hold a pointer to this object, so they are taken back before it is destroyed.
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
}

void tst_TemplateInfoDialog::theVocabulary()
{
    QCOMPARE(templateCategories(),
             (QStringList{"Blank", "Fiction", "NonFiction", "Scriptwriting", "Poetry", "Miscellaneous"}));
    // Equal addresses, not just equal contents: repeated calls must hand out a reference to one
    // and the same list.
    QCOMPARE(&templateCategories(), &templateCategories());
    const QStringList names = templateIconNames();
    QCOMPARE(names.size(), 17);
    // The first, the eighth and the last name pin the order, because the rows of the icon box
    // follow this list.
    QCOMPARE(names.first(), QStringLiteral("TemplateBlank"));
    QCOMPARE(names.at(7), QStringLiteral("TemplateStageplay"));
    QCOMPARE(names.last(), QStringLiteral("TemplateGenericText"));
    // Every name has its picture.
    for (const QString &name : names)
        QVERIFY2(!QImage(QStringLiteral(":/TemplateIcons/") + name).isNull(), qPrintable(name));

    // Without a translation a display name is the key itself; only the
    // lists' own texts have one.
    QCOMPARE(categoryDisplayName(QStringLiteral("NonFiction")), QStringLiteral("NonFiction"));
    // The lookup is exact: a different case, a shortened key or a key from the other list gives an
    // empty string, not the key back.
    QCOMPARE(categoryDisplayName(QStringLiteral("nonfiction")), QString());
    QCOMPARE(categoryDisplayName(QStringLiteral("Misc")), QString());
    QCOMPARE(iconDisplayName(QStringLiteral("TemplateSitCom")), QStringLiteral("TemplateSitCom"));
    QCOMPARE(iconDisplayName(QStringLiteral("Fiction")), QString());
}

void tst_TemplateInfoDialog::userTemplatesFolderIsMadeWhenMissing()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString folder = QDir(data).absoluteFilePath(QStringLiteral("ProjectTemplates"));
    // The parent goes too, so the call below has to make the whole path and not just its last
    // folder.
    QDir(data).removeRecursively();
    QCOMPARE(userTemplatesFolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());

    // A file in its place: templates go to the temporary folder.
    QVERIFY(QDir(folder).removeRecursively());
    // With a plain file of that name in the way, the folder can be neither found nor made.
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(userTemplatesFolder(), QDir::tempPath());
    // The blocking file must be gone before the next test. init() removes whatever
    // userTemplatesFolder() returns, and with this file in place that would be the temporary
    // folder itself.
    QVERIFY(QFile::remove(folder));
}

void tst_TemplateInfoDialog::theControls()
{
    FOLTemplateInfoDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Template Info"));
    auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("categoryCombo"));
    QCOMPARE(categories->count(), 6);
    for (int i = 0; i < 6; ++i) {
        // The text is what the writer reads and may be translated; the data is the key that gets
        // stored. Without a translator the two are equal.
        QCOMPARE(categories->itemText(i), templateCategories().at(i));
        QCOMPARE(categories->itemData(i).toString(), templateCategories().at(i));
    }
    // The names, a separator, and "Custom..." last, without a name.
    auto *icons = dialog.findChild<QComboBox *>(QStringLiteral("iconCombo"));
    // 17 names in rows 0 to 16, the separator in row 17 and "Custom..." in row 18 make 19.
    QCOMPARE(icons->count(), 19);
    for (int i = 0; i < 17; ++i)
        QCOMPARE(icons->itemData(i).toString(), templateIconNames().at(i));
    QCOMPARE(icons->itemText(14), QStringLiteral("TemplateSitCom"));
    // Qt marks a separator row of a combo box with this text under the accessible description
    // role, which is how it can be told from an ordinary row.
    QCOMPARE(icons->itemData(17, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    QCOMPARE(icons->itemText(18), QStringLiteral("Custom..."));
    QVERIFY(!icons->itemData(18).isValid());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("storageLocationLabel"))->text(),
             QStringLiteral("Templates are saved in ") + userTemplatesFolder());
}

void tst_TemplateInfoDialog::recordsShowAndComeBack_data()
{
    // The first record is put into the form, the two strings are what its boxes should then show,
    // and the last record is what should come out again.
    QTest::addColumn<TemplateInfo>("given");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<TemplateInfo>("taken");

    const QImage own = ownPicture(QSize(40, 30));
    // The one row where the record changes on the way: an empty category comes back as "Blank".
    // The slash in the title is kept, since it matters only for a file name.
    QTest::newRow("no category: Blank")
        << record(QStringLiteral("Act 1/2"), QString(), QStringLiteral("TemplateNovel")) << "Blank"
        << "TemplateNovel" << record(QStringLiteral("Act 1/2"), QStringLiteral("Blank"), "TemplateNovel");
    QTest::newRow("a picture of the writer's own")
        << record(QStringLiteral("Mine"), QStringLiteral("Poetry"), QString(), own) << "Poetry"
        << "Custom..." << record(QStringLiteral("Mine"), QStringLiteral("Poetry"), QString(), own);
    QTest::newRow("a built-in picture")
        << record(QStringLiteral("Plays"), QStringLiteral("Scriptwriting"), QStringLiteral("TemplatePlayUK"))
        << "Scriptwriting"
        << "TemplatePlayUK"
        << record(QStringLiteral("Plays"), QStringLiteral("Scriptwriting"), QStringLiteral("TemplatePlayUK"));
    QTest::newRow("the stage play picture")
        << record(QStringLiteral("Stage"), QStringLiteral("Fiction"), QStringLiteral("TemplateStageplay"))
        << "Fiction"
        << "TemplateStageplay"
        << record(QStringLiteral("Stage"), QStringLiteral("Fiction"), QStringLiteral("TemplateStageplay"));
}

void tst_TemplateInfoDialog::recordsShowAndComeBack()
{
    QFETCH(TemplateInfo, given);
    QFETCH(QString, category);
    QFETCH(QString, icon);
    QFETCH(TemplateInfo, taken);

    FOLTemplateInfoDialog dialog;
    dialog.setTemplateInfo(given);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("titleEdit"))->text(), given.title());
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("categoryCombo"))->currentText(), category);
    QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("descriptionEdit"))->toPlainText(),
             given.description());
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("iconCombo"))->currentText(), icon);
    const QPixmap shown =
        dialog.findChild<QLabel *>(QStringLiteral("iconDisplay"))->pixmap(Qt::ReturnByValue);
    // image() yields the picture the record stands for, built-in or the writer's own, so one
    // comparison fits both sorts of row.
    QCOMPARE(shown.size(), given.image().size());

    const TemplateInfo result = dialog.templateInfo();
    QCOMPARE(result.title(), taken.title());
    QCOMPARE(result.description(), taken.description());
    QCOMPARE(result.category(), taken.category());
    QCOMPARE(result.imageName(), taken.imageName());
    QCOMPARE(result.customImage(), taken.customImage());
    // record() sets no version, yet the record taken from the form has to carry one.
    QCOMPARE(result.version(), QStringLiteral("1.0"));
}

void tst_TemplateInfoDialog::choosingAnIcon()
{
    FOLTemplateInfoDialog dialog;
    auto *icons = dialog.findChild<QComboBox *>(QStringLiteral("iconCombo"));
    auto *display = dialog.findChild<QLabel *>(QStringLiteral("iconDisplay"));
    // Qt emits activated() when a user picks an entry, not when the index is set by code, so the
    // helper sends it by hand. It also fires when the entry was already current, which lets the
    // test choose "Custom..." several times running.
    const auto choose = [icons](int index) {
        icons->setCurrentIndex(index);
        emit icons->activated(index);
    };
    const int custom = icons->count() - 1;
    dialog.setTemplateInfo(record(QStringLiteral("Mine"), QString(), QString(), ownPicture(QSize(50, 50))));

    // A built-in picture after one's own: the name, and no picture of one's own.
    choose(icons->findData(QStringLiteral("TemplateNovel")));
    TemplateInfo info = dialog.templateInfo();
    QCOMPARE(info.imageName(), QStringLiteral("TemplateNovel"));
    QVERIFY(info.customImage().isNull());
    // Picking a built-in picture must not open a file dialog.
    QVERIFY(m_requests.isEmpty());

    // "Custom..." asks for a picture; cancelled, the blank picture stands,
    // and becomes the template's own.
    choose(custom);
    QCOMPARE(m_requests.size(), 1);
    const FOLFileDialog::Request request = m_requests.first();
    QCOMPARE(request.kind, FOLFileDialog::OpenFile);
    QCOMPARE(request.caption, QStringLiteral("Open Image"));
    QCOMPARE(request.directory, documents());
    // The start, the end and the PNG entry are compared, which leaves the other formats in the
    // list free to vary.
    QVERIFY(request.filter.startsWith(QStringLiteral("Image (*.")));
    QVERIFY(request.filter.contains(QStringLiteral(" *.png")));
    QVERIFY(request.filter.endsWith(QLatin1Char(')')));
    const QImage blank = TemplateInfo().image();
    info = dialog.templateInfo();
    QCOMPARE(info.imageName(), QString());
    QCOMPARE(info.customImage(), blank);

    // A picture from a file fits in 128 pixels, keeping its shape.
    QTemporaryDir folder;
    m_fileAnswer = folder.filePath(QStringLiteral("wide.png"));
    // The longer side sets the scale: 300 by 150 shrinks by 128/300 to 128 by 64.
    QVERIFY(ownPicture(QSize(300, 150)).save(m_fileAnswer));
    choose(custom);
    QCOMPARE(display->pixmap(Qt::ReturnByValue).size(), QSize(128, 64));
    info = dialog.templateInfo();
    QCOMPARE(info.imageName(), QString());
    QCOMPARE(info.customImage().size(), QSize(128, 64));

    // A file that is no picture shows nothing, and the record keeps the
    // blank picture's name.
    m_fileAnswer = folder.filePath(QStringLiteral("notes.png"));
    // The name ends like a picture's, so the failure has to come from reading the contents.
    QFile notes(m_fileAnswer);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    notes.close();
    choose(custom);
    QVERIFY(display->pixmap(Qt::ReturnByValue).isNull());
    info = dialog.templateInfo();
    QCOMPARE(info.imageName(), QStringLiteral("TemplateBlank"));
    QVERIFY(info.customImage().isNull());
}

void tst_TemplateInfoDialog::savingTheIcon_data()
{
    // The second column holds the first bytes the saved file must have. Where it is empty, no file
    // is expected at all. The third tells whether a message box reports the failure, so
    // "cancelled" has no file and no report either.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("reported");

    QTest::newRow("PNG") << "icon.png" << QByteArray("\x89PNG") << false;
    // The ending is in capitals and must still select the format.
    QTest::newRow("JPEG, by the file's ending") << "icon.JPG" << QByteArray("\xff\xd8") << false;
    // The format falls back to PNG, but the file keeps the name that was asked for: the test reads
    // "icon", without an ending.
    QTest::newRow("no ending: PNG") << "icon" << QByteArray("\x89PNG") << false;
    QTest::newRow("a folder that is missing") << "missing/icon.png" << QByteArray() << true;
    QTest::newRow("an ending no picture has") << "icon.txt" << QByteArray() << true;
    QTest::newRow("cancelled") << "" << QByteArray() << false;
}

void tst_TemplateInfoDialog::savingTheIcon()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QFETCH(bool, reported);

    QTemporaryDir folder;
    // The cancelled row must leave the answer empty. Joining an empty name to the folder would
    // give the folder's own path instead.
    m_fileAnswer = name.isEmpty() ? QString() : folder.filePath(name);
    FOLTemplateInfoDialog dialog;
    dialog.setTemplateInfo(record(QStringLiteral("Novel"), QString(), QStringLiteral("TemplateNovel")));
    // Called by name, so the slot need not be public. A renamed slot would not stop the build; the
    // call would do nothing and the count of requests below would be 0.
    QMetaObject::invokeMethod(&dialog, "saveIconAsFile");

    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().kind, FOLFileDialog::SaveFile);
    QCOMPARE(m_requests.first().caption, QStringLiteral("Save Icon As"));
    QCOMPARE(m_requests.first().directory, documents());
    QVERIFY(m_requests.first().filter.startsWith(QStringLiteral("Image (*.")));
    QCOMPARE(m_boxes, reported ? QStringList{QStringLiteral("Could Not Save the File %1.")
                                                 .arg(QFileInfo(m_fileAnswer).fileName())}
                               : QStringList());
    if (!start.isEmpty()) {
        QVERIFY(contents(m_fileAnswer).startsWith(start));
        const QImage saved(m_fileAnswer);
        // The blank picture's size serves as the measure for the novel's icon, so the test expects
        // these two built-in pictures to be equally large.
        QCOMPARE(saved.size(), TemplateInfo().image().size());
    } else {
        // Hidden entries are listed too, so a half-written working file would be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
}

bool tst_TemplateInfoDialog::saveAsTemplate(FOLProjectModel *model,
                                            const std::function<void(FOLTemplateInfoDialog *)> &fill)
{
    bool shown = false;
    // Fires once the dialog runs; gone with this call when it never did.
    QTimer timer;
    // saveProjectAsTemplate() does not return while its form is open, so the form has to be filled
    // in from inside the event loop. A timeout of zero fires as soon as that loop runs.
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&] {
        // If something other than the form is on top, nothing is filled in and the call reports
        // false. The function passed in must accept or reject the form, or the save would go on
        // waiting.
        auto *dialog = qobject_cast<FOLTemplateInfoDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        fill(dialog);
    });
    timer.start(0);
    const bool saved = FOLTemplateInfoDialog::saveProjectAsTemplate(model, nullptr);
    // A save that succeeded without showing the form is false as well. A test that expects false
    // therefore also looks at the boxes or at a flag of its own, to tell a refusal from a form
    // that never came.
    return shown && saved;
}

void tst_TemplateInfoDialog::savingAProjectAsTemplate()
{
    QTemporaryDir folder;
    FOLProjectFolderFormat format;
    FOLProjectModel model(folder.filePath(QStringLiteral("Novel.folia")), &format);
    model.setUpProject();
    QVERIFY(model.forceSave());
    // A change not saved yet goes into the template too.
    const QModelIndex first = model.index(0, 0, model.draftFolderIndex());
    FOLTextDocument *text = model.textDocument(first);
    // Made after forceSave(), so the change exists in memory and not yet in the project's files.
    QTextCursor(text).insertText(QStringLiteral("Fresh words"));
    model.releaseDocument(text);
    QVERIFY(model.isModified());

    // The title typed below is "Act 1/2". A slash cannot stand in a file name, so the file has an
    // underscore there while the record inside keeps the title as typed.
    const QString path =
        QDir(userTemplatesFolder()).absoluteFilePath(QStringLiteral("Act 1_2.foliatemplate"));
    // Returns the function that fills in the form, so the same steps can be repeated with another
    // description. The description is captured by value and travels with it.
    const auto describe = [](const QString &description) {
        return [description](FOLTemplateInfoDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Act 1/2"));
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("descriptionEdit"))->setPlainText(description);
            dialog->accept();
        };
    };
    QVERIFY(saveAsTemplate(&model, describe(QStringLiteral("Two acts"))));
    // Making the template saves the project first, which is how the unsaved words get into it.
    QVERIFY(!model.isModified());
    QCOMPARE(model.templateInfo().title(), QStringLiteral("Act 1/2"));
    TemplateInfo written;
    QVERIFY(format.readTemplateInfoFile(path, written));
    QCOMPARE(written.title(), QStringLiteral("Act 1/2"));
    QCOMPARE(written.description(), QStringLiteral("Two acts"));
    QCOMPARE(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Act 1_2.foliatemplate"});

    // A project made from it has the text as it was, and the description
    // just given.
    const QString made = folder.filePath(QStringLiteral("Made.folia"));
    // The document is looked for under the identity it has in the original project, so unpacking
    // must keep the identities.
    QVERIFY(format.unpackTemplate(path, made));
    QVERIFY(contents(made + QStringLiteral("/Files/Docs/") + documentFileName(model.identity(first), 0))
                .contains("Fresh words"));
    TemplateInfo carried;
    QVERIFY(format.readTemplateInfo(made, carried));
    QCOMPARE(carried.description(), QStringLiteral("Two acts"));

    // The same title again: asked first; No keeps the template there.
    const QByteArray before = contents(path);
    // The form is accepted here and the refusal comes from the question after it, so the save as a
    // whole reports false.
    m_answer = QMessageBox::No;
    QVERIFY(!saveAsTemplate(&model, describe(QStringLiteral("Three acts"))));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("File Act 1_2.foliatemplate Already Exists.  Continue?")});
    QCOMPARE(contents(path), before);
    m_answer = QMessageBox::Yes;
    QVERIFY(saveAsTemplate(&model, describe(QStringLiteral("Three acts"))));
    QVERIFY(format.readTemplateInfoFile(path, written));
    QCOMPARE(written.description(), QStringLiteral("Three acts"));

    // Cancelled: nothing changes.
    m_boxes.clear();
    // The title was typed before the form was cancelled; neither the model nor the folder may pick
    // it up.
    QVERIFY(!saveAsTemplate(&model, [](FOLTemplateInfoDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Other"));
        dialog->reject();
    }));
    QCOMPARE(model.templateInfo().title(), QStringLiteral("Act 1/2"));
    QCOMPARE(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Act 1_2.foliatemplate"});
    QVERIFY(m_boxes.isEmpty());

    // Without a title the template is still found by a name.
    QVERIFY(saveAsTemplate(&model, [](FOLTemplateInfoDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->clear();
        dialog->accept();
    }));
    QVERIFY(QFile::exists(
        QDir(userTemplatesFolder()).absoluteFilePath(QStringLiteral("Untitled.foliatemplate"))));
}

void tst_TemplateInfoDialog::aTemplateThatCannotBeWrittenIsReported()
{
    // A project whose save fails gives no template: it would miss its changes.
    QTemporaryDir folder;
    // Without a format the model has nothing to save itself with, and marking it as modified makes
    // a save necessary.
    FOLProjectModel unsaved(folder.filePath(QStringLiteral("Novel.folia")), nullptr);
    unsaved.setUpProject();
    unsaved.markProjectAsModified();
    QVERIFY(!saveAsTemplate(&unsaved, [](FOLTemplateInfoDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Lost"));
        dialog->accept();
    }));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Could Not Save the File Lost.foliatemplate.")});
    QCOMPARE(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_TemplateInfoDialog::aTemplatesFolderThatCannotBeWrittenIsNamed()
{
    QTemporaryDir folder;
    FOLProjectFolderFormat format;
    FOLProjectModel model(folder.filePath(QStringLiteral("Novel.folia")), &format);
    model.setUpProject();
    QVERIFY(model.forceSave());
    const QString templates = userTemplatesFolder();
    QVERIFY(QDir().mkpath(templates));
    // Reading and entering stay allowed while writing is taken away, so the folder can be found
    // and listed but no file can be made in it.
    QVERIFY(QFile::setPermissions(templates, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write permission back however the test ends, a failed check included.
    const auto writable = qScopeGuard(
        [&] { QFile::setPermissions(templates, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    QVERIFY(!saveAsTemplate(&model, [](FOLTemplateInfoDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Locked"));
        dialog->accept();
    }));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Could Not Save the File Locked.foliatemplate.")});
    // The folder as the writer knows it, the reason and what to do; no
    // file of the program's own making.
    const QString informative = m_informativeTexts.value(0);
    // Only the end of the text is fixed, so an introduction may stand before it. The path is
    // compared in the platform's own notation, as the writer sees it.
    QVERIFY2(informative.endsWith(QStringLiteral("The folder %1 cannot be written to: Permission denied. "
                                                 "Choose a folder you can write to.")
                                      .arg(QDir::toNativeSeparators(templates))),
             qPrintable(informative));
    // A path with "/." in it would be a hidden working file, which means nothing to the writer.
    QVERIFY2(!informative.contains(QStringLiteral("/.")), qPrintable(informative));
    QCOMPARE(QDir(templates).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_TemplateInfoDialog::aDamagedDocumentIsNamedAsTheReason_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("whileFilledIn");
    QTest::addColumn<QString>("told");
    // Six rows: three kinds of damage, each done before the project is opened and again while the
    // form is open. The expected words turn to the plural when two files are damaged.
    for (const bool whileFilledIn : {false, true}) {
        const char *when = whileFilledIn ? "while the form is filled in" : "before";
        QTest::addRow("cut short %s", when) << "cut short" << whileFilledIn << "the document below";
        QTest::addRow("a picture in its place %s", when)
            << "picture" << whileFilledIn << "the document below";
        QTest::addRow("the text cut short and a picture for the notes %s", when)
            << "both" << whileFilledIn << "the documents below";
    }
}

// A template refused for a document read only in part (or not at all) is no
// failure to write a file: the writer hears which document, and why.
void tst_TemplateInfoDialog::aDamagedDocumentIsNamedAsTheReason()
{
    QFETCH(QString, damage);
    QFETCH(bool, whileFilledIn);
    QFETCH(QString, told);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    QString file;
    QString notesFile;
    {
        // The block ends this model before its files are damaged and the project is opened anew,
        // so nothing it holds in memory can stand in for the files.
        FOLProjectModel model(path, &format);
        model.setUpProject();
        const QModelIndex first = model.index(0, 0, model.draftFolderIndex());
        model.setTitle(first, QStringLiteral("Harbour"));
        FOLTextDocument *text = model.textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("Alpha beta gamma delta epsilon zeta."));
        model.releaseDocument(text);
        FOLTextDocument *notes = model.notesDocument(first);
        QTextCursor(notes).insertText(QStringLiteral("Moor the boat."));
        model.releaseDocument(notes);
        QVERIFY(model.forceSave());
        // Writes may still be running after forceSave() returns. Waiting makes sure that the files
        // are complete, and that no late write replaces the damage.
        format.waitForBackgroundWrites();
        // The file names depend on the document's identity, which has to be asked while the model
        // is still there.
        file = docsPathOf(path).filePath(documentFileName(model.identity(first), FOLTextDocument::MainText));
        notesFile =
            docsPathOf(path).filePath(documentFileName(model.identity(first), FOLTextDocument::Notes));
    }
    QFile text(file);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray whole = text.readAll();
    text.close();
    // The cut below is placed by this word. If it were not in the file, indexOf() would give -1
    // and the cut would fall after 4 bytes, a different kind of damage from the one meant.
    QVERIFY(whole.contains("gamma"));
    // The length is given because the bytes include zeros, at which a plain string would end.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QMap<QString, QByteArray> damages;
    // Keeps the file up to the end of "gamma", whose five letters are the 5 added to its position.
    // The "both" rows pass here too and get their second file further down.
    if (damage != QLatin1String("picture"))
        damages.insert(file, whole.left(whole.indexOf("gamma") + 5));
    if (damage == QLatin1String("picture"))
        damages.insert(file, picture);
    if (damage == QLatin1String("both"))
        damages.insert(notesFile, picture);
    // Runs at one of two moments, so it reports failure through its result: a QVERIFY inside a
    // lambda would not end the test.
    const auto damageFile = [&] {
        for (auto it = damages.cbegin(); it != damages.cend(); ++it) {
            QFile damaged(it.key());
            if (!damaged.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                damaged.write(it.value()) != it.value().size())
                return false;
        }
        return true;
    };
    if (!whileFilledIn)
        QVERIFY(damageFile());

    // Opened after any damage done beforehand, so the model meets the files as they now are.
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    bool filledIn = false;
    bool damagedMeanwhile = false;
    QVERIFY(!saveAsTemplate(model.get(), [&](FOLTemplateInfoDialog *dialog) {
        filledIn = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Harbour Novel"));
        if (whileFilledIn)
            damagedMeanwhile = damageFile();
        dialog->accept();
    }));
    // Damage the program can see at once is told before the writer fills
    // in the form for nothing; damage done meanwhile, after it.
    QCOMPARE(filledIn, whileFilledIn);
    // Shows that damaging the files from inside the form really worked; otherwise the later checks
    // would rest on whole files.
    QCOMPARE(damagedMeanwhile, whileFilledIn);
    // A refusal must not be dressed up as a failed write, so no box may speak of saving.
    QVERIFY2(m_boxes.filter(QStringLiteral("Could Not Save")).isEmpty(), qPrintable(m_boxes.join('\n')));
    int refusal = -1;
    for (int box = 0; box < m_boxes.size() && refusal < 0; ++box) {
        if (m_boxes.at(box).startsWith(QLatin1String("No template was made")))
            refusal = box;
    }
    QVERIFY2(refusal >= 0, qPrintable(m_boxes.join('\n')));
    QCOMPARE(m_boxes.size(), 1);
    // What is wrong, said once; then the file and its document.
    const QString said = m_boxes.at(refusal) + QLatin1Char('\n') + m_informativeTexts.value(refusal);
    QVERIFY2(m_boxes.at(refusal).contains(told), qPrintable(said));
    QCOMPARE(said.count(QStringLiteral("No template was made")), 1);
    // Case is ignored so that a repeat at the start of a sentence is counted as well.
    QCOMPARE(said.count(told, Qt::CaseInsensitive), 1);
    const QString why = m_informativeTexts.value(refusal);
    QVERIFY2(why.contains(QStringLiteral("\"Harbour\"")) && !why.contains(QLatin1String(".damaged")),
             qPrintable(why));
    for (const QString &each : damages.keys())
        QVERIFY2(why.count(QDir::toNativeSeparators(each)) == 1, qPrintable(why));
    // The text before its notes, each on its own line.
    if (damage == QLatin1String("both"))
        QVERIFY2(why.split(QLatin1Char('\n')).size() == 2 && why.indexOf(file) < why.indexOf(notesFile),
                 qPrintable(why));
    QCOMPARE(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_TemplateInfoDialog::everyBlockerIsToldBeforeTheForm_data()
{
    // Four kinds of damage times five kinds of file, less the one combination skipped below, make
    // 19 rows.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("kind");
    for (const char *damage : {"gone", "unreadable", "cut short", "nothing readable"}) {
        for (const char *kind : {"text", "notes", "synopsis", "snapshot", "project note"}) {
            // A snapshot that is gone is not carried: nothing to refuse.
            if (qstrcmp(damage, "gone") == 0 && qstrcmp(kind, "snapshot") == 0)
                continue;
            QTest::addRow("%s %s", damage, kind) << damage << kind;
        }
    }
}

// A template is made whole or not at all: before the form is shown, one box
// names every file that keeps it from being made, whatever is wrong with it,
// in binder order, and no template file is written. A template carries no
// snapshots: a damaged one keeps none from being made.
void tst_TemplateInfoDialog::everyBlockerIsToldBeforeTheForm()
{
    QFETCH(QString, damage);
    QFETCH(QString, kind);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    QString damaged;
    QString first;
    {
        FOLProjectModel model(path, &format);
        model.setUpProject();
        const QModelIndex harbour = model.index(0, 0, model.draftFolderIndex());
        model.setTitle(harbour, QStringLiteral("Harbour"));
        // Row 0 is the document from setUpProject(), so the second scene goes in at row 1. That
        // order decides which file must be named first.
        QVERIFY(model.insertRows(1, 1, model.draftFolderIndex()));
        const QModelIndex crossing = model.index(1, 0, model.draftFolderIndex());
        model.setTitle(crossing, QStringLiteral("Crossing"));
        for (const auto &[index, words] : {std::pair{QModelIndex(harbour), "Gulls over the harbour wall."},
                                           std::pair{QModelIndex(crossing), "The ferry left at dawn."}}) {
            FOLTextDocument *text = model.textDocument(index);
            QTextCursor(text).insertText(QString::fromUtf8(words));
            model.releaseDocument(text);
        }
        FOLTextDocument *notes = model.notesDocument(crossing);
        QTextCursor(notes).insertText(QStringLiteral("Check the timetable twice over."));
        model.releaseDocument(notes);
        model.setSynopsis(crossing, QStringLiteral("The crossing, in a storm."));
        const int note = model.addProjectNote(QStringLiteral("Timetable"));
        QTextCursor(model.projectNote(note)).insertText(QStringLiteral("Ferries at six and at nine."));
        QVERIFY(model.forceSave());
        QVERIFY(model.takeSnapshot(crossing, QStringLiteral("Before the storm")));
        // Saved again now that the snapshot has been taken, and then waited for, so the files
        // damaged below are finished ones.
        QVERIFY(model.forceSave());
        format.waitForBackgroundWrites();
        const int id = model.identity(crossing);
        first = docsPathOf(path).absoluteFilePath(documentFileName(model.identity(harbour), 0));
        // Each kind of file has its own place: project notes in a folder of their own, snapshots
        // under the document's identity and named by their date, the rest among the documents with
        // a name made from identity and part.
        if (kind == QLatin1String("project note"))
            damaged =
                QFileInfo(filesEntryPath(path, QStringLiteral("ProjectNotes/") + projectNoteFileName(note)))
                    .absoluteFilePath();
        else if (kind == QLatin1String("snapshot"))
            damaged = QDir(snapshotsPathOf(path, id))
                          .absoluteFilePath(formatDateTime(model.snapshots(crossing).value(0).date(), true) +
                                            QStringLiteral(".rtf"));
        else
            damaged = docsPathOf(path).absoluteFilePath(
                documentFileName(id, kind == QLatin1String("notes")      ? FOLTextDocument::Notes
                                     : kind == QLatin1String("synopsis") ? FOLTextDocument::Synopsis
                                                                         : FOLTextDocument::MainText));
    }
    // Guards the path worked out above. With a wrong one the damage would miss and the rows would
    // prove nothing.
    QVERIFY2(QFileInfo(damaged).isFile(), qPrintable(damaged));
    QVERIFY(QFileInfo(first).isFile());
    // Besides the damage of the row, the first scene's text cannot be opened.
    QVERIFY(QFile::setPermissions(first, QFileDevice::Permissions()));
    // The permissions return on each way out. In the "gone" rows the call for the removed file
    // just fails, which does no harm.
    const auto readable = qScopeGuard([&] {
        for (const QString &file : {first, damaged})
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    QFile file(damaged);
    // The contents are read before the damage, since the unreadable rows shut the file and the cut
    // needs its full length.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(damaged));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(damaged, QFileDevice::Permissions()));
    } else {
        // Two thirds of the bytes are kept: of 300, the first 200.
        const QByteArray bytes = damage == QLatin1String("cut short")
                                     ? whole.left(whole.size() * 2 / 3)
                                     : QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
    }

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    // Opening a damaged project may raise boxes of its own. They are dropped here so that the
    // lists hold what the template save says.
    m_boxes.clear();
    m_informativeTexts.clear();
    m_titles.clear();
    bool filledIn = false;
    QVERIFY(!saveAsTemplate(model.get(), [&](FOLTemplateInfoDialog *dialog) {
        // Should the form appear after all, it is still closed, so the test fails with a message
        // instead of hanging.
        filledIn = true;
        dialog->accept();
    }));
    QVERIFY2(!filledIn, "the form was shown before the template was refused");
    const QString said =
        m_titles.join('\n') + "\n" + m_boxes.join('\n') + "\n" + m_informativeTexts.join('\n');
    QCOMPARE(m_titles, QStringList{QStringLiteral("Template Not Made")});
    // In the snapshot rows the first scene's text is the one blocker left, so the box speaks of
    // one document and has one line.
    const bool carried = kind != QLatin1String("snapshot");
    QVERIFY2(m_boxes.first().contains(carried ? QLatin1String("the documents below")
                                              : QLatin1String("the document below")),
             qPrintable(said));
    // Both files, once each, the first scene's before the other document.
    const QStringList lines = m_informativeTexts.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), carried ? 2 : 1);
    QVERIFY2(lines.at(0).startsWith(QDir::toNativeSeparators(first) + QStringLiteral(", of \"Harbour\": ")),
             qPrintable(said));
    QCOMPARE(QDir(userTemplatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The snapshot rows have no second line to look at.
    if (!carried)
        return;
    QVERIFY2(lines.at(1).startsWith(QDir::toNativeSeparators(damaged)), qPrintable(said));
    // A project note is named by its own title; a text, its notes or its synopsis by the title of
    // the document they belong to.
    QVERIFY2(lines.at(1).contains(kind == QLatin1String("project note") ? QStringLiteral("\"Timetable\"")
                                                                        : QStringLiteral("\"Crossing\"")),
             qPrintable(said));
}

void tst_TemplateInfoDialog::aFolderThatCannotBeListedMakesNoTemplate_data()
{
    QTest::addColumn<QString>("folder");
    // Kept as a plain number, a type the data columns take without further declaration, and turned
    // back into permissions in the test.
    QTest::addColumn<int>("permissions");
    // Without the read permission a folder's entries cannot be listed, though files in it can
    // still be made and opened by name.
    const int writeOnly = int(QFile::WriteOwner | QFile::ExeOwner);
    // Written to and entered, but not listed.
    for (const char *folder : {"Files", "Files/Docs", "Files/ProjectNotes", "Settings", "Snapshots"})
        QTest::addRow("%s, not listed", folder) << folder << writeOnly;
    // Not even entered, where the save that comes first writes nothing.
    for (const char *folder : {"Files/ProjectNotes", "Snapshots"})
        QTest::addRow("%s, shut", folder) << folder << 0;
}

// A folder a template carries that cannot be listed makes no template: it
// would be in it as if it held nothing. The writer is told which folder
// and why, and nothing of the template is left behind. Listed again, the
// same project makes a template.
void tst_TemplateInfoDialog::aFolderThatCannotBeListedMakesNoTemplate()
{
    QFETCH(QString, folder);
    QFETCH(int, permissions);

    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    FOLProjectModel model(path, &format);
    model.setUpProject();
    FOLTextDocument *text = model.textDocument(model.index(0, 0, model.draftFolderIndex()));
    QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
    model.releaseDocument(text);
    // The note here and the snapshot further down give their folders something to hold. An empty
    // folder would look the same listed or not.
    model.addProjectNote(QStringLiteral("Timetable"));
    TemplateInfo info;
    info.setTitle(QStringLiteral("Listed"));
    model.setTemplateInfo(info);
    QVERIFY(model.forceSave());
    QVERIFY(model.takeSnapshot(model.index(0, 0, model.draftFolderIndex()), QStringLiteral("Kept")));
    QVERIFY(model.forceSave());
    format.waitForBackgroundWrites();
    const QString place = path + QLatin1Char('/') + folder;
    QVERIFY(QFileInfo(place).isDir());
    // Something must be listed now, so that an empty list after the change can only come from the
    // permissions.
    QVERIFY(!QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Set up before the permissions change, so no way out leaves the folder shut.
    const auto listed = qScopeGuard(
        [&] { QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QVERIFY(QFile::setPermissions(place, QFileDevice::Permissions(permissions)));
    // Some users, such as root, can list a folder whatever its permissions say. The condition
    // cannot be produced for them, so the test is skipped rather than failed.
    if (!QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        QSKIP("Permissions do not hold this test back.");
    // What stood beside the project before the attempt, to be compared with what stands there
    // after it. Hidden and system entries are included because a working file might be one.
    const QStringList besides =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    const auto describe = [](FOLTemplateInfoDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Listed"));
        dialog->accept();
    };
    QVERIFY(!saveAsTemplate(&model, describe));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Could Not Save the File Listed.foliatemplate.")});
    const QString informative = m_informativeTexts.value(0);
    // Here the reason names the folder that could not be read, not the template file the box
    // itself mentions.
    QVERIFY2(informative.contains(QStringLiteral("No template was made: the folder %1 cannot be read "
                                                 "(Permission denied)")
                                      .arg(QDir::toNativeSeparators(place))),
             qPrintable(informative));
    // Nothing half-made, beside the templates or in the project's place.
    QCOMPARE(QDir(userTemplatesFolder())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        besides);

    // Opened here and not left to the guard, because the second attempt takes place in this same
    // test.
    QVERIFY(QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_boxes.clear();
    QVERIFY(saveAsTemplate(&model, describe));
    QVERIFY(QFileInfo(QDir(userTemplatesFolder()).filePath(QStringLiteral("Listed.foliatemplate"))).isFile());
}

void tst_TemplateInfoDialog::textsFollowTheLanguage()
{
    // Built before the translator is installed, so the window has to change its texts while it
    // exists and not merely start out with the right ones.
    FOLTemplateInfoDialog dialog;
    SmallTranslator german({{QStringLiteral("Template Info"), QStringLiteral("Vorlage")},
                            {QStringLiteral("NonFiction"), QStringLiteral("Sachbuch")},
                            {QStringLiteral("TemplateSitCom"), QStringLiteral("Sitcom")},
                            {QStringLiteral("Custom..."), QStringLiteral("Eigenes...")}});
    QCoreApplication::installTranslator(&german);
    // These functions translate at the moment they are called, so their result is compared at
    // once. The window's texts may change a little later, so the check after them waits.
    QCOMPARE(categoryDisplayName(QStringLiteral("NonFiction")), QStringLiteral("Sachbuch"));
    QCOMPARE(iconDisplayName(QStringLiteral("TemplateSitCom")), QStringLiteral("Sitcom"));
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("Vorlage"));
    auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("categoryCombo"));
    auto *icons = dialog.findChild<QComboBox *>(QStringLiteral("iconCombo"));
    QCOMPARE(categories->itemText(2), QStringLiteral("Sachbuch"));
    // The text has changed but the key behind it has not. A template described in one language
    // keeps a category that can be read in another.
    QCOMPARE(categories->itemData(2).toString(), QStringLiteral("NonFiction"));
    QCOMPARE(icons->itemText(14), QStringLiteral("Sitcom"));
    QCOMPARE(icons->itemText(icons->count() - 1), QStringLiteral("Eigenes..."));
    QCoreApplication::removeTranslator(&german);
    // Removing the translator sends the same event, and the English text must return without the
    // dialog being rebuilt.
    QTRY_COMPARE(categories->itemText(2), QStringLiteral("NonFiction"));
}

// Supplies main() with the QApplication that widgets need. The .moc file is included after it
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_TemplateInfoDialog)

#include "tst_templateinfodialog.moc"
