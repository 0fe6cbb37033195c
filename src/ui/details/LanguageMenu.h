#pragma once
// The compact pop-up with which a sound or subtitle track's language is set: every language of
// the table, and for added sound tracks a commentary item under a divider. It writes nothing:
// each choice goes to the host's callbacks.
#include <QPushButton>

#include <functional>
#include <optional>
#include <string>

namespace tamber::ui {

class LanguageMenu : public QPushButton {
    Q_OBJECT
public:
    using Set = std::function<void(const std::string& code)>;
    using SetCommentary = std::function<void(bool)>;

    LanguageMenu(Set set, SetCommentary setCommentary = {}, QWidget* parent = nullptr);

    // The track's language code and, where the host offers it, its commentary flag.
    void showLanguage(const std::string& code, std::optional<bool> commentary = std::nullopt);
    // "French", "English · commentary".
    static QString title(const std::string& code, std::optional<bool> commentary);

private:
    void fill();

    Set set_;
    SetCommentary setCommentary_;
    std::optional<bool> commentary_;
};

} // namespace tamber::ui
