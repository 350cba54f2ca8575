#include "earlierbuild.h"
#include "earlierimportfilter.h"
#include "earlierprojects.h"

#include "folappearancesettings.h"
#include "folcompileengine.h"
#include "folcompilepresets.h"
#include "folcorkdelegate.h"
#include "foldocument.h"
#include "folearliercompiledraft.h"
#include "folearlierdressing.h"
#include "folearlierpreferencesdialog.h"
#include "folformatactions.h"
#include "folformatpreview.h"
#include "folinspectorsynopsis.h"
#include "folmainwindow.h"
#include "foloptions.h"
#include "foloutline.h"
#include "folscriptelements.h"
#include "folscriptinifile.h"
#include "folscriptmode.h"
#include "folscriptsettings.h"
#include "folselection.h"
#include "folsnapshottable.h"
#include "folviewprojectactions.h"

#include <QCoreApplication>

#include <memory>

void installEarlierBuild()
{
    // Projects are read, written and kept in the earlier ways.
    useEarlierProjects(true);

    // Preference pages store each change at once.
    FOLPreferencesDialog::setMaker(&FOLEarlierPreferencesDialog::make);
    // Index cards may also go without a label indicator, and "Use Default
    // Color" takes the colour's own value out of the preferences.
    FOLOptions::setHasNoLabelIndicator(true);
    FOLAppearanceSettings::setResetRemovesColor(true);
    // There is no option to drop dragged items onto index cards: they never take drops.
    FOLOptions::setHasDropOnCardsOption(false);

    // The Compile dialog shows its pages as tabs, the element grid on the Formatting tab.
    FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
    // Its format samples (and the Editor preferences' sample) open with no selection.
    FOLFormatPreview::setSelectsFirstParagraph(false);
    // Its built-in preset is set in Courier throughout.
    FOLCompilePresets::setBuiltInFolder(QStringLiteral(":/EarlierCompileSettings"));
    // Count and numbering tags stay in the compiled text as typed.
    FOLCompileEngine::setReplacesPlaceholderTags(false);

    // Menus without mnemonics and a shorter Help menu; a few dialogs titled
    // "Dialog", two with their own heading pictures.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(new FOLEarlierDressing(application));

    // A project window keeps only its place and size in the project.
    FOLMainWindow::setKeepsLayoutInProject(false);
    // Nor do its outliners keep their rows and columns there.
    FOLOutline::setStateKeptInProject(false);

    // A choice in any font box of the format bar applies the whole font they show.
    FOLFormatActions::setFontBoxesApplyWholeFont(true);

    // Import Files offers plain text and no media outside the Draft.
    FOLSelection::setImportFilter(&earlierImportFilter);
    // Snapshots are taken without a sound.
    FOLSelection::setPlaysSnapshotSound(false);

    // Auto Populate Synopsis takes the text's first words, never the editor's
    // selection; the snapshot table reads its list again at every change of its item.
    FOLInspectorSynopsis::setUsesEditorSelection(false);
    FOLSnapshotTable::setFollowsEveryItemChange(true);

    // Corkboards start with the built-in card layout and keep none in the
    // project; the footers' option buttons have no tool tips.
    FOLCorkDelegate::setLayoutKeptInProject(false);
    setFooterToolTipsShown(false);

    // Script elements live in "script.ini" in the working folder, which keeps
    // no menu shortcuts and no tab choice: the Script Settings dialog offers
    // neither, nor element files. Switching script mode on leaves the writer
    // in the element chosen before, and the footer names that element after
    // what Tab and Return start next, without an element selector.
    FOLScriptSettings::setOffersShortcutsTabsAndFiles(false);
    // It keeps the capitals as modes: all, to the first tab, or for a number of characters.
    FOLScriptSettings::setEditsCapitalsModes(true);
    FOLScriptMode::setForgetsElementWhenSwitchedOn(false);
    FOLDocument::setHasElementSelector(false);
    FOLScriptElements::setInstance(
        new FOLScriptElements(std::make_unique<FOLScriptIniFile>(), QCoreApplication::instance()));
}
