/*
 * A button that shows a track's language and fills its menu anew each time it opens.
 * showLanguage() sets the text and keeps the commentary flag, which fill() reads later. Choosing
 * an item calls the host's callback and leaves the button's text alone, so the host has to call
 * showLanguage() for the choice to show.
 */
#include "ui/details/LanguageMenu.h"

#include "model/Language.h"
#include "ui/theme/Fonts.h"

#include <QMenu>

namespace tamber::ui {

LanguageMenu::LanguageMenu(Set set, SetCommentary setCommentary, QWidget* parent)
    : QPushButton(parent), set_(std::move(set)), setCommentary_(std::move(setCommentary)) {
    setFlat(true);
    setFont(themeFont(11));
    setToolTip(QStringLiteral("The language players show for this track"));
    setMenu(new QMenu(this));
    connect(menu(), &QMenu::aboutToShow, this, &LanguageMenu::fill);
    showLanguage("en");
}

QString LanguageMenu::title(const std::string& code, std::optional<bool> commentary) {
    QString text = QString::fromStdString(Language::find(code).name);
    if (commentary.value_or(false)) text += QStringLiteral(" · commentary");
    return text;
}

void LanguageMenu::showLanguage(const std::string& code, std::optional<bool> commentary) {
    commentary_ = commentary;
    const QString text = title(code, commentary);
    setText(text);
    setAccessibleName(QStringLiteral("Language: ") + text);
}

void LanguageMenu::fill() {
    QMenu* items = menu();
    items->clear();
    for (const Language& row : Language::all()) {
        const std::string code = row.code;
        items->addAction(QString::fromStdString(row.name), this, [this, code] { set_(code); });
    }
    // Needs both the flag and the callback; a track shown without a flag gets no commentary item.
    // The item offers the opposite of the flag as it was when the menu opened.
    if (commentary_ && setCommentary_) {
        items->addSeparator();
        const bool on = *commentary_;
        items->addAction(on ? QStringLiteral("Not a Commentary") : QStringLiteral("Commentary"), this,
                         [this, on] { setCommentary_(!on); });
    }
}

} // namespace tamber::ui
