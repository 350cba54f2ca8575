#ifndef FOLTARGETSETTINGS_H
#define FOLTARGETSETTINGS_H

#include <QDialog>

#include <memory>

namespace Ui {
class FOLTargetSettings;
}

// "Document Target": the target of one document, a number of words or of
// characters. It has no cancel path: whatever it shows when it closes, by OK
// or by Escape, is the target the caller stores.
class FOLTargetSettings : public QDialog
{
    Q_OBJECT
public:
    explicit FOLTargetSettings(QWidget *parent = nullptr);
    ~FOLTargetSettings() override;

    // Type 0 is a words target, any other a characters target.
    void setTarget(int count, int type);
    int targetCount() const;
    // 0 words, 1 characters.
    int targetType() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::FOLTargetSettings> m_ui;
};

#endif // FOLTARGETSETTINGS_H
