#pragma once
// The New Menu sheet: the new menu's name, its look (the plain layout, the built-in looks with
// pictures drawn for this project, the user's own templates), the plain look's background, the
// extra chapter and sound menus of a first menu, and how buttons for the media are made.
// "Create Menu" hands the choices to the editor, which adds the menu as one undo step.
#include "editor/UserTemplates.h"
#include "editor/MenuCommands.h"
#include "editor/PictureLoads.h"
#include "ui/sheets/SheetLogic.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class Segments;
class TemplateCard;

class NewMenuSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 640;

    explicit NewMenuSheet(AppModel& model, QWidget* parent = nullptr);
    ~NewMenuSheet() override;

    // The cards: plain, the seven looks, then the user's templates.
    const std::vector<TemplateCard*>& cards() const { return cards_; }
    TemplateCard* card(const std::optional<std::string>& key) const;
    const std::optional<std::string>& chosenKey() const { return template_; }
    ButtonStyleChoice style() const { return style_; }
    // The card pictures drawn so far, by key.
    const std::map<std::string, QImage>& thumbs() const { return thumbs_; }
    // Whether the built-in looks' pictures are all drawn (or failed).
    bool cardsDone() const { return nextCard_ >= builtInCount_; }

    QRadioButton* styleButton(ButtonStyleChoice choice) const;
    // Asks about deleting the user template of the card, as its context menu's item does.
    void deleteTemplate(const std::string& key);

private:
    TemplateCard* addCard(QGridLayout* grid, std::optional<std::string> key, const QString& name);
    void chooseCard(const std::optional<std::string>& key);
    void chooseFile();
    void drawNextCard();
    void loadMine();
    void refresh();
    void create();

    AppModel& model_;
    std::optional<std::string> template_;
    ButtonStyleChoice style_ = ButtonStyleChoice::preview;
    SheetLogic::BackgroundKind backgroundKind_ = SheetLogic::BackgroundKind::colour;
    QColor colour_ = QColor::fromRgbF(0.06f, 0.09f, 0.2f);
    std::optional<std::filesystem::path> file_;
    std::vector<UserTemplate> mine_;
    std::map<std::string, QImage> thumbs_;
    std::vector<TemplateCard*> cards_;
    size_t builtInCount_ = 0;
    size_t nextCard_ = 0;
    std::string cardTitle_;
    std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);

    QLineEdit* name_;
    QGridLayout* builtIn_;
    QWidget* mineSection_;
    QGridLayout* mineGrid_;
    QWidget* background_;
    Segments* kind_;
    QWidget* colourRow_;
    QPushButton* well_;
    QWidget* fileRow_;
    QLabel* fileName_;
    QPushButton* choose_;
    QCheckBox* extras_;
    std::map<int, QRadioButton*> styles_;
    QLabel* note_;
    QPushButton* cancel_;
    QPushButton* create_;
    MainThreadMailbox mailbox_{this};
};

} // namespace tamber::ui
