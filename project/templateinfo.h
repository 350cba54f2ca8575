#ifndef TEMPLATEINFO_H
#define TEMPLATEINFO_H

#include <QImage>
#include <QString>
#include <QStringList>

// The description of a project template: shown by the new-project assistant
// and kept with a project that is saved as a template.
class TemplateInfo
{
public:
    TemplateInfo() = default;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }
    QString category() const { return m_category; }
    // Keeps only one of templateCategories(); anything else clears it.
    void setCategory(const QString &category);
    QString imageName() const { return m_imageName; }
    // One of templateIconNames() replaces the custom image; anything else
    // clears the name and leaves the custom image to stand.
    void setImageName(const QString &name);
    QImage customImage() const { return m_customImage; }
    void setCustomImage(const QImage &image) { m_customImage = image; }

    // The named built-in picture, or the custom image without a name.
    QImage image() const;

    bool operator==(const TemplateInfo &other) const;
    bool operator!=(const TemplateInfo &other) const { return !(*this == other); }

    // The category keys and the built-in icon names, shared with the
    // save-as-template dialog.
    static const QStringList &templateCategories();
    static const QStringList &templateIconNames();

private:
    QString m_title;
    QString m_description;
    QString m_version = QStringLiteral("1.0");
    QString m_category;
    QString m_imageName = QStringLiteral("TemplateBlank");
    QImage m_customImage;
};

#endif // TEMPLATEINFO_H
