/*
 * Shows the active keyboard layout's abbreviation on a clickable label and lets the user pick
 * another layout from a pop-up menu. The shared KeyboardLanguage drives the label: its changed
 * signal calls sync, which redraws the text and tooltip and re-emits the matching font character
 * set. A choice made in the menu goes back through KeyboardLanguage::choose, which ends by
 * emitting changed again.
 */
#include "gui/keyboard_label.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>

#include "gui/keyboard_layouts.h"

namespace kovra {

KeyboardLanguageLabel::KeyboardLanguageLabel(KeyboardLanguage& language, QWidget* parent)
    : QLabel(parent), language_(&language) {
    setObjectName(QStringLiteral("lblKeyboardLanguage"));
    setText(QStringLiteral("ENU"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(6, 0, 6, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Connected before the first sync, so that later changes made anywhere reach this label.
    connect(&language, &KeyboardLanguage::changed, this, &KeyboardLanguageLabel::sync);
    sync();
}

void KeyboardLanguageLabel::sync() {
    // The QPointer clears itself if the KeyboardLanguage is destroyed.
    if (!language_) return;
    setText(language_->layouts().labelText());
    const QString hint = language_->desktopHint();
    setToolTip(language_->layouts().active().localizedName +
               (hint.isEmpty() ? QString() : QStringLiteral("\n") + hint));
    Q_EMIT languageChanged(
        KeyboardLayouts::fontCharsetFor(language_->layouts().active().abbreviation));
}

void KeyboardLanguageLabel::mousePressEvent(QMouseEvent* event) {
    // Any other button, or a language object that is gone, gets the label's default handling.
    if (!language_ || event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    // No parent: a form may close (and take its label) while the list is open.
    QMenu menu;
    menu.setObjectName(QStringLiteral("PopupMenu2"));
    auto* group = new QActionGroup(&menu);
    const KeyboardLayouts& layouts = language_->layouts();
    QString chosen;
    for (const KeyboardLayout& l : layouts.layouts()) {
        QAction* a = menu.addAction(l.localizedName);
        a->setCheckable(true);
        a->setChecked(l.abbreviation == layouts.active().abbreviation);
        group->addAction(a);
        // The lambda only records the name; acting on it waits until exec returns.
        connect(a, &QAction::triggered, &menu,
                [&chosen, name = l.localizedName] { chosen = name; });
    }
    // Copied before exec because the label itself may be destroyed while the menu runs, so only
    // this local is used afterwards.
    const QPointer<KeyboardLanguage> language(language_);
    menu.exec(mapToGlobal(QPoint(0, height())));
    // A dismissed menu leaves chosen empty and changes nothing; picking the active layout again
    // still reapplies it.
    if (!chosen.isEmpty() && language) language->choose(chosen);
}

}  // namespace kovra
