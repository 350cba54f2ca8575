#include "folearlierpreferencesdialog.h"

#include "folapplicationoptions.h"
#include "folfiledialog.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folpreferencespane.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

FOLEarlierPreferencesDialog::FOLEarlierPreferencesDialog(QWidget *parent) : FOLPreferencesDialog(parent)
{
    if (m_scratchFolder.isValid())
        m_scratch = std::make_unique<FOLOptions>(m_scratchFolder.filePath(QStringLiteral("pages.prefs")));
    // Nothing waits to be applied.
    if (auto *buttons = findChild<QDialogButtonBox *>()) {
        if (QPushButton *applyButton = buttons->button(QDialogButtonBox::Apply))
            applyButton->hide();
    }
    QTabWidget *tabs = tabWidget();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (auto *pane = qobject_cast<FOLPreferencesPane *>(tabs->widget(tab)))
            writeAtOnce(pane);
    }
    readAll();
}

FOLEarlierPreferencesDialog::~FOLEarlierPreferencesDialog() = default;

void FOLEarlierPreferencesDialog::writeAtOnce(FOLPreferencesPane *pane)
{
    const auto changed = [this, pane] { store(pane); };
    // A control that stores its own option changes no other: what the page
    // shows after it acted is the page's new starting point.
    const auto storedItself = [this, pane] {
        if (!m_loading)
            m_shown.insert(pane, pageValues(pane));
    };
    const auto storesItself = [](const QWidget *control) {
        return control->property(FOLPreferencesPane::storesItselfProperty).toBool();
    };
    for (QAbstractButton *button : pane->findChildren<QAbstractButton *>()) {
        if (storesItself(button)) {
            connect(button, &QAbstractButton::clicked, this, storedItself);
            continue;
        }
        // A format bar's buttons follow the sample's cursor; what they do to
        // the sample is stored as a change of the sample.
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->defaultAction())
            continue;
        // Buttons that open a chooser (fonts, colours) store what was chosen
        // once the page has taken it: connected after the page's own slots.
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, changed);
        else
            connect(button, &QAbstractButton::clicked, this, changed);
    }
    for (QAbstractSlider *slider : pane->findChildren<QAbstractSlider *>()) {
        // A scroll bar (of the sample's editor) only follows the view.
        if (!qobject_cast<QScrollBar *>(slider))
            connect(slider, &QAbstractSlider::valueChanged, this, changed);
    }
    for (QSpinBox *box : pane->findChildren<QSpinBox *>())
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
    for (QDoubleSpinBox *box : pane->findChildren<QDoubleSpinBox *>())
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, changed);
    for (QComboBox *box : pane->findChildren<QComboBox *>()) {
        if (storesItself(box))
            connect(box, QOverload<int>::of(&QComboBox::activated), this, storedItself);
        else
            connect(box, QOverload<int>::of(&QComboBox::activated), this, changed);
    }
    for (QLineEdit *edit : pane->findChildren<QLineEdit *>()) {
        // The line edits inside spin boxes and combo boxes are theirs.
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) &&
            !qobject_cast<QComboBox *>(edit->parentWidget()))
            connect(edit, &QLineEdit::editingFinished, this, changed);
    }
    for (QAbstractItemView *view : pane->findChildren<QAbstractItemView *>()) {
        if (QAbstractItemModel *model = view->model())
            connect(model, &QAbstractItemModel::dataChanged, this, changed);
    }
    // A sample text formatted by example (the default text format).
    for (QTextEdit *edit : pane->findChildren<QTextEdit *>()) {
        if (QTextDocument *document = edit->document())
            connect(document, &QTextDocument::contentsChanged, this, changed);
    }
}

QSettings::SettingsMap FOLEarlierPreferencesDialog::pageValues(FOLPreferencesPane *pane)
{
    QSettings::SettingsMap values;
    if (!m_scratch)
        return values;
    const QSignalBlocker quiet(m_scratch.get());
    m_scratch->remove(QString());
    pane->writeSettings(m_scratch.get());
    const QStringList keys = m_scratch->allKeys();
    for (const QString &key : keys)
        values.insert(key, m_scratch->value(key));
    return values;
}

void FOLEarlierPreferencesDialog::store(FOLPreferencesPane *pane)
{
    FOLOptions *options = applicationOptions();
    if (m_loading || !options)
        return;
    if (!m_scratch) {
        // Without a place to compare in, the page is stored whole rather than not at all.
        pane->writeSettings(options);
        return;
    }
    const QSettings::SettingsMap before = m_shown.value(pane);
    const QSettings::SettingsMap now = pageValues(pane);
    for (auto value = now.cbegin(); value != now.cend(); ++value) {
        const auto was = before.constFind(value.key());
        if (was == before.cend() || was.value() != value.value())
            options->setValueAndNotify(value.key(), value.value());
    }
    m_shown.insert(pane, now);
}

void FOLEarlierPreferencesDialog::readAll()
{
    m_loading = true;
    FOLOptions *options = applicationOptions();
    readPanes(options);
    QTabWidget *tabs = tabWidget();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (auto *pane = qobject_cast<FOLPreferencesPane *>(tabs->widget(tab)))
            m_shown.insert(pane, pageValues(pane));
    }
    m_loading = false;
}

void FOLEarlierPreferencesDialog::showEvent(QShowEvent *event)
{
    readAll();
    QDialog::showEvent(event);
}

void FOLEarlierPreferencesDialog::resetToDefaults()
{
    m_loading = true;
    FOLPreferencesDialog::resetToDefaults();
    m_loading = false;
    readAll();
}

void FOLEarlierPreferencesDialog::loadSettings()
{
    const QString path = FOLFileDialog::getOpenFileName(this, tr("load"), FOLFileDialog::documentsFolder(),
                                                        tr("Settings (*.prefs)"));
    if (path.isEmpty())
        return;
    FOLOptions *options = applicationOptions();
    const QStringList before = options ? options->allKeys() : QStringList();
    if (!options || !options->importFromFile(path)) {
        FOLMessageBox::couldNotRead(this, FOLMessageBox::ApplicationSettings, path, QMessageBox::Ok);
        return;
    }
    // The open windows follow the groups that change: those of the file's
    // preferences are named by the import, those it took back to their
    // defaults are named here.
    const QStringList after = options->allKeys();
    for (const QString &key : before) {
        if (!after.contains(key))
            options->removeAndNotify(key);
    }
    readAll();
}

void FOLEarlierPreferencesDialog::saveSettings()
{
    const QString path = preferenceFileToSave();
    if (path.isEmpty())
        return;
    FOLOptions *options = applicationOptions();
    if (!options || !options->exportToFile(path))
        FOLMessageBox::couldNotSave(this, FOLMessageBox::ApplicationSettings, path, QMessageBox::Ok);
}

void FOLEarlierPreferencesDialog::accept()
{
    QDialog::accept();
}

void FOLEarlierPreferencesDialog::apply() {}
