#pragma once
// A segmented control: a row of joined buttons, at most one of them marked. The mark belongs to
// the caller: the control shows what it is given (none too) and hands every choice to `chosen`.
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace tamber::ui {

class Segments : public QWidget {
    Q_OBJECT
public:
    explicit Segments(const QStringList& titles, QWidget* parent = nullptr);

    void setMarked(std::optional<int> index);
    std::optional<int> marked() const;
    QPushButton* segment(int index) const { return buttons_.at(size_t(index)); }

signals:
    void chosen(int index);

private:
    std::vector<QPushButton*> buttons_;
};

} // namespace tamber::ui
