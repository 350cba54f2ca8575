/*
 * Keeps a template's category and picture name within two fixed lists and picks the picture to
 * show. The setters check a value against the lists and store an empty string for an unknown one,
 * so the getters never return a key the lists lack. The picture comes either from the compiled-in
 * resources, by name, or from the custom image.
 */
#include "templateinfo.h"

#include <QtGlobal>

void TemplateInfo::setCategory(const QString &category)
{
    // The match is exact and case-sensitive: "Fiction" is kept, "fiction" clears the category.
    m_category = templateCategories().contains(category) ? category : QString();
}

void TemplateInfo::setImageName(const QString &name)
{
    if (templateIconNames().contains(name)) {
        m_imageName = name;
        m_customImage = QImage();
    } else {
        m_imageName.clear();
    }
}

QImage TemplateInfo::image() const
{
    // A name wins over a custom image. setCustomImage() does not clear the name, so the name must
    // be emptied before the custom image shows.
    if (!m_imageName.isEmpty())
        return QImage(QStringLiteral(":/TemplateIcons/%1").arg(m_imageName));
    return m_customImage;
}

bool TemplateInfo::operator==(const TemplateInfo &other) const
{
    return m_title == other.m_title && m_description == other.m_description && m_version == other.m_version &&
           m_category == other.m_category && m_imageName == other.m_imageName &&
           m_customImage == other.m_customImage;
}

// The keys and names are also the texts the save-as-template dialog shows,
// translated in its context.
#define DISPLAY_NAME(text) QString::fromLatin1(QT_TRANSLATE_NOOP("FOLTemplateInfoDialog", text))

// QT_TRANSLATE_NOOP only marks a text for translation and yields it untranslated, so the stored
// keys are the same in every language.
const QStringList &TemplateInfo::templateCategories()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList keys{DISPLAY_NAME("Blank"),      DISPLAY_NAME("Fiction"),
                                  DISPLAY_NAME("NonFiction"), DISPLAY_NAME("Scriptwriting"),
                                  DISPLAY_NAME("Poetry"),     DISPLAY_NAME("Miscellaneous")};
    return keys;
}

const QStringList &TemplateInfo::templateIconNames()
{
    static const QStringList names{DISPLAY_NAME("TemplateBlank"),
                                   DISPLAY_NAME("TemplateNovel"),
                                   DISPLAY_NAME("TemplateShortStory"),
                                   DISPLAY_NAME("TemplateAcademic"),
                                   DISPLAY_NAME("TemplateAcademicWithIcon"),
                                   DISPLAY_NAME("TemplateScreenplay"),
                                   DISPLAY_NAME("TemplateScreenplayWithIcon"),
                                   DISPLAY_NAME("TemplateStageplay"),
                                   DISPLAY_NAME("TemplatePlayUK"),
                                   DISPLAY_NAME("TemplatePlayUS"),
                                   DISPLAY_NAME("TemplateComic"),
                                   DISPLAY_NAME("TemplateRadio"),
                                   DISPLAY_NAME("TemplateRadioAlternative"),
                                   DISPLAY_NAME("TemplateTelevision"),
                                   DISPLAY_NAME("TemplateSitCom"),
                                   DISPLAY_NAME("TemplatePoetry"),
                                   DISPLAY_NAME("TemplateGenericText")};
    return names;
}

#undef DISPLAY_NAME
