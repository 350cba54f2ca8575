#include "templateinfo.h"

void TemplateInfo::setCategory(const QString &category)
{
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

const QStringList &TemplateInfo::templateCategories()
{
    static const QStringList keys{QStringLiteral("Blank"),      QStringLiteral("Fiction"),
                                  QStringLiteral("NonFiction"), QStringLiteral("Scriptwriting"),
                                  QStringLiteral("Poetry"),     QStringLiteral("Miscellaneous")};
    return keys;
}

const QStringList &TemplateInfo::templateIconNames()
{
    static const QStringList names{QStringLiteral("TemplateBlank"),
                                   QStringLiteral("TemplateNovel"),
                                   QStringLiteral("TemplateShortStory"),
                                   QStringLiteral("TemplateAcademic"),
                                   QStringLiteral("TemplateAcademicWithIcon"),
                                   QStringLiteral("TemplateScreenplay"),
                                   QStringLiteral("TemplateScreenplayWithIcon"),
                                   QStringLiteral("TemplateStageplay"),
                                   QStringLiteral("TemplatePlayUK"),
                                   QStringLiteral("TemplatePlayUS"),
                                   QStringLiteral("TemplateComic"),
                                   QStringLiteral("TemplateRadio"),
                                   QStringLiteral("TemplateRadioAlternative"),
                                   QStringLiteral("TemplateTelevision"),
                                   QStringLiteral("TemplateSitCom"),
                                   QStringLiteral("TemplatePoetry"),
                                   QStringLiteral("TemplateGenericText")};
    return names;
}
