#pragma once
// The choice of a music file: "Music", the file's name (or "None"), Choose… to pick a sound file
// and, while one is set, None to remove it.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace tamber {
class Prompter;
}

namespace tamber::ui {

class MusicRow : public QWidget {
    Q_OBJECT
public:
    using Set = std::function<void(std::optional<std::string>)>;

    // `prompt` is the message of the open panel, asked through the prompter.
    MusicRow(std::optional<std::string> path, QString prompt, Prompter& prompter, Set set, QWidget* parent = nullptr);

    void setPath(std::optional<std::string> path);


private:
    QString prompt_;
    Prompter& prompter_;
    Set set_;
    QLabel* file_;
    QPushButton* choose_;
    QPushButton* none_;
};

} // namespace tamber::ui
