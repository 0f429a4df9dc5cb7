#pragma once
#include <QLabel>
#include <QPointer>

namespace kovra {

class KeyboardLanguage;

// The keyboard-language indicator of the window and of every entry form
// (objectName lblKeyboardLanguage): the active layout's abbreviation in white
// on the highlight colour, its localized name as the hint. A press opens the
// list of layouts (PopupMenu2) just below it, the active one checked;
// choosing one activates it and runs ChangeFont.
class KeyboardLanguageLabel : public QLabel {
    Q_OBJECT
public:
    KeyboardLanguageLabel(KeyboardLanguage& language, QWidget* parent = nullptr);

    // Text and hint from the active layout.
    void sync();

Q_SIGNALS:
    // After every change of the layout (ChangeFont included), with the font
    // character set it stands for: a form showing this label sets its own
    // text choice from it.
    void languageChanged(int fontCharset);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<KeyboardLanguage> language_;
};

}  // namespace kovra
